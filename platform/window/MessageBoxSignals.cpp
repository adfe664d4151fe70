// Ending a program, and the box it shows, on SIGTERM or SIGINT while the box is up.
#include "platform/window/MessageBoxSignals.h"

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace platform {

namespace {

// Written before the handler is installed: a handler may call only async-signal-safe functions.
char g_childrenList[64];

// The children of the thread that shows the box, listed by the kernel as "pid pid ...".
void EndBoxProcesses()
{
    const int fd = open(g_childrenList, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return;
    char text[512];
    const ssize_t length = read(fd, text, sizeof text);
    close(fd);
    pid_t pid = 0;
    for (ssize_t i = 0; i <= length; ++i)
    {
        if (i < length && text[i] >= '0' && text[i] <= '9')
            pid = pid * 10 + (text[i] - '0');
        else if (pid > 0)
        {
            kill(pid, SIGTERM);
            pid = 0;
        }
    }
}

extern "C" void EndWithTheBox(int signal)
{
    EndBoxProcesses();
    struct sigaction ends = {};
    ends.sa_handler = SIG_DFL;
    sigemptyset(&ends.sa_mask);
    sigaction(signal, &ends, nullptr);
    // Blocked while this handler runs, so it ends the program as it returns.
    raise(signal);
}

} // namespace

TerminationEndsBox::TerminationEndsBox()
{
    std::snprintf(g_childrenList, sizeof g_childrenList, "/proc/self/task/%d/children", static_cast<int>(gettid()));
    struct sigaction ends = {};
    ends.sa_handler = EndWithTheBox;
    sigemptyset(&ends.sa_mask);
    for (int signal : kSignals)
        sigaddset(&ends.sa_mask, signal);
    for (size_t i = 0; i < kSignals.size(); ++i)
        sigaction(kSignals[i], &ends, &m_saved[i]);
}

TerminationEndsBox::~TerminationEndsBox()
{
    for (size_t i = 0; i < kSignals.size(); ++i)
        sigaction(kSignals[i], &m_saved[i], nullptr);
}

} // namespace platform
