// Path helpers shared by the loaders. Paths come written with "\" or "/" in
// any letter case; every file access resolves them through the platform.
#pragma once

#include <string>
#include <vector>

// Puts the installation folder (the one the game plays from) in front of a
// relative path, then turns every "/" into "\". An empty path becomes that
// folder.
void MakeAppPath(std::string& path);

// The path with every "/" turned into "\", the form in which the game names files.
std::string MakeNativePath(const std::string& path);

// The path with every "/" turned into "\" and every character lower-cased:
// the key under which the texture cache and the preloader know a file.
std::string MakeLowerNativePath(const std::string& path);

// The last path element's extension without its dot ("" when it has none);
// its name without the extension; the path without its last element, with
// "/" between the folders. A path ending in a separator has an empty last
// element.
std::string ExtractFileExtention(const std::string& path);
std::string ExtractFileName(const std::string& path);
std::string ExtractFilePath(const std::string& path);

// The name of the file or folder a path ends in (a trailing separator does
// not count) up to its last ".".
std::string GetFileStem(const std::string& path);

bool IsFileExists(const std::string& path);  // a file or a folder
bool IsDirectory(const std::string& path);

// Why a path that names a file inside a folder does not, or "" when it does: an absolute path,
// and one that climbs out with "..", would reach any file. `folder` names the folder in the
// reason ("it leads out of the game's folder").
std::string WhyPathLeavesItsFolder(const std::string& path, const std::string& folder);

// The regular files directly inside a folder, each as the folder joined with
// the file name, every separator "\", in the order of the listing. Empty when
// the folder does not exist or is not a folder.
std::vector<std::string> ParseDirectory(const std::string& folder);
