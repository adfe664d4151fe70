// Ending a program, and the box it shows, on SIGTERM or SIGINT while the box is up.
#include "platform/window/MessageBoxSignals.h"

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace platform {

namespace {

// Written before the handler is installed: a handler may call only async-signal-safe functions.
char g_childrenList[64];
// The children the showing thread had before the box: programs it started (a browser through
// the desktop's opener) are not the box's and are left alone.
constexpr size_t kMaxChildren = 64;
pid_t g_earlierChildren[kMaxChildren];
size_t g_earlierCount = 0;

// Calls `each` with every child of the showing thread, as the kernel lists them ("pid pid ...");
// only system calls, so a handler may use it.
template <typename Each>
void ForEachChild(Each each)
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
            each(pid);
            pid = 0;
        }
    }
}

extern "C" void EndWithTheBox(int signal)
{
    ForEachChild([](pid_t pid) {
        if (std::find(g_earlierChildren, g_earlierChildren + g_earlierCount, pid) == g_earlierChildren + g_earlierCount)
            kill(pid, SIGTERM);
    });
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
    g_earlierCount = 0;
    ForEachChild([](pid_t pid) {
        if (g_earlierCount < kMaxChildren)
            g_earlierChildren[g_earlierCount++] = pid;
    });
    struct sigaction ends = {};
    ends.sa_handler = EndWithTheBox;
    sigemptyset(&ends.sa_mask);
    for (int signal : kSignals)
        sigaddset(&ends.sa_mask, signal);
    for (size_t i = 0; i < kSignals.size(); ++i)
    {
        sigaction(kSignals[i], nullptr, &m_saved[i]);
        // An ignored signal (SIGHUP under nohup) stays ignored, box or not.
        if (m_saved[i].sa_handler != SIG_IGN)
            sigaction(kSignals[i], &ends, nullptr);
    }
}

TerminationEndsBox::~TerminationEndsBox()
{
    for (size_t i = 0; i < kSignals.size(); ++i)
        sigaction(kSignals[i], &m_saved[i], nullptr);
}

} // namespace platform
