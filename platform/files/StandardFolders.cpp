// The game's special folders on the XDG base and user directories.
#include "platform/files/Files.h"

#include <cstdlib>
#include <pwd.h>
#include <sstream>
#include <unistd.h>
#include <vector>

namespace platform {
namespace {

std::string Environment(const char* name)
{
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

// A folder below the home folder; empty without a home.
std::string BelowHome(const std::string& below)
{
    const std::string home = HomeFolder();
    return home.empty() ? std::string() : home + "/" + below;
}

// An XDG base directory: the variable when it holds an absolute path,
// otherwise the default below the home folder.
std::string BaseDirectory(const char* variable, const char* fallbackBelowHome)
{
    std::string value = Environment(variable);
    if (!value.empty() && value[0] == '/')
        return value;
    return BelowHome(fallbackBelowHome);
}

// A folder of the user-dirs.dirs file: a line XDG_DOCUMENTS_DIR="$HOME/Documents".
// Only "$HOME/..." and absolute paths are valid there.
std::string UserDirectory(const std::string& key, const char* fallbackBelowHome)
{
    std::string contents;
    if (ReadWholeFile(BaseDirectory("XDG_CONFIG_HOME", ".config") + "/user-dirs.dirs", contents, ReadLimit::Settings))
    {
        std::istringstream lines(contents);
        std::string line;
        while (std::getline(lines, line))
        {
            if (line.compare(0, key.size() + 2, key + "=\"") != 0 || line.back() != '"')
                continue;
            std::string value = line.substr(key.size() + 2, line.size() - key.size() - 3);
            if (value.compare(0, 5, "$HOME") == 0)
                return HomeFolder().empty() ? std::string() : HomeFolder() + value.substr(5);
            if (!value.empty() && value[0] == '/')
                return value;
        }
    }
    return BelowHome(fallbackBelowHome);
}

std::string FolderPath(SpecialFolder folder)
{
    switch (folder)
    {
    case SpecialFolder::RoamingAppData: return BaseDirectory("XDG_DATA_HOME", ".local/share");
    case SpecialFolder::LocalAppData: return BaseDirectory("XDG_STATE_HOME", ".local/state");
    case SpecialFolder::CommonAppData: return "/var/lib";
    case SpecialFolder::Documents: return UserDirectory("XDG_DOCUMENTS_DIR", "Documents");
    case SpecialFolder::Music: return UserDirectory("XDG_MUSIC_DIR", "Music");
    case SpecialFolder::Pictures: return UserDirectory("XDG_PICTURES_DIR", "Pictures");
    }
    return std::string();
}

} // namespace

std::string HomeFolder()
{
    const std::string home = Environment("HOME");
    if (!home.empty())
        return home;
    // The reentrant form: the user database may be read from another thread meanwhile.
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? static_cast<size_t>(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found || !found->pw_dir ||
        found->pw_dir[0] != '/')
        return std::string();
    return found->pw_dir;
}

std::string SpecialFolderPath(SpecialFolder folder)
{
    std::string path = FolderPath(folder);
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    if (path.empty() || !CreateFolders(path))
        return std::string();
    return path;
}

} // namespace platform
