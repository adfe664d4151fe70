// Path resolution, the executable's folder and whole-file reads and writes on POSIX.
#include "platform/files/Files.h"
#include "platform/text/AsciiCase.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <limits.h>
#include <signal.h>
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

bool ReadWholeFile(const std::string& path, std::string& contents, PathMatch match)
{
    contents.clear();
    FILE* file = std::fopen(NativePath(path, match).c_str(), "rb");
    if (!file)
        return false;
    char buffer[65536];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof(buffer), file)) > 0)
        contents.append(buffer, n);
    bool ok = !std::ferror(file);
    std::fclose(file);
    if (!ok)
        contents.clear();
    return ok;
}

bool CreateFolders(const std::string& path)
{
    std::string folder = ResolvePath(path);
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    if (folder.empty() || IsFolder(folder))
        return true;
    std::string parent = FolderOf(folder);
    if (!parent.empty() && !CreateFolders(parent))
        return false;
    return mkdir(folder.c_str(), 0777) == 0 || IsFolder(folder);
}

// A temporary file is named after its target, then this mark, the writer's
// process id, "-" and a counter.
constexpr const char kTemporaryMark[] = ".tmp";
constexpr size_t kTemporaryMarkLength = sizeof kTemporaryMark - 1;

bool WriteFileAtomically(const std::string& path, const std::string& contents, PathMatch match)
{
    std::string target = NativePath(path, match);
    std::string folder = FolderOf(target);
    if (!folder.empty() && !CreateFolders(folder))
        return false;

    // A name of our own rather than mkstemp's, so that the file is created with
    // the permissions the umask gives every other file the game writes.
    static std::atomic<unsigned> counter{0};
    int fd = -1;
    std::string temp;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt)
    {
        temp = target + kTemporaryMark + std::to_string(getpid()) + "-" + std::to_string(counter++);
        fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            return false;
    }
    if (fd < 0)
        return false;

    bool ok = WriteAll(fd, contents) && fsync(fd) == 0;
    ok = close(fd) == 0 && ok;
    if (ok && rename(temp.c_str(), target.c_str()) == 0)
        return true;
    unlink(temp.c_str());
    return false;
}

// The writer's process id from a temporary file's name, or -1 when the name is not one.
static long TemporaryFileOwner(const std::string& name)
{
    const size_t mark = name.rfind(kTemporaryMark);
    if (mark == std::string::npos || mark == 0)
        return -1;
    const std::string tail = name.substr(mark + kTemporaryMarkLength);
    const size_t dash = tail.find('-');
    if (dash == 0 || dash == std::string::npos || dash + 1 == tail.size() ||
        tail.find_first_not_of("0123456789-") != std::string::npos || tail.find('-', dash + 1) != std::string::npos ||
        dash > 9)
        return -1;
    return std::strtol(tail.substr(0, dash).c_str(), nullptr, 10);
}

int RemoveStaleTemporaryFiles(const std::string& folder)
{
    const std::string resolved = ResolvePath(folder);
    DIR* dir = opendir(resolved.empty() ? "." : resolved.c_str());
    if (!dir)
        return 0;
    // Names first, removal after: the listing is not changed while it is read.
    std::vector<std::string> stale;
    while (dirent* entry = readdir(dir))
    {
        const std::string name = entry->d_name;
        const long owner = TemporaryFileOwner(name);
        if (owner <= 0 || owner == getpid())
            continue;
        if (kill(static_cast<pid_t>(owner), 0) == 0 || errno == EPERM)
            continue;  // its writer still runs
        stale.push_back(name);
    }
    closedir(dir);
    int removed = 0;
    for (const std::string& name : stale)
        if (unlink((resolved + "/" + name).c_str()) == 0)
            ++removed;
    return removed;
}

std::string SetFileAside(const std::string& path, PathMatch match)
{
    const std::string source = NativePath(path, match);
    for (int attempt = 1; attempt <= 100; ++attempt)
    {
        const std::string aside = source + ".damaged" + (attempt == 1 ? std::string() : "-" + std::to_string(attempt));
        if (Exists(aside))
            continue;
        // link and unlink rather than rename, so an aside file that appeared meanwhile is never replaced.
        if (link(source.c_str(), aside.c_str()) != 0)
        {
            if (errno == EEXIST)
                continue;
            return rename(source.c_str(), aside.c_str()) == 0 ? aside : std::string();
        }
        unlink(source.c_str());
        return aside;
    }
    return std::string();
}

bool RemoveFile(const std::string& path, PathMatch match)
{
    return unlink(NativePath(path, match).c_str()) == 0 || errno == ENOENT;
}

} // namespace platform
