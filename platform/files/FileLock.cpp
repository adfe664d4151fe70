// The exclusive file lock on POSIX: flock on a descriptor that child programs do not inherit.
#include "platform/files/FileLock.h"
#include "platform/files/Files.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace platform {

FileLock::FileLock(const std::string& path)
{
    m_fd = open(NativePath(path, PathMatch::Exact).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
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
}

FileLock::~FileLock()
{
    // Closing the only descriptor releases the lock.
    if (m_fd >= 0)
        close(m_fd);
}

} // namespace platform
