// Files and folders on this platform: name resolution for paths written with
// "\" in any letter case, the executable's folder, and the special folders.
#pragma once

#include <string>

namespace platform {

// Turns "\" into "/" and, when the exact path does not exist, matches each
// component without regard to letter case. Matching stops at the first
// component that has no match: that component and the rest come back with
// their separators turned and nothing else changed, so a file about to be
// created lands in the existing folder whatever the case it was named in.
std::string ResolvePath(const std::string& path);

// How a path names its file. Scripts and data name files in any letter case
// (AnyCase: ResolvePath). The game's own save files are named exactly (Exact:
// only "\" becomes "/"), because two players whose names differ only in case
// own two files, and a missing file must never be taken for its neighbour.
enum class PathMatch
{
    AnyCase,
    Exact,
};

// The path as the file system is asked for it under that rule.
std::string NativePath(const std::string& path, PathMatch match);

// True for a path that does not depend on the working folder: one that
// starts with "/" or "\".
bool IsAbsolutePath(const std::string& path);

// The full path of the running executable; false with the system's error
// number when it cannot be read.
bool ExecutablePath(std::string& path, int& error);

// The folder of the running executable, ending in "/".
std::string ExecutableFolder();

// The folder the game plays from, ending in "/": the one every data path is made from. The
// executable's folder until the start-up chooses another (SetInstallationFolder).
std::string InstallationFolder();
// A relative folder is taken from the working folder; a "/" is added when missing.
void SetInstallationFolder(const std::string& folder);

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

// The whole file, as bytes. False (and `contents` empty) when it cannot be read.
// The path is resolved first (under `match`).
bool ReadWholeFile(const std::string& path, std::string& contents, PathMatch match = PathMatch::AnyCase);

// Creates the folder and every missing folder above it. True when the folder
// exists afterwards. The path is resolved first.
bool CreateFolders(const std::string& path);

// Writes a whole file safely: the missing folders are created, the bytes go
// to a temporary file in the target's folder, which is then renamed over the
// target. On failure the old file is left as it was and the result is false.
// The path is resolved first (under `match`).
bool WriteFileAtomically(const std::string& path, const std::string& contents,
                         PathMatch match = PathMatch::AnyCase);

// Removes the temporary files that WriteFileAtomically leaves in `folder`
// when its process dies mid-write (those of processes still running are
// kept). Returns how many were removed. The path is resolved first.
int RemoveStaleTemporaryFiles(const std::string& folder);

// Renames a file that cannot be read back to a free name beside it (the name
// followed by ".damaged", then ".damaged-2" ...), so that the next write to
// its name keeps its bytes. Returns the new path, or "" when it could not be
// renamed. The path is resolved first (under `match`).
std::string SetFileAside(const std::string& path, PathMatch match = PathMatch::AnyCase);

// Removes one file; true when it is gone afterwards (also when it was never
// there). The path is resolved first (under `match`).
bool RemoveFile(const std::string& path, PathMatch match = PathMatch::AnyCase);

} // namespace platform
