// Finding a folder where the game can write its save data.
#include "ZemtaFramework/Display/SaveFolder.h"

#include "Brackwen/Core/GameLog.h"
#include "Brackwen/Core/StringHelpers.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace {

std::string WithBackslashes(std::string path)
{
    std::replace(path.begin(), path.end(), '/', '\\');
    return path;
}

bool HoldsFiles(const std::string& folder)
{
    std::error_code error;
    const std::filesystem::directory_iterator entries(platform::ResolvePath(folder), error);
    return !error && entries != std::filesystem::directory_iterator();
}

// The path with its levels below `base` named as they are on disk. A copy back from a file
// system that ignores case may have renamed them ("tovrel game studios"): every file of the save
// folder is then opened from the one folder that was found, also those named exactly (the
// players' files, the lock).
std::string AsNamedOnDisk(const std::string& base, const std::string& path)
{
    const std::string nativeBase = platform::NativePath(base, platform::PathMatch::Exact) + "/";
    const std::string resolved = platform::ResolvePath(path);
    if (resolved.compare(0, nativeBase.size(), nativeBase) != 0)
        return path;
    return base + "\\" + WithBackslashes(resolved.substr(nativeBase.size()));
}

} // namespace

std::string GetFolderPath(int folderId, const std::string& subFolder, const SpecialFolderLookup& lookup)
{
    const std::string base = lookup(static_cast<platform::SpecialFolder>(folderId));
    if (base.empty())
        return std::string();
    std::string path = base + "\\" + WithBackslashes(subFolder);
    if (path.back() != '\\')
        path += '\\';
    // A level that cannot be made shows up in the write test.
    platform::CreateFolders(path);
    return AsNamedOnDisk(base, path);
}

std::string FindSaveFolder(const std::string& subFolder, const std::string& fallback,
                           const SpecialFolderLookup& lookup)
{
    const platform::SpecialFolder candidates[] = {
        platform::SpecialFolder::RoamingAppData,
        platform::SpecialFolder::CommonAppData,
        platform::SpecialFolder::LocalAppData,
    };
    for (platform::SpecialFolder candidate : candidates) {
        // An empty path would make the write test try the working folder and pass as "".
        const std::string folder = GetFolderPath(static_cast<int>(candidate), subFolder, lookup);
        if (folder.empty())
            continue;
        if (WriteTest(folder))
            return folder;
        // Moving on would hide the players' progress behind an empty folder elsewhere, and what
        // is played there would be missing once this one can be written again.
        if (HoldsFiles(folder)) {
            GetGameLog()->Error("The save folder " + EscapeHtml(platform::NativePath(folder, platform::PathMatch::Exact)) +
                                " cannot be written. It holds the saves of earlier runs, so it is kept: the "
                                "players are there, but no progress is saved until the folder can be written.");
            return folder;
        }
    }
    GetGameLog()->Warning("Unable to find suitable folder to save data.");
    return fallback;
}

bool WriteTest(const std::string& folder)
{
    const std::string path = platform::ResolvePath(WithBackslashes(folder + "writetest.dat"));
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    const bool sizeKnown = std::fseek(file, 0, SEEK_END) == 0 && std::ftell(file) >= 0;
    const char bytes[5] = {'t', 'e', 's', 't', '\n'};
    const std::size_t written = std::fwrite(bytes, 1, sizeof bytes, file);
    // A full disk often shows only when the buffer is flushed.
    const bool closed = std::fclose(file) == 0;
    std::remove(path.c_str());
    return sizeKnown && written > 0 && closed;
}
