// Files and folders on this platform: name resolution for paths written with
// "\" in any letter case, the executable's folder, and the special folders.
#pragma once

#include <string>

namespace platform {

// Turns "\" into "/" and, when the exact path does not exist, matches each
// component without regard to letter case. A path that cannot be matched
// comes back with its separators turned and nothing else changed.
std::string ResolvePath(const std::string& path);

// True for a path that does not depend on the working folder ("/..." here).
bool IsAbsolutePath(const std::string& path);

// The folder of the running executable, ending in "/".
std::string ExecutableFolder();

// Special folders, by the ids the game asks for them with.
enum class SpecialFolder
{
    RoamingAppData = 26,  // per-user application data
    CommonAppData = 35,   // all users' application data
    LocalAppData = 28,    // per-user local application data
    Documents = 5,
    Music = 13,
    Pictures = 39,
};

// The folder's path without a trailing separator, created when missing;
// empty when the platform has no such folder.
std::string SpecialFolderPath(SpecialFolder folder);

} // namespace platform
