// A message box on a display server of the test's own: a program terminated while its box is up
// ends, and its box with it, although SDL's video turns termination into a quit event that only
// the program's loop reads; a program it started before the box goes on.
#include "platform/window/Desktop.h"
#include "platform/testing/ChildProcess.h"
#include "platform/window/tests/PrivateDisplay.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>
// After the test framework: Xlib's macros (None, Bool, Status) clash with its names.
#include <X11/Xlib.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace {

// Exit statuses of the child that mean the test could not show what it means to.
constexpr int kNoVideo = 3, kNoQuitHandler = 4, kBoxReturned = 5;

// In a child: a program of its own started (its number written to `report`), SDL's video on
// the display (with its handlers for SIGTERM and SIGINT), then a box; started as nohup starts a
// program when `hangUpIgnored`.
[[noreturn]] void ShowBoxInChild(const std::string& display, int report, bool hangUpIgnored = false)
{
    if (hangUpIgnored)
        std::signal(SIGHUP, SIG_IGN);
    const char* argv[] = {"sleep", "60", nullptr};
    pid_t started = 0;
    if (posix_spawnp(&started, "sleep", nullptr, nullptr, const_cast<char**>(argv), environ) != 0)
        started = 0;
    if (write(report, &started, sizeof started) != sizeof started)
        _exit(kNoVideo);
    // As the game's start unblocks them, whatever mask the test was started with.
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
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

// A process that runs (not one that ended and waits to be collected).
bool Running(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string number, name;
    char state = 'X';
    stat >> number >> name >> state;
    return stat && state != 'Z' && state != 'X';
}

} // namespace

TEST(MessageBox, ATerminatedProgramEndsWhileItsBoxIsShown)
{
    const PrivateDisplay display;
    if (display.Name().empty())
        GTEST_SKIP() << "Xvfb could not be started";
    Display* x = XOpenDisplay(display.Name().c_str());
    ASSERT_NE(x, nullptr);

    for (const int signal : {SIGTERM, SIGINT, SIGHUP})
    {
        int report[2];
        ASSERT_EQ(pipe(report), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0)
            ShowBoxInChild(display.Name(), report[1]);
        close(report[1]);
        pid_t started = 0;
        ASSERT_EQ(read(report[0], &started, sizeof started), ssize_t(sizeof started));
        close(report[0]);
        ASSERT_GT(started, 0) << "sleep could not be started";
        if (!WaitForMappedWindow(x))
        {
            const int status = platform::testenv::WaitForChild(child, std::chrono::seconds(10));
            FAIL() << "the box did not show; the child's status: " << status;
        }
        kill(child, signal);
        const int status = platform::testenv::WaitForChild(child, std::chrono::seconds(10));
        ASSERT_NE(status, -1) << "the box outlived signal " << signal;
        ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << WEXITSTATUS(status);
        EXPECT_EQ(WTERMSIG(status), signal);
        ASSERT_TRUE(WaitForMappedWindow(x, false)) << "the box stayed";
        EXPECT_TRUE(Running(started)) << "a program started before the box was ended with it";
        kill(started, SIGKILL);
    }
    XCloseDisplay(x);
}

// Started under nohup, the program keeps ignoring a closed terminal while its box is up; it still
// ends on SIGTERM.
TEST(MessageBox, AnIgnoredHangUpStaysIgnoredWhileTheBoxIsShown)
{
    const PrivateDisplay display;
    if (display.Name().empty())
        GTEST_SKIP() << "Xvfb could not be started";
    Display* x = XOpenDisplay(display.Name().c_str());
    ASSERT_NE(x, nullptr);
    int report[2];
    ASSERT_EQ(pipe(report), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
        ShowBoxInChild(display.Name(), report[1], true);
    close(report[1]);
    pid_t started = 0;
    ASSERT_EQ(read(report[0], &started, sizeof started), ssize_t(sizeof started));
    close(report[0]);
    if (started > 0)
        kill(started, SIGKILL);
    ASSERT_TRUE(WaitForMappedWindow(x)) << "the box did not show";
    kill(child, SIGHUP);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_TRUE(Running(child)) << "SIGHUP ended a program that ignores it";
    kill(child, SIGTERM);
    const int status = platform::testenv::WaitForChild(child, std::chrono::seconds(10));
    ASSERT_TRUE(status != -1 && WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGTERM);
    XCloseDisplay(x);
}
