// Starting programs with fork and exec, waiting for them with waitpid.
#include "platform/system/Process.h"

#include <chrono>
#include <cerrno>
#include <csignal>
#include <thread>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace platform {
namespace {

std::vector<char*> ArgumentPointers(const std::vector<std::string>& argv)
{
    std::vector<char*> pointers;
    for (const std::string& argument : argv)
        pointers.push_back(const_cast<char*>(argument.c_str()));
    pointers.push_back(nullptr);
    return pointers;
}

// The child's pid when it has ended, 0 while it runs (with WNOHANG), -1 on an error.
pid_t WaitForExit(pid_t child, int& status, int options)
{
    pid_t result;
    while ((result = ::waitpid(child, &status, options)) < 0 && errno == EINTR)
    {
    }
    return result;
}

} // namespace

bool StartProgram(const std::vector<std::string>& argv)
{
    if (argv.empty())
        return false;
    // Everything the grandchild needs is made before fork: only async-signal-safe calls follow.
    std::vector<char*> arguments = ArgumentPointers(argv);
    // The program runs in a grandchild, so no zombie is left behind; a pipe closed on exec tells
    // whether it started (it stays silent then) or not.
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0)
        return false;
    const pid_t child = ::fork();
    if (child < 0)
    {
        ::close(report[0]);
        ::close(report[1]);
        return false;
    }
    if (child == 0)
    {
        ::close(report[0]);
        ::setsid();
        if (::fork() == 0)
        {
            ::execvp(arguments[0], arguments.data());
            const int error = errno;
            (void)!::write(report[1], &error, sizeof error);
        }
        ::_exit(0);
    }
    ::close(report[1]);
    int status = 0;
    WaitForExit(child, status, 0);
    int error = 0;
    ssize_t n;
    while ((n = ::read(report[0], &error, sizeof error)) < 0 && errno == EINTR)
    {
    }
    ::close(report[0]);
    return n == 0;
}

bool RunProgram(const std::vector<std::string>& argv, double timeoutSeconds)
{
    if (argv.empty())
        return false;
    std::vector<char*> arguments = ArgumentPointers(argv);
    pid_t child = 0;
    if (::posix_spawnp(&child, arguments[0], nullptr, nullptr, arguments.data(), environ) != 0)
        return false;
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
    for (pid_t ended = WaitForExit(child, status, WNOHANG); ended != child; ended = WaitForExit(child, status, WNOHANG))
    {
        if (ended < 0)
            return false;
        if (std::chrono::steady_clock::now() >= deadline)
        {
            ::kill(child, SIGKILL);
            WaitForExit(child, status, 0);
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace platform
