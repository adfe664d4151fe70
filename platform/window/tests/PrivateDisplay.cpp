// Starting and ending the tests' own X server.
#include "platform/window/tests/PrivateDisplay.h"
#include "platform/testing/ChildProcess.h"

#include <chrono>
#include <csignal>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

PrivateDisplay::PrivateDisplay(const std::vector<std::string>& arguments)
{
    int fds[2];
    if (pipe(fds) != 0)
        return;
    const std::string fd = std::to_string(fds[1]);
    const std::string screen = std::to_string(kWidth) + "x" + std::to_string(kHeight) + "x24";
    // A white root window: what a window without a background of its own would show.
    std::vector<const char*> argv = {"Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-wr",
                                     "-nolisten", "tcp"};
    for (const std::string& argument : arguments)
        argv.push_back(argument.c_str());
    argv.push_back(nullptr);
    sigset_t none;
    sigemptyset(&none);
    pid_ = fork();
    if (pid_ == 0)
    {
        // The server ends with the test, however the test ends (a crash or a kill skips the
        // destructor), so that it never keeps the test's output open; and it hears the SIGTERM
        // that ends it, whatever mask the test was started with.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        close(fds[0]);
        execvp("Xvfb", const_cast<char**>(argv.data()));
        _exit(127);
    }
    if (pid_ < 0)
        pid_ = 0;
    close(fds[1]);
    // The server writes its display number once it accepts clients.
    char digits[16] = {};
    ssize_t got = 0;
    for (ssize_t n; pid_ != 0 && got < 15 && (n = read(fds[0], digits + got, 15 - got)) > 0;)
    {
        got += n;
        if (digits[got - 1] == '\n')
            break;
    }
    close(fds[0]);
    if (got > 0 && digits[0] >= '0' && digits[0] <= '9')
        name_ = ":" + std::string(digits, digits[got - 1] == '\n' ? got - 1 : got);
}

PrivateDisplay::~PrivateDisplay()
{
    if (pid_ == 0)
        return;
    kill(pid_, SIGTERM);
    // A server that does not end on its own within a few seconds is killed.
    platform::testenv::WaitForChild(pid_, std::chrono::seconds(5));
}
