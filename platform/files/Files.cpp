// Path resolution, the executable's folder and whole-file reads and writes on POSIX.
#include "platform/files/Files.h"
#include "platform/files/PrivateFiles.h"
#include "platform/files/SaveUnderWay.h"
#include "platform/text/AsciiCase.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <limits.h>
#include <sys/file.h>
#include <string_view>
#include <vector>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

bool Exists(const std::string& path)
{
    struct stat info;
    return lstat(path.c_str(), &info) == 0;
}

bool IsFolder(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The entry of `folder` whose name equals `name` without regard to case; the
// smallest such name when several differ only in case, so the choice does not
// depend on the order of the directory listing. Empty when there is none.
std::string FindNoCase(const std::string& folder, const std::string& name)
{
    DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
    if (!dir)
        return std::string();
    std::string found;
    while (dirent* entry = readdir(dir))
    {
        std::string_view candidate(entry->d_name);
        if (EqualNoCase(candidate, name) && (found.empty() || candidate < found))
            found = std::string(candidate);
    }
    closedir(dir);
    return found;
}

std::string FolderOf(const std::string& path)
{
    size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return std::string();
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

bool WriteAll(int fd, const std::string& contents)
{
    size_t done = 0;
    while (done < contents.size())
    {
        ssize_t n = write(fd, contents.data() + done, contents.size() - done);
        if (n < 0)
        {
            if (errno == EINTR)
                continue;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

} // namespace

std::string ResolvePath(const std::string& path)
{
    std::string native = path;
    std::replace(native.begin(), native.end(), '\\', '/');
    if (native.empty() || Exists(native))
        return native;

    std::string resolved;
    size_t pos = 0;
    if (native[0] == '/')
    {
        resolved = "/";
        pos = 1;
    }
    while (pos <= native.size())
    {
        size_t end = native.find('/', pos);
        if (end == std::string::npos)
            end = native.size();
        std::string component = native.substr(pos, end - pos);
        std::string candidate = resolved + component;
        if (!component.empty() && component != "." && component != ".." && !Exists(candidate))
        {
            std::string match = FindNoCase(resolved, component);
            if (match.empty())
                return resolved + native.substr(pos);
            candidate = resolved + match;
        }
        resolved = candidate;
        if (end < native.size())
            resolved += '/';
        pos = end + 1;
    }
    return resolved;
}

std::string NativePath(const std::string& path, PathMatch match)
{
    if (match == PathMatch::AnyCase)
        return ResolvePath(path);
    std::string native = path;
    std::replace(native.begin(), native.end(), '\\', '/');
    return native;
}

bool IsAbsolutePath(const std::string& path)
{
    return !path.empty() && (path[0] == '/' || path[0] == '\\');
}

bool ExecutablePath(std::string& path, int& error)
{
    char buffer[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
    if (n <= 0)
    {
        error = errno;
        path.clear();
        return false;
    }
    path.assign(buffer, static_cast<size_t>(n));
    error = 0;
    return true;
}

std::string ExecutableFolder()
{
    static const std::string folder = [] {
        std::string exe;
        int error = 0;
        if (!ExecutablePath(exe, error))
            return std::string("./");
        return exe.substr(0, exe.rfind('/') + 1);
    }();
    return folder;
}

namespace {

std::string& ChosenInstallationFolder()
{
    static std::string folder;
    return folder;
}

} // namespace

std::string InstallationFolder()
{
    const std::string& chosen = ChosenInstallationFolder();
    return chosen.empty() ? ExecutableFolder() : chosen;
}

void SetInstallationFolder(const std::string& folder)
{
    std::error_code error;
    std::string absolute = std::filesystem::absolute(folder, error).lexically_normal().string();
    if (error)
        absolute = folder;
    if (absolute.empty() || absolute.back() != '/')
        absolute += '/';
    ChosenInstallationFolder() = absolute;
}

int OpenRegularFile(const std::string& path, ReadProblem& problem)
{
    problem = ReadProblem::None;
    // Without O_NONBLOCK, opening a FIFO waits for a writer that may never come.
    const CPlace place(path);
    const int fd =
        place.IsOpen() ? openat(place.Folder(), place.Name(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | place.OpenFlags()) : -1;
    if (fd < 0)
    {
        // ELOOP: a link where the player's folders keep their own files (the file's open fails) or
        // folders (the folder's).
        problem = errno == ENOENT || errno == ENOTDIR ? ReadProblem::Missing
                  : errno != ELOOP                    ? ReadProblem::Unreadable
                  : place.IsOpen()                    ? ReadProblem::NotRegular
                                                      : ReadProblem::LinkedFolder;
        return -1;
    }
    struct stat info;
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
    {
        problem = ReadProblem::NotRegular;
        const bool folder = S_ISDIR(info.st_mode);
        close(fd);
        errno = folder ? EISDIR : EINVAL;
        return -1;
    }
    const int flags = fcntl(fd, F_GETFL);
    if (flags >= 0)
        fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    return fd;
}

std::FILE* OpenRegularFileStream(const std::string& path)
{
    ReadProblem problem;
    const int fd = OpenRegularFile(path, problem);
    if (fd < 0)
        return nullptr;
    std::FILE* stream = fdopen(fd, "rb");
    if (!stream)
        close(fd);
    return stream;
}

bool ReadWholeFile(const std::string& path, std::string& contents, std::size_t limit, PathMatch match,
                   ReadProblem* problem)
{
    ReadProblem ignored;
    ReadProblem& outcome = problem ? *problem : ignored;
    contents.clear();
    const int fd = OpenRegularFile(NativePath(path, match), outcome);
    if (fd < 0)
        return false;
    // A file that is already larger than the limit is refused before a byte of it is read. Below
    // the limit the size is only a hint: files under /proc report 0, and a file may grow while it
    // is read.
    struct stat info;
    if (fstat(fd, &info) == 0 && info.st_size > 0)
    {
        if (static_cast<std::uintmax_t>(info.st_size) > limit)
        {
            close(fd);
            outcome = ReadProblem::TooLarge;
            errno = EFBIG;
            return false;
        }
        contents.reserve(static_cast<std::size_t>(info.st_size));
    }
    char buffer[65536];
    for (;;)
    {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
        {
            outcome = ReadProblem::Unreadable;
            break;
        }
        if (n == 0)
            break;
        if (contents.size() + static_cast<std::size_t>(n) > limit)
        {
            outcome = ReadProblem::TooLarge;
            errno = EFBIG;
            break;
        }
        contents.append(buffer, static_cast<std::size_t>(n));
    }
    const int error = errno;
    close(fd);
    if (outcome == ReadProblem::None)
        return true;
    errno = error;
    contents.clear();
    contents.shrink_to_fit();
    return false;
}

std::string DescribeReadProblem(ReadProblem problem, std::size_t limit)
{
    switch (problem)
    {
    case ReadProblem::None:
        break;
    case ReadProblem::Missing:
        return "it is missing";
    case ReadProblem::NotRegular:
        return "it is not a regular file";
    case ReadProblem::LinkedFolder:
        return "a link was found where a folder must be (the game follows no link in the save folder)";
    case ReadProblem::TooLarge:
        return "it is larger than " + std::to_string(limit) + " bytes";
    case ReadProblem::Unreadable:
        return "it cannot be opened or read";
    }
    return std::string();
}

namespace {

// Makes the missing levels of `folder` (no trailing "/") from the top down, each once: the first
// level that cannot be made ends the walk (a path past the system's length limit fails there,
// whatever its depth).
bool MakeLevels(const std::string& folder)
{
    if (folder.empty() || IsFolder(folder))
        return true;
    for (size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1))
    {
        const std::string level = folder.substr(0, slash);
        if (mkdir(level.c_str(), 0700) != 0 && errno != EEXIST)
            return IsFolder(folder);
        if (slash == std::string::npos)
            break;
    }
    return IsFolder(folder);
}

} // namespace

bool CreateFolders(const std::string& path)
{
    std::string folder = ResolvePath(path);
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    const std::string root = PrivateFolderOf(folder + "/");
    if (root.empty())
        return MakeLevels(folder);
    // The player's folder as it is named, then the levels below it one by one, never through a link.
    if (!MakeLevels(root.substr(0, root.size() - 1)))
        return false;
    const int fd = OpenFolder(folder, true);
    if (fd >= 0)
        close(fd);
    return fd >= 0;
}

// A temporary file is named after its target, then this mark, the writer's
// process id, "-" and a counter.
constexpr const char kTemporaryMark[] = ".tmp";
constexpr size_t kTemporaryMarkLength = sizeof kTemporaryMark - 1;
// The most a temporary file's name or a set-aside name adds to its target's:
// the mark, ten digits of process id, "-", ten digits of counter; ".damaged-100".
constexpr size_t kLongestSuffix = kTemporaryMarkLength + 10 + 1 + 10;

namespace {

// A new temporary file beside the target (named `temp` in the target's folder), open for writing
// and locked (see RemoveStaleTemporaryFiles); -1 when none can be made.
int CreateLockedTemporaryFile(const CPlace& target, mode_t mode, std::string& temp)
{
    // A name of our own rather than mkstemp's, so that the file is created with
    // the permissions of the target's folder (NewFileMode).
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 100; ++attempt)
    {
        temp = target.Name() + (kTemporaryMark + std::to_string(getpid())) + "-" + std::to_string(counter++);
        const int fd = openat(target.Folder(), temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd < 0 && errno != EEXIST)
            return -1;
        if (fd < 0)
            continue;
        // On a file system without locks the file stays unlocked, and no cleaner can take it
        // there either. A cleaner may have taken it for stale between its creation and the
        // lock; the name still leads to this very file only when it did not.
        flock(fd, LOCK_EX);
        struct stat mine, named;
        if (fstat(fd, &mine) == 0 && fstatat(target.Folder(), temp.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
            mine.st_dev == named.st_dev &&
            mine.st_ino == named.st_ino)
            return fd;
        close(fd);
    }
    return -1;
}

// True when the rename may put a new file in the name's place: nothing is there, or a regular file
// of the user's own. Renaming over anything else would replace it (as root even a device node).
bool MayReplace(const CPlace& target)
{
    struct stat info;
    if (fstatat(target.Folder(), target.Name(), &info, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT;
    if (S_ISREG(info.st_mode) && info.st_uid == geteuid())
        return true;
    errno = S_ISDIR(info.st_mode) ? EISDIR : EEXIST;
    return false;
}

} // namespace

bool WriteFileAtomically(const std::string& path, const std::string& contents, PathMatch match)
{
    // A program asked to end waits for the file (up to the save's bound) rather than cut it.
    const SaveUnderWay saving;
    std::string target = NativePath(path, match);
    if (target.empty())
        return false;
    std::string folder = FolderOf(target);
    if (!folder.empty() && !CreateFolders(folder))
        return false;
    const CPlace place(target);
    if (!place.IsOpen() || !MayReplace(place))
        return false;

    std::string temp;
    const int fd = CreateLockedTemporaryFile(place, NewFileMode(target), temp);
    if (fd < 0)
        return false;
    bool ok = false;
    {
        // A save cut at its bound while this file is written removes its temporary file.
        const FileUnderWay writing(place.Folder(), temp, target);
        ok = WriteAll(fd, contents) && fsync(fd) == 0;
        // Renamed while still locked, so that no cleaner takes it for stale in between; asked
        // again just before, as the name may have been taken while the bytes were written.
        ok = ok && MayReplace(place) && renameat(place.Folder(), temp.c_str(), place.Folder(), place.Name()) == 0;
        if (!ok)
            unlinkat(place.Folder(), temp.c_str(), 0);
    }
    return close(fd) == 0 && ok;
}

std::FILE* OpenFileForWriting(const std::string& path, WriteOpen how, PathMatch match)
{
    const std::string native = NativePath(path, match);
    int flags = O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK;
    const char* mode = "r+b";
    switch (how)
    {
    case WriteOpen::Update: flags |= O_RDWR; break;
    case WriteOpen::Append: flags |= O_WRONLY | O_CREAT | O_APPEND; mode = "ab"; break;
    case WriteOpen::Replace: flags |= O_WRONLY | O_CREAT; mode = "wb"; break;
    }
    const CPlace place(native);
    const int fd = place.IsOpen() ? openat(place.Folder(), place.Name(), flags, NewFileMode(native)) : -1;
    if (fd < 0)
        return nullptr;
    struct stat info{};
    // Emptied only once it is known to be a regular file: truncating a device is no save.
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) ||
        (how == WriteOpen::Replace && ftruncate(fd, 0) != 0))
    {
        const int error = S_ISREG(info.st_mode) ? errno : EINVAL;
        close(fd);
        errno = error;
        return nullptr;
    }
    // A file an earlier version left readable by everyone becomes the player's alone too.
    if (IsPrivatePath(native) && (info.st_mode & 077) != 0)
        fchmod(fd, info.st_mode & 0700);
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    std::FILE* stream = fdopen(fd, mode);
    if (!stream)
        close(fd);
    return stream;
}

std::vector<std::string> RegularFileNames(const std::string& folder, PathMatch match)
{
    std::vector<std::string> names;
    const int fd = OpenFolder(NativePath(folder, match));
    DIR* dir = fd < 0 ? nullptr : fdopendir(fd);
    if (!dir)
    {
        if (fd >= 0)
            close(fd);
        return names;
    }
    while (dirent* entry = readdir(dir))
    {
        struct stat info;
        if (fstatat(fd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode))
            names.push_back(entry->d_name);
    }
    closedir(dir);
    return names;
}

// True for a name WriteFileAtomically gives its temporary files.
static bool IsTemporaryFileName(const std::string& name)
{
    const size_t mark = name.rfind(kTemporaryMark);
    if (mark == std::string::npos || mark == 0)
        return false;
    const std::string tail = name.substr(mark + kTemporaryMarkLength);
    const size_t dash = tail.find('-');
    return dash != 0 && dash != std::string::npos && dash + 1 != tail.size() &&
           tail.find_first_not_of("0123456789-") == std::string::npos && tail.find('-', dash + 1) == std::string::npos;
}

int RemoveStaleTemporaryFiles(const std::string& folder)
{
    const int folderFd = OpenFolder(ResolvePath(folder));
    const int listed = folderFd < 0 ? -1 : dup(folderFd);
    DIR* dir = listed < 0 ? nullptr : fdopendir(listed);
    if (!dir)
    {
        if (listed >= 0)
            close(listed);
        if (folderFd >= 0)
            close(folderFd);
        return 0;
    }
    // Names first, removal after: the listing is not changed while it is read.
    std::vector<std::string> candidates;
    while (dirent* entry = readdir(dir))
        if (IsTemporaryFileName(entry->d_name))
            candidates.push_back(entry->d_name);
    closedir(dir);
    int removed = 0;
    for (const std::string& name : candidates)
    {
        const int fd = openat(folderFd, name.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat info;
        // A free lock means its writer is gone; removed while locked, so no writer can take it meanwhile.
        if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && flock(fd, LOCK_EX | LOCK_NB) == 0 &&
            unlinkat(folderFd, name.c_str(), 0) == 0)
            ++removed;
        close(fd);
    }
    close(folderFd);
    return removed;
}

bool FileNameFits(const std::string& folder, const std::string& fileName)
{
    if (fileName.empty() || fileName.find('\0') != std::string::npos || fileName.find('/') != std::string::npos)
        return false;
    // The nearest folder that exists says what its file system can hold.
    std::string existing = NativePath(folder, PathMatch::Exact);
    while (!existing.empty() && !IsFolder(existing))
        existing = FolderOf(existing);
    errno = 0;
    long nameMax = pathconf(existing.empty() ? "." : existing.c_str(), _PC_NAME_MAX);
    if (nameMax <= 0)
        nameMax = NAME_MAX;
    std::string full = NativePath(folder, PathMatch::Exact);
    if (!full.empty() && full.back() != '/')
        full += '/';
    full += fileName;
    if (!IsAbsolutePath(full))
    {
        char working[PATH_MAX];
        if (getcwd(working, sizeof working))
            full = std::string(working) + "/" + full;
    }
    return fileName.size() + kLongestSuffix <= static_cast<size_t>(nameMax) &&
           full.size() + kLongestSuffix < static_cast<size_t>(PATH_MAX);
}

std::string SetFileAside(const std::string& path, PathMatch match)
{
    const std::string source = NativePath(path, match);
    const CPlace place(source);
    if (!place.IsOpen())
        return std::string();
    for (int attempt = 1; attempt <= 100; ++attempt)
    {
        const std::string suffix = ".damaged" + (attempt == 1 ? std::string() : "-" + std::to_string(attempt));
        const std::string aside = place.Name() + suffix;
        struct stat info;
        if (fstatat(place.Folder(), aside.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0)
            continue;
        // link and unlink rather than rename, so an aside file that appeared meanwhile is never replaced.
        if (linkat(place.Folder(), place.Name(), place.Folder(), aside.c_str(), 0) != 0)
        {
            if (errno == EEXIST)
                continue;
            return renameat(place.Folder(), place.Name(), place.Folder(), aside.c_str()) == 0 ? source + suffix
                                                                                              : std::string();
        }
        unlinkat(place.Folder(), place.Name(), 0);
        return source + suffix;
    }
    return std::string();
}

bool RemoveFile(const std::string& path, PathMatch match)
{
    const CPlace place(NativePath(path, match));
    return (place.IsOpen() && unlinkat(place.Folder(), place.Name(), 0) == 0) || errno == ENOENT;
}

} // namespace platform
