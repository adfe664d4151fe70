// A test's step run in a child process that can make no more threads: its address space capped
// just above what it uses, so that no thread's stack can be mapped.
#pragma once

#include "platform/system/StartThread.h"

#include <fstream>
#include <functional>
#include <thread>
#include <vector>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace platform::testenv {

// The exit status `step` returns in the child, or -1 where the child ended otherwise (a signal, an
// exception that ended the program). The sanitizers' allocators need more address space than the
// cap leaves: not for the sanitized builds.
inline int ExitStatusWithoutThreads(const std::function<int()>& step)
{
    const pid_t child = fork();
    if (child == -1)
        return -1;
    if (child == 0)
    {
        std::vector<std::thread> holding;
        holding.reserve(1000);
        long pages = 0;
        std::ifstream("/proc/self/statm") >> pages;
        const rlim_t bytes = static_cast<rlim_t>(pages) * static_cast<rlim_t>(sysconf(_SC_PAGESIZE)) + (1 << 20);
        const rlimit limit{bytes, bytes};
        setrlimit(RLIMIT_AS, &limit);
        // Stacks of threads that ended before are kept for reuse: these take them all.
        while (holding.size() < holding.capacity())
        {
            std::thread thread = StartThread([] { pause(); });
            if (!thread.joinable())
                break;
            holding.push_back(std::move(thread));
        }
        _exit(step());
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

} // namespace platform::testenv
