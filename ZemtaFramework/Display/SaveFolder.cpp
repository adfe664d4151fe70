// Finding a folder where the game can write its save data.
#include "ZemtaFramework/Display/SaveFolder.h"

#include "Brackwen/Core/GameLog.h"
#include "Brackwen/Core/PathHelpers.h"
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

// The lock's file says nothing of saves: the search itself may have made it.
bool HoldsFiles(const std::string& folder)
{
    std::error_code error;
    for (std::filesystem::directory_iterator entry(platform::ResolvePath(folder), error), end;
         !error && entry != end; entry.increment(error))
        if (entry->path().filename() != "app.lock")
            return true;
    return false;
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

namespace {

SSaveFolderFindings& Findings()
{
    static SSaveFolderFindings findings;
    return findings;
}

// Whether `folder` is the player's alone; when not, the reason goes to the game log and to `problems`.
bool IsPrivate(const std::string& folder, std::string& problems)
{
    // Another user could read the saves there, replace them, or hold the lock.
    const std::string unsafe = platform::WhyFolderIsNotPrivate(folder);
    if (unsafe.empty())
        return true;
    // The fallback may be relative (the working folder): said as the folder it is.
    std::error_code error;
    const std::string native =
        std::filesystem::absolute(platform::NativePath(folder, platform::PathMatch::Exact), error).lexically_normal();
    GetGameLog()->Warning("The folder " + EscapeHtml(native) + " is not used for saves: " + EscapeHtml(unsafe) + ".");
    problems += "\n" + native + ": " + unsafe + ".";
    return false;
}

// Takes the lock of `folder` (ending in a separator), then tries whether it can be written: not
// when another copy holds it, whose folder is left exactly as it is.
void LockAndTest(const std::string& folder, SSaveFolderFindings& findings)
{
    findings.lock = std::make_unique<platform::FileLock>(folder + "app.lock");
    findings.writable = findings.lock->GetState() != platform::FileLock::State::HeldElsewhere && WriteTest(folder);
}

} // namespace

std::string FindSaveFolder(const std::string& subFolder, const std::string& fallback, const SpecialFolderLookup& lookup)
{
    const platform::SpecialFolder candidates[] = {
        platform::SpecialFolder::RoamingAppData,
        platform::SpecialFolder::CommonAppData,
        platform::SpecialFolder::LocalAppData,
    };
    SSaveFolderFindings& findings = Findings();
    findings = SSaveFolderFindings();
    std::string problems;
    for (platform::SpecialFolder candidate : candidates) {
        // An empty path would make the write test try the working folder and pass as "".
        const std::string folder = GetFolderPath(static_cast<int>(candidate), subFolder, lookup);
        // One that could not be made (a read-only profile) is no candidate, and no danger either.
        if (folder.empty() || !IsDirectory(folder) || !IsPrivate(folder, problems))
            continue;
        LockAndTest(folder, findings);
        const std::string native = platform::NativePath(folder, platform::PathMatch::Exact);
        if (findings.lock->GetState() == platform::FileLock::State::HeldElsewhere)
            return folder;
        if (findings.writable) {
            platform::KeepFilesPrivate(native);
            return folder;
        }
        // Moving on would hide the players' progress behind an empty folder elsewhere, and what
        // is played there would be missing once this one can be written again.
        if (HoldsFiles(folder)) {
            GetGameLog()->Error("The save folder " + EscapeHtml(native) +
                                " cannot be written. It holds the saves of earlier runs, so it is kept: the "
                                "players are there, but no progress is saved until the folder can be written.");
            platform::KeepFilesPrivate(native);
            return folder;
        }
        findings.lock.reset();
    }
    GetGameLog()->Warning("Unable to find suitable folder to save data.");
    // The fallback is taken as it is, written to or not, but only when it is the player's alone.
    std::string folder = fallback.empty() ? std::string(".") : fallback;
    if (folder.back() != '\\' && folder.back() != '/')
        folder += '\\';
    if (IsDirectory(folder) && IsPrivate(folder, problems)) {
        LockAndTest(folder, findings);
        platform::KeepFilesPrivate(platform::NativePath(folder, platform::PathMatch::Exact));
        return fallback;
    }
    findings.problem = "No folder of the player's own can hold the game's saves." +
                       (problems.empty() ? std::string(" None of the folders for application data can be made or written "
                                                       "(is the home folder missing, or read-only?).")
                                         : problems);
    return fallback;
}

SSaveFolderFindings TakeSaveFolderFindings()
{
    SSaveFolderFindings taken = std::move(Findings());
    Findings() = SSaveFolderFindings();
    return taken;
}

bool WriteTest(const std::string& folder)
{
    const std::string path = platform::ResolvePath(WithBackslashes(folder + "writetest.dat"));
    std::FILE* file = platform::OpenFileForWriting(path, platform::WriteOpen::Replace, platform::PathMatch::Exact);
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
