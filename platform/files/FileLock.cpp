// The exclusive lock on POSIX: flock on a descriptor that child programs do not inherit, and a
// name in the abstract socket namespace that no deleted folder takes along.
#include "platform/files/FileLock.h"
#include "platform/files/Files.h"

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <limits.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace platform {
namespace {

// The lock file's absolute path with the links of its nearest existing folder resolved, so that
// every way of naming one file gives one name, also while its folder is deleted.
std::string CanonicalPath(const std::string& path)
{
    std::string absolute = path;
    char buffer[PATH_MAX];
    if (!IsAbsolutePath(absolute) && getcwd(buffer, sizeof buffer))
        absolute = std::string(buffer) + "/" + path;
    for (size_t cut = absolute.rfind('/'); cut != std::string::npos && cut > 0; cut = absolute.rfind('/', cut - 1))
        if (realpath(absolute.substr(0, cut).c_str(), buffer))
            return std::string(buffer) + absolute.substr(cut);
    return absolute;
}

// The name in the abstract namespace that stands for the path: short enough for any path.
sockaddr_un NameFor(const std::string& path, socklen_t& size)
{
    // FNV-1a over the path: distinct in practice.
    std::uint64_t hash = 14695981039346656037ull;
    for (unsigned char byte : CanonicalPath(path))
    {
        hash ^= byte;
        hash *= 1099511628211ull;
    }
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // sun_path[0] stays 0: the abstract namespace.
    const int length = std::snprintf(address.sun_path + 1, sizeof address.sun_path - 1, "file-lock-%016llx",
                                     static_cast<unsigned long long>(hash));
    size = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + length);
    return address;
}

// True when the name's holder runs as this process's user. Any user can bind any name in the
// abstract namespace, and a name is known to everyone who knows the path, so a name held by
// another user (or one that cannot be asked: bound but not listening) proves no running copy.
bool HeldBySameUser(const sockaddr_un& address, socklen_t size)
{
    // Without waiting: a holder whose queue is full must not stall the start.
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return false;
    ucred holder{};
    socklen_t length = sizeof holder;
    const bool same = connect(fd, reinterpret_cast<const sockaddr*>(&address), size) == 0 &&
                      getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &holder, &length) == 0 && length == sizeof holder &&
                      holder.uid == geteuid();
    close(fd);
    return same;
}

// Binds a listening socket to the path's name in the abstract namespace: the system drops the
// name with the last descriptor, and nothing in the file system can remove it. `taken` says
// that a copy run by this user holds it; the holder listens so that it can be asked who it is.
int BindNameFor(const std::string& path, bool& taken)
{
    taken = false;
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    socklen_t size = 0;
    const sockaddr_un address = NameFor(path, size);
    if (bind(fd, reinterpret_cast<const sockaddr*>(&address), size) == 0 && listen(fd, SOMAXCONN) == 0)
        return fd;
    taken = errno == EADDRINUSE && HeldBySameUser(address, size);
    close(fd);
    return -1;
}

} // namespace

FileLock::FileLock(const std::string& path)
{
    const std::string native = NativePath(path, PathMatch::Exact);
    // The name guards the path even when its folder is deleted while the lock is held (the file
    // and its flock go with the folder, and a new file there would be free to lock). A name that
    // another user holds guards nothing: the file's lock alone decides then.
    bool taken = false;
    m_name = BindNameFor(native, taken);
    if (taken)
    {
        m_state = State::HeldElsewhere;
        return;
    }
    // A link in the lock's place is not followed: it could make the game create or lock a file
    // elsewhere. The file holds nothing, so no one else needs to read it.
    m_fd = open(native.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (m_fd < 0)
    {
        m_error = errno;
        return;
    }
    int result;
    do
        result = flock(m_fd, LOCK_EX | LOCK_NB);
    while (result != 0 && errno == EINTR);
    if (result == 0)
    {
        m_state = State::Held;
        return;
    }
    m_state = errno == EWOULDBLOCK ? State::HeldElsewhere : State::Failed;
    m_error = m_state == State::Failed ? errno : 0;
    close(m_fd);
    m_fd = -1;
    if (m_state == State::HeldElsewhere && m_name >= 0)
    {
        close(m_name);
        m_name = -1;
    }
}

FileLock::~FileLock()
{
    // Closing the only descriptors releases the lock and the name.
    if (m_fd >= 0)
        close(m_fd);
    if (m_name >= 0)
        close(m_name);
}

} // namespace platform
