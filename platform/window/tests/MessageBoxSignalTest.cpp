// A message box on a display server of the test's own: a program terminated while its box is up
// ends, although SDL's video turns termination into a quit event that only the program's loop reads.
#include "platform/window/Desktop.h"
#include "platform/window/tests/PrivateDisplay.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>
// After the test framework: Xlib's macros (None, Bool, Status) clash with its names.
#include <X11/Xlib.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

// Exit statuses of the child that mean the test could not show what it means to.
constexpr int kNoVideo = 3, kNoQuitHandler = 4, kBoxReturned = 5;

// In a child: SDL's video on the display (with its handlers for SIGTERM and SIGINT), then a box.
[[noreturn]] void ShowBoxInChild(const std::string& display)
{
    setenv("DISPLAY", display.c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    unsetenv("NO_MESSAGE_BOXES");
    if (SDL_Init(SDL_INIT_VIDEO) != 0)
        _exit(kNoVideo);
    struct sigaction current = {};
    sigaction(SIGTERM, nullptr, &current);
    if (current.sa_handler == SIG_DFL)
        _exit(kNoQuitHandler);
    platform::ShowMessageBox(nullptr, "Errors", "The game is already running.", nullptr);
    _exit(kBoxReturned);
}

// True once a window is mapped on the display's root (or none is), within about ten seconds.
bool WaitForMappedWindow(Display* x, bool wanted = true)
{
    for (int tries = 0; tries < 200; ++tries)
    {
        ::Window root, parent, *children = nullptr;
        unsigned count = 0;
        bool mapped = false;
        if (XQueryTree(x, DefaultRootWindow(x), &root, &parent, &children, &count))
        {
            for (unsigned i = 0; i < count && !mapped; ++i)
            {
                XWindowAttributes attributes;
                mapped = XGetWindowAttributes(x, children[i], &attributes) && attributes.map_state == IsViewable;
            }
            XFree(children);
        }
        if (mapped == wanted)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

// The child's wait status once it ends within about ten seconds; -1 (and the child killed) when not.
int WaitForEnd(pid_t child)
{
    for (int tries = 0; tries < 200; ++tries)
    {
        int status = 0;
        if (waitpid(child, &status, WNOHANG) == child)
            return status;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    return -1;
}

} // namespace

TEST(MessageBox, ATerminatedProgramEndsWhileItsBoxIsShown)
{
    const PrivateDisplay display;
    if (display.Name().empty())
        GTEST_SKIP() << "Xvfb could not be started";
    Display* x = XOpenDisplay(display.Name().c_str());
    ASSERT_NE(x, nullptr);

    for (const int signal : {SIGTERM, SIGINT})
    {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0)
            ShowBoxInChild(display.Name());
        if (!WaitForMappedWindow(x))
        {
            const int status = WaitForEnd(child);
            FAIL() << "the box did not show; the child's status: " << status;
        }
        kill(child, signal);
        const int status = WaitForEnd(child);
        ASSERT_NE(status, -1) << "the box outlived signal " << signal;
        ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << WEXITSTATUS(status);
        EXPECT_EQ(WTERMSIG(status), signal);
        ASSERT_TRUE(WaitForMappedWindow(x, false)) << "the box stayed";
    }
    XCloseDisplay(x);
}
