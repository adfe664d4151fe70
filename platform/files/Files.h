// Files and folders on this platform: name resolution for paths written with
// "\" in any letter case, the executable's folder, and the special folders.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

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

// The user's home folder: $HOME when it is set, else the user database's entry for the user the
// program runs as; empty when neither names one. Never a shared folder such as /tmp, where
// another user could have made the game's folders first.
std::string HomeFolder();

// Why another user could read, change or replace what `folder` holds, or "" when it is the
// player's alone: it must belong to the user the program runs as, and every folder above it to
// that user or the administrator, none of them writable by another user (a folder where only the
// owner of an entry may rename it, as /tmp, excepted; so is group write permission for the
// user's own group when it holds no other user, as a member or as their primary group). A folder
// of the user's that others may read or enter is made the user's alone (0700) first: earlier
// versions made their folders readable by everyone.
std::string WhyFolderIsNotPrivate(const std::string& folder);

// From now on the files below `folder` are the player's own: those the game makes there are
// readable by the player alone (0600), and none of them is opened through a symbolic link (a
// link is no file of the game's, and would lead the game's reads and writes out of the folder).
void KeepFilesPrivate(const std::string& folder);

// How much of a file a whole-file read takes at most, by the kind of file: enough for any
// real one, and far below what would exhaust memory when the name leads somewhere unexpected.
namespace ReadLimit {
constexpr std::size_t SystemFile = 4u << 20;   // /proc, /sys and /etc files
constexpr std::size_t Settings = 4u << 20;     // settings, ini files, the console's history
constexpr std::size_t Text = 64u << 20;        // scripts, XML (saves too), string tables, resource scripts
// Font descriptors: one of every character of the basic plane, with kerning, is a few megabytes.
constexpr std::size_t FontDescriptor = 16u << 20;
constexpr std::size_t Log = 64u << 20;         // the game log, read back to carry earlier runs
constexpr std::size_t Resource = 512u << 20;   // pictures, sounds and other resources read whole
} // namespace ReadLimit

// Why a whole-file read gave nothing.
enum class ReadProblem
{
    None,
    Missing,     // no such file (or a folder on its path is missing)
    NotRegular,  // a folder, a device, a FIFO, a socket (or a link to one)
    // In the player's folders: a link stands where a folder of the path must be (none is followed)
    LinkedFolder,
    TooLarge,    // more bytes than the limit
    Unreadable,  // there, but opening or reading it failed (no permission, a read error)
};

// The whole file, as bytes, when it is a regular file of at most `limit` bytes. It is opened
// without waiting (a FIFO or a device never blocks the caller); one whose size is already past
// the limit is refused before any of it is read, and the rest are read only up to the limit
// (a file that grows, or one whose size the system does not report, cannot outgrow it). False,
// with `contents` empty and `problem` (when given) saying why, otherwise; errno says it as the
// system would (EISDIR or EINVAL for what is not a regular file, EFBIG past the limit). The path
// is resolved first (under `match`).
bool ReadWholeFile(const std::string& path, std::string& contents, std::size_t limit,
                   PathMatch match = PathMatch::AnyCase, ReadProblem* problem = nullptr);

// The reason in words, for a log entry: "it is not a regular file", ...
std::string DescribeReadProblem(ReadProblem problem, std::size_t limit);

// Opens a file for reading as ReadWholeFile does (without waiting, regular files only) and
// returns its descriptor (close-on-exec, blocking again for the reads that follow), or -1 with
// `problem` set. For readers that stream a file rather than take it whole.
int OpenRegularFile(const std::string& path, ReadProblem& problem);

// OpenRegularFile as a stdio stream for reading, or null: for the decoders that take one.
std::FILE* OpenRegularFileStream(const std::string& path);

// True when `fileName` (no folder) can be a file of `folder` with room for the longest suffix
// that WriteFileAtomically and SetFileAside add to it: no NUL or "/", its bytes within the
// folder's name limit, and the whole path within the system's path limit. A missing folder is
// judged by the limits of the nearest folder above it that exists.
bool FileNameFits(const std::string& folder, const std::string& fileName);

// Creates the folder and every missing folder above it, one level after the
// other (a path of any depth takes no stack), each for the user alone (0700):
// the game makes folders only for its own files. True when the folder exists
// afterwards. The path is resolved first.
bool CreateFolders(const std::string& path);

// Writes a whole file safely: the missing folders are created, the bytes go
// to a temporary file in the target's folder, which is then renamed over the
// target. Only a missing name or a regular file of the user's own is replaced
// (never a link, a device, a FIFO, a folder or another user's file). On
// failure the old file is left as it was and the result is false.
// The path is resolved first (under `match`).
bool WriteFileAtomically(const std::string& path, const std::string& contents,
                         PathMatch match = PathMatch::AnyCase);

// How OpenFileForWriting opens its file.
enum class WriteOpen
{
    Update,   // an existing file, to be read and changed in place ("r+b")
    Append,   // written at its end, created when missing ("ab")
    Replace,  // emptied, created when missing ("wb")
};

// A stdio stream on one of the game's own files, or null: only a regular file is opened (without
// waiting on a FIFO), and a symbolic link in its place is refused rather than followed. The path
// is resolved first (under `match`).
std::FILE* OpenFileForWriting(const std::string& path, WriteOpen how, PathMatch match = PathMatch::AnyCase);

// The names of the regular files directly in `folder` (a link is none, whatever it leads to), in
// the order of its listing; none when the folder cannot be opened. The folder is reached as any
// file of the player's folders is: never through a link there. The path is resolved first (under
// `match`).
std::vector<std::string> RegularFileNames(const std::string& folder, PathMatch match = PathMatch::AnyCase);

// Removes the temporary files that WriteFileAtomically leaves in `folder`
// when its process dies mid-write. A writer holds a lock on its temporary
// file, which the system drops when the writer ends in any way, so a file is
// stale when its lock is free: the process number in its name decides
// nothing (it may belong to another process by now). Returns how many were
// removed. The path is resolved first.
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
