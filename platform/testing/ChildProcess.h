// Waiting for a test's child process without waiting for ever.
#pragma once

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <thread>

#include <sys/types.h>
#include <sys/wait.h>

namespace platform::testenv {

// How the child ended (its waitpid status), or -1 when it still ran after `limit`: it is killed
// then, so that a test waiting for it fails instead of hanging. -1 too, said on standard error,
// when it cannot be waited for (a failed fork's number, no child of this process, one already
// collected): never the status of a child that exited with 0.
inline int WaitForChild(pid_t child, std::chrono::steady_clock::duration limit)
{
    if (child <= 0)
    {
        std::fprintf(stderr, "no child to wait for (%d)\n", static_cast<int>(child));
        return -1;
    }
    const auto end = std::chrono::steady_clock::now() + limit;
    int status = 0;
    for (pid_t ended; (ended = waitpid(child, &status, WNOHANG)) != child;)
    {
        if (ended < 0 && errno != EINTR)
        {
            std::fprintf(stderr, "waiting for child %d: %s\n", static_cast<int>(child), std::strerror(errno));
            return -1;
        }
        if (std::chrono::steady_clock::now() > end)
        {
            kill(child, SIGKILL);
            waitpid(child, nullptr, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return status;
}

} // namespace platform::testenv
