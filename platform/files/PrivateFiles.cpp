// The player's own folders: who may reach them, and the rules their files are opened by.
#include "platform/files/Files.h"
#include "platform/files/PrivateFiles.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace platform {
namespace {

std::mutex& FoldersMutex()
{
    static std::mutex mutex;
    return mutex;
}

// Each ends in "/".
std::vector<std::string>& PrivateFolders()
{
    static std::vector<std::string> folders;
    return folders;
}

std::string WithSlash(std::string folder)
{
    if (folder.empty() || folder.back() != '/')
        folder += '/';
    return folder;
}

// The path from the root: a relative one (the game's own folder as the save folder, ".") is named
// both ways, and both must be found in the player's folders.
std::filesystem::path FromRoot(const std::string& nativePath)
{
    std::error_code error;
    return nativePath.empty() || nativePath[0] == '/' ? std::filesystem::path(nativePath)
                                                      : std::filesystem::absolute(nativePath, error);
}

// Whether a user other than `me` belongs to the group: named among its members, or with it as
// their primary group. A member the user database does not know counts as another user.
bool GroupHoldsOthers(gid_t gid, uid_t me)
{
    long size = sysconf(_SC_GETGR_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? static_cast<size_t>(size) : 16384);
    group entry{};
    group* found = nullptr;
    int error;
    while ((error = getgrgid_r(gid, &entry, buffer.data(), buffer.size(), &found)) == ERANGE && buffer.size() < (1u << 24))
        buffer.resize(buffer.size() * 2);
    if (error != 0)
        return true;
    if (found)
        for (char** member = found->gr_mem; *member; ++member)
        {
            std::vector<char> userBuffer(16384);
            passwd user{};
            passwd* known = nullptr;
            if (getpwnam_r(*member, &user, userBuffer.data(), userBuffer.size(), &known) != 0 || !known ||
                known->pw_uid != me)
                return true;
        }
    // Only the user database's list says whose primary group it is.
    bool others = false;
    std::vector<char> userBuffer(16384);
    passwd user{};
    passwd* next = nullptr;
    setpwent();
    while (!others && getpwent_r(&user, userBuffer.data(), userBuffer.size(), &next) == 0 && next)
        others = next->pw_gid == gid && next->pw_uid != me;
    endpwent();
    return others;
}

// Why another user can change what `path` lists, or "".
std::string WhyOthersCanWrite(const std::string& path, const struct stat& info)
{
    // In a sticky folder only an entry's owner may rename or remove it.
    if ((info.st_mode & S_ISVTX) != 0)
        return std::string();
    if ((info.st_mode & S_IWOTH) != 0)
        return path + " can be written by other users";
    // The user's own group may write only where it holds no one else (a group of the user alone).
    if ((info.st_mode & S_IWGRP) != 0 && (info.st_gid != getegid() || GroupHoldsOthers(info.st_gid, geteuid())))
        return path + " can be written by other users (of its group " + std::to_string(info.st_gid) + ")";
    return std::string();
}

} // namespace

std::string WhyFolderIsNotPrivate(const std::string& folder)
{
    const std::string native = NativePath(folder, PathMatch::Exact);
    char real[PATH_MAX];
    if (native.empty() || !realpath(native.c_str(), real))
        return native + " cannot be reached (" + std::strerror(errno) + ")";
    const std::string path = real;
    const uid_t me = geteuid();
    // From the root down: a folder above that another user may change lets that user put a
    // folder of their own in place of everything below it.
    for (size_t slash = 0; slash != std::string::npos; slash = path.find('/', slash + 1))
    {
        const std::string level = slash == 0 ? std::string("/") : path.substr(0, slash);
        struct stat info;
        if (stat(level.c_str(), &info) != 0)
            return level + " cannot be examined (" + std::strerror(errno) + ")";
        if (info.st_uid != me && info.st_uid != 0)
            return level + " belongs to another user";
        std::string why = WhyOthersCanWrite(level, info);
        if (!why.empty())
            return why;
    }
    const int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    struct stat info;
    if (fd < 0 || fstat(fd, &info) != 0)
    {
        const int error = errno;
        if (fd >= 0)
            close(fd);
        return path + " cannot be opened (" + std::strerror(error) + ")";
    }
    std::string why;
    if (info.st_uid != me)
        why = path + " belongs to another user";
    else if ((info.st_mode & 077) != 0 && fchmod(fd, info.st_mode & 07700) != 0)
        why = path + " cannot be made the player's alone (" + std::strerror(errno) + ")";
    close(fd);
    return why;
}

void KeepFilesPrivate(const std::string& folder)
{
    const std::string native = WithSlash(FromRoot(NativePath(folder, PathMatch::Exact)).lexically_normal().string());
    std::lock_guard<std::mutex> lock(FoldersMutex());
    for (const std::string& known : PrivateFolders())
        if (known == native)
            return;
    PrivateFolders().push_back(native);
}

std::string PrivateFolderOf(const std::string& nativePath)
{
    const std::string path = FromRoot(nativePath);
    std::lock_guard<std::mutex> lock(FoldersMutex());
    std::string found;
    for (const std::string& folder : PrivateFolders())
        if (path.compare(0, folder.size(), folder) == 0 && folder.size() > found.size())
            found = folder;
    return found;
}

namespace {

// Opens `levels` one after the other below the open folder `fd`, never through a link. As no
// level is a link, ".." is the level before, whatever the file system holds: it is taken from the
// names, and never climbs above `fd`. Takes `fd`; returns the last level's descriptor, or -1 with
// errno.
int OpenLevels(int fd, const std::vector<std::string>& levels, bool makeFolders)
{
    std::vector<const std::string*> path;
    for (const std::string& level : levels)
    {
        if (level.empty() || level == ".")
            continue;
        if (level != "..")
            path.push_back(&level);
        else if (!path.empty())
            path.pop_back();
        else
        {
            // Above the player's folder: what is there is no file of the game's.
            close(fd);
            errno = EACCES;
            return -1;
        }
    }
    for (const std::string* level : path)
    {
        const int flags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
        int next = openat(fd, level->c_str(), flags);
        if (next < 0 && errno == ENOENT && makeFolders && (mkdirat(fd, level->c_str(), 0700) == 0 || errno == EEXIST))
            next = openat(fd, level->c_str(), flags);
        if (next < 0)
        {
            // A link opened without being followed fails as no folder (ENOTDIR): said as a link.
            const int failure = errno;
            struct stat info;
            const bool link = fstatat(fd, level->c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(info.st_mode);
            close(fd);
            errno = link ? ELOOP : failure;
            return -1;
        }
        close(fd);
        fd = next;
    }
    return fd;
}

std::vector<std::string> Split(const std::string& path)
{
    std::vector<std::string> levels;
    for (size_t start = 0; start <= path.size();)
    {
        size_t slash = path.find('/', start);
        if (slash == std::string::npos)
            slash = path.size();
        levels.push_back(path.substr(start, slash - start));
        start = slash + 1;
    }
    return levels;
}

} // namespace

bool IsPrivatePath(const std::string& nativePath)
{
    return !PrivateFolderOf(nativePath).empty();
}

int OpenFolder(const std::string& nativePath, bool makeFolders)
{
    const std::string root = PrivateFolderOf(nativePath + "/");
    if (root.empty())
        return open(nativePath.empty() ? "." : nativePath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const std::string path = FromRoot(nativePath).string();
    // The player's folder itself is reached as the search found it (WhyFolderIsNotPrivate).
    const int fd = open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    return OpenLevels(fd, Split(path.substr(std::min(root.size(), path.size()))), makeFolders);
}

CPlace::CPlace(const std::string& nativePath)
{
    const std::string root = PrivateFolderOf(nativePath);
    if (root.empty())
    {
        m_folder = AT_FDCWD;
        m_name = nativePath;
        return;
    }
    m_private = true;
    std::vector<std::string> levels = Split(FromRoot(nativePath).string().substr(root.size()));
    m_name = levels.back();
    levels.pop_back();
    // ".." as the name would name a folder above the last level opened.
    if (m_name == "..")
    {
        levels.push_back(m_name);
        m_name = ".";
    }
    const int fd = open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    m_folder = fd < 0 ? -1 : OpenLevels(fd, levels, false);
}

CPlace::~CPlace()
{
    if (m_folder >= 0)
        close(m_folder);
}

mode_t NewFileMode(const std::string& nativePath)
{
    return IsPrivatePath(nativePath) ? 0600 : 0666;
}

} // namespace platform
