// The window on a display server of its own where no window manager runs: a
// full-screen window really covers the display, the windowed size comes back,
// a new window shows black, not what lay beneath it, and its OpenGL context
// draws into it and shows what it drew through SDL's OpenGL; a window that
// another client destroys is told as a close.
#include "platform/window/SdlWindow.h"
#include "platform/startup/FastStart.h"
#include "platform/system/CloseWaiting.h"
#include "platform/window/tests/PrivateDisplay.h"
#include "platform/window/tests/WindowDrawing.h"
#include "platform/window/X11WindowWatch.h"

#include <gtest/gtest.h>
// After the test framework: Xlib's macros (None, Bool, Status) clash with its names.
#include <GL/gl.h>
#include <SDL2/SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

using namespace platform;

namespace {

constexpr int kScreenWidth = PrivateDisplay::kWidth;
constexpr int kScreenHeight = PrivateDisplay::kHeight;

// Where the X server has the window, whatever SDL believes.
SDL_Rect ServerGeometry(SDL_Window* window)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    SDL_Rect rect{-1, -1, -1, -1};
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return rect;
    XWindowAttributes attributes;
    ::Window child;
    if (XGetWindowAttributes(info.info.x11.display, info.info.x11.window, &attributes) &&
        XTranslateCoordinates(info.info.x11.display, info.info.x11.window, attributes.root, 0, 0, &rect.x, &rect.y,
                              &child))
    {
        rect.w = attributes.width;
        rect.h = attributes.height;
    }
    return rect;
}

::Window XWindowOf(SDL_Window* window)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    return SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11 ? info.info.x11.window : 0;
}

Display* XDisplayOf(SDL_Window* window)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    return SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11 ? info.info.x11.display : nullptr;
}

// What xdotool windowclose does: XDestroyWindow from a connection of another client.
void DestroyFromAnotherClient(::Window window)
{
    Display* other = XOpenDisplay(nullptr);
    ASSERT_NE(other, nullptr);
    XDestroyWindow(other, window);
    XCloseDisplay(other);
}

// Polls the window's events, presenting a frame through the context between polls as the game
// does, until it reports a close or five seconds have passed.
bool ReportsClose(platform::Window& window, GlContext& context)
{
    for (int frame = 0; frame < 500; ++frame)
    {
        WindowEvent event;
        while (window.PollEvent(event))
            if (event.type == WindowEventType::Close)
                return true;
        glClear(GL_COLOR_BUFFER_BIT);
        context.SwapBuffers();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

// The tests share one server: SDL's video, once started, stays connected to it until the program ends.
class X11Window : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        display_ = new PrivateDisplay;
        setenv("DISPLAY", display_->Name().c_str(), 1);
        setenv("SDL_VIDEODRIVER", "x11", 1);
    }
    static void TearDownTestSuite()
    {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        delete display_;
        display_ = nullptr;
    }
    void SetUp() override
    {
        if (display_->Name().empty())
            GTEST_SKIP() << "Xvfb could not be started";
    }

private:
    static PrivateDisplay* display_;
};

PrivateDisplay* X11Window::display_ = nullptr;

TEST_F(X11Window, WithoutAWindowManagerTheWindowCoversTheDisplayAndComesBack)
{
    std::string error;
    auto window = CreateWindow("test", WindowMode::Windowed, 320, 240, false, error);
    ASSERT_NE(window, nullptr) << error;
    window->Show();
    SDL_Window* handle = static_cast<SdlWindow*>(window.get())->Handle();

    ASSERT_TRUE(window->SetMode(WindowMode::Widescreen, 0, 0));
    int width = 0, height = 0;
    window->GetClientSize(width, height);
    EXPECT_EQ(width, kScreenWidth);
    EXPECT_EQ(height, kScreenHeight);
    const SDL_Rect covered = ServerGeometry(handle);
    EXPECT_EQ(covered.x, 0);
    EXPECT_EQ(covered.y, 0);
    EXPECT_EQ(covered.w, kScreenWidth) << "the picture would be drawn wider than the window";
    EXPECT_EQ(covered.h, kScreenHeight);

    ASSERT_TRUE(window->SetMode(WindowMode::Windowed, 320, 240));
    window->GetClientSize(width, height);
    EXPECT_EQ(width, 320);
    EXPECT_EQ(height, 240);
    const SDL_Rect windowed = ServerGeometry(handle);
    EXPECT_EQ(windowed.w, 320);
    EXPECT_EQ(windowed.h, 240);
}

TEST_F(X11Window, ANewWindowIsBlackBeforeItsFirstFrame)
{
    std::string error;
    auto window = CreateWindow("test", WindowMode::Windowed, 320, 240, false, error);
    ASSERT_NE(window, nullptr) << error;
    window->Show();
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    ASSERT_TRUE(SDL_GetWindowWMInfo(static_cast<SdlWindow*>(window.get())->Handle(), &info));
    Display* display = info.info.x11.display;
    XSync(display, False);
    XImage* image = XGetImage(display, info.info.x11.window, 0, 0, 320, 240, AllPlanes, ZPixmap);
    ASSERT_NE(image, nullptr);
    int lit = 0;
    for (int y = 0; y < 240; y += 7)
        for (int x = 0; x < 320; x += 7)
            lit += XGetPixel(image, x, y) != 0;
    XDestroyImage(image);
    EXPECT_EQ(lit, 0) << "the window shows the white root beneath it";
}

// The context comes through SDL's OpenGL, with the depth and stencil asked for, also with the
// plain start.
TEST_F(X11Window, TheWindowsContextDrawsAndSwapsIntoIt)
{
    for (const bool plain : {false, true})
        for (const bool depthStencil : {false, true})
        {
            SCOPED_TRACE(plain ? "the plain start" : "the start");
            if (plain)
                setenv(startup::kPlainStartVariable, "1", 1);
            std::string error;
            auto window = CreateWindow("test", WindowMode::Windowed, 320, 240, depthStencil, error);
            ASSERT_NE(window, nullptr) << error;
            window->Show();
            auto* sdl = static_cast<SdlWindow*>(window.get());
            EXPECT_TRUE(SDL_GetWindowFlags(sdl->Handle()) & SDL_WINDOW_OPENGL);
            std::unique_ptr<GlContext> context = sdl->CreateGlContext(error);
            ASSERT_NE(context, nullptr) << error;
            EXPECT_EQ(sdl->Way(), OpenGlWay::Sdl);
            GLint depthBits = -1, stencilBits = -1;
            glGetIntegerv(GL_DEPTH_BITS, &depthBits);
            glGetIntegerv(GL_STENCIL_BITS, &stencilBits);
            EXPECT_EQ(depthBits, depthStencil ? 24 : 0);
            EXPECT_EQ(stencilBits, depthStencil ? 8 : 0);
            EXPECT_EQ(DrawRedAndReadBack(*sdl, *context), 0xFF0000u) << "depth and stencil " << depthStencil;
            unsetenv(startup::kPlainStartVariable);
        }
}

// The requests that still name a window another client destroyed fail with X errors (SDL's handling
// of the events queued for it, the frames presented through its context, its own destruction), and
// Xlib's own handler would end the program at the first. The program goes on, the window reports
// a close, and destroying it ends, though no unmap ever comes for it.
TEST_F(X11Window, AWindowThatAnotherClientDestroysReportsAClose)
{
    const struct
    {
        const char* why;
        bool shown;
        bool plain;
        // A ConfigureNotify waits in SDL's queue as the window goes: SDL asks about the window's
        // parent in vain, and then uses the parent the failed answer did not set.
        bool resized;
    } cases[] = {
        {"shown", true, false, false},
        {"resized as it goes", true, false, true},
        {"never shown", false, false, false},
        {"shown, with the plain start", true, true, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.why);
        if (c.plain)
            setenv(startup::kPlainStartVariable, "1", 1);
        std::string error;
        auto window = CreateWindow("test", WindowMode::Windowed, 320, 240, false, error);
        ASSERT_NE(window, nullptr) << error;
        auto* sdl = static_cast<SdlWindow*>(window.get());
        EXPECT_EQ(sdl->Way(), OpenGlWay::Sdl);
        if (c.shown)
            window->Show();
        std::unique_ptr<GlContext> context = sdl->CreateGlContext(error);
        ASSERT_NE(context, nullptr) << error;
        if (c.shown)
        {
            EXPECT_EQ(DrawRedAndReadBack(*sdl, *context), 0xFF0000u);
        }
        if (c.resized)
        {
            ASSERT_TRUE(window->SetMode(WindowMode::Windowed, 400, 300));
        }

        DestroyFromAnotherClient(XWindowOf(sdl->Handle()));
        EXPECT_TRUE(ReportsClose(*window, *context));
        context.reset();
        window.reset();
        unsetenv(startup::kPlainStartVariable);
    }
}

// A frame held long (a script's) reads no events: the window is known to be gone before they are,
// from its DestroyNotify waiting on the connection or from the first error that names it, so that
// nothing more is drawn into it; the close is still reported after that.
TEST_F(X11Window, AWindowDestroyedByAnotherClientIsGoneBeforeItsEventsAreRead)
{
    for (const bool plain : {false, true})
    {
        SCOPED_TRACE(plain ? "the plain start" : "the start");
        if (plain)
            setenv(startup::kPlainStartVariable, "1", 1);
        std::string error;
        auto window = CreateWindow("test", WindowMode::Windowed, 320, 240, false, error);
        ASSERT_NE(window, nullptr) << error;
        window->Show();
        auto* sdl = static_cast<SdlWindow*>(window.get());
        std::unique_ptr<GlContext> context = sdl->CreateGlContext(error);
        ASSERT_NE(context, nullptr) << error;
        EXPECT_EQ(DrawRedAndReadBack(*sdl, *context), 0xFF0000u);
        EXPECT_FALSE(sdl->Gone());

        DestroyFromAnotherClient(XWindowOf(sdl->Handle()));
        bool gone = false;
        for (int wait = 0; wait < 500 && !gone; ++wait)
        {
            gone = sdl->Gone();
            if (!gone)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        EXPECT_TRUE(gone);
        EXPECT_TRUE(ReportsClose(*window, *context));
        EXPECT_TRUE(sdl->Gone());
        context.reset();
        window.reset();
        unsetenv(startup::kPlainStartVariable);
    }
}

int otherErrors = 0;
int CountError(Display*, XErrorEvent*)
{
    ++otherErrors;
    return 0;
}

// Counts the X errors that reach the program's own handler while it lives.
struct SCountedErrors
{
    SCountedErrors() : before(XSetErrorHandler(&CountError)) { otherErrors = 0; }
    ~SCountedErrors() { XSetErrorHandler(before); }
    XErrorHandler before;
};

// Only the errors that the window's end explains are kept from the handler the program had.
TEST_F(X11Window, OtherXErrorsStillReachTheHandlerThatWasThere)
{
    const SCountedErrors counted;
    {
        std::string error;
        auto window = CreateWindow("test", WindowMode::Windowed, 320, 240, false, error);
        ASSERT_NE(window, nullptr) << error;
        window->Show();
        std::unique_ptr<GlContext> context = static_cast<SdlWindow*>(window.get())->CreateGlContext(error);
        ASSERT_NE(context, nullptr) << error;
        SDL_Window* handle = static_cast<SdlWindow*>(window.get())->Handle();
        Display* display = XDisplayOf(handle);

        // A window of no client, while the game's window lives.
        XMapWindow(display, 0x3FFFFFF);
        XSync(display, False);
        EXPECT_EQ(otherErrors, 1) << "an error about another window";

        DestroyFromAnotherClient(XWindowOf(handle));
        ASSERT_TRUE(ReportsClose(*window, *context));
        EXPECT_EQ(otherErrors, 1) << "an error that the window's end explains";
        // An atom that does not exist, once the window is gone.
        XGetAtomName(display, 0x7FFFFFF);
        EXPECT_EQ(otherErrors, 2) << "an error of another kind";
    }
    EXPECT_EQ(otherErrors, 2) << "the errors of the window's own destruction";
    EXPECT_EQ(XSetErrorHandler(&CountError), &CountError) << "the handler that was there is back";
}

std::atomic<int> otherConnectionErrors{0};
int CountOtherConnectionError(Display*, XErrorEvent*)
{
    ++otherConnectionErrors;
    return 0;
}

// The program's handler comes and goes with its traps and watches while other threads meet errors
// on connections of their own: every one of theirs reaches the handler that was there, also those
// that come while the handler is being swapped.
TEST_F(X11Window, NoErrorOfAnotherConnectionIsLostWhileTheHandlerComesAndGoes)
{
    const XErrorHandler before = XSetErrorHandler(&CountOtherConnectionError);
    otherConnectionErrors = 0;
    Display* trapped = XOpenDisplay(nullptr);
    ASSERT_NE(trapped, nullptr);
    std::atomic<bool> done{false};
    int made = 0;
    std::thread other([&] {
        Display* display = XOpenDisplay(nullptr);
        if (display == nullptr)
            return;
        // An atom that does not exist: one error each, answered before the next.
        for (; !done; ++made)
        {
            char* name = XGetAtomName(display, 0x7FFFFFF);
            if (name != nullptr)
                XFree(name);
        }
        XCloseDisplay(display);
    });
    for (int round = 0; round < 20000; ++round)
    {
        const x11::ErrorTrap trap(trapped);
    }
    done = true;
    other.join();
    XCloseDisplay(trapped);
    XSetErrorHandler(before);
    EXPECT_GT(made, 0);
    EXPECT_EQ(otherConnectionErrors.load(), made);
}

// Where the window goes as the program ends, SDL has not seen its unmap: it believes the window
// shown, so it hides it first as it destroys it, asking the server in vain whether it is mapped.
TEST_F(X11Window, AWindowDestroyedByAnotherClientAsTheProgramEndsIsDestroyedToo)
{
    std::string error;
    auto window = CreateWindow("test", WindowMode::Windowed, 320, 240, false, error);
    ASSERT_NE(window, nullptr) << error;
    window->Show();
    auto* sdl = static_cast<SdlWindow*>(window.get());
    std::unique_ptr<GlContext> context = sdl->CreateGlContext(error);
    ASSERT_NE(context, nullptr) << error;
    EXPECT_EQ(DrawRedAndReadBack(*sdl, *context), 0xFF0000u);
    DestroyFromAnotherClient(XWindowOf(sdl->Handle()));
    context.reset();
    window.reset();
}

// What a window manager sends when the player closes the window: WM_DELETE_WINDOW.
void SendDeleteWindow(::Window window)
{
    Display* other = XOpenDisplay(nullptr);
    ASSERT_NE(other, nullptr);
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.format = 32;
    event.xclient.message_type = XInternAtom(other, "WM_PROTOCOLS", False);
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(other, "WM_DELETE_WINDOW", False));
    XSendEvent(other, window, False, NoEventMask, &event);
    XCloseDisplay(other);
}

// F4 pressed with Alt held.
void SendAltF4(::Window window)
{
    Display* other = XOpenDisplay(nullptr);
    ASSERT_NE(other, nullptr);
    XEvent event{};
    event.xkey.type = KeyPress;
    event.xkey.window = window;
    event.xkey.root = DefaultRootWindow(other);
    event.xkey.keycode = XKeysymToKeycode(other, XK_F4);
    event.xkey.state = Mod1Mask;
    event.xkey.same_screen = True;
    XSendEvent(other, window, False, KeyPressMask, &event);
    XCloseDisplay(other);
}

// While a script runs, the frame loop reads no events; a close sent meanwhile is seen among them,
// and stays there for the loop to read.
TEST_F(X11Window, ACloseAmongTheEventsNotYetReadIsSeenAndLeftForTheLoop)
{
    const struct
    {
        const char* why;
        void (*send)(::Window);
        bool readAsClose;  // Alt+F4 is the game's close command, read as a key
    } cases[] = {
        {"the window manager's close", &SendDeleteWindow, true},
        {"Alt+F4", &SendAltF4, false},
        {"destroyed by another client", &DestroyFromAnotherClient, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.why);
        std::string error;
        auto window = CreateWindow("test", WindowMode::Windowed, 320, 240, false, error);
        ASSERT_NE(window, nullptr) << error;
        window->Show();
        auto* sdl = static_cast<SdlWindow*>(window.get());
        std::unique_ptr<GlContext> context = sdl->CreateGlContext(error);
        ASSERT_NE(context, nullptr) << error;
        EXPECT_EQ(DrawRedAndReadBack(*sdl, *context), 0xFF0000u);
        WindowEvent event;
        while (window->PollEvent(event))
        {
        }
        EXPECT_FALSE(CloseWaiting());

        c.send(XWindowOf(sdl->Handle()));
        bool seen = false;
        for (int look = 0; look < 200 && !seen; ++look)
        {
            seen = CloseWaiting();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        EXPECT_TRUE(seen);
        if (c.readAsClose)
        {
            EXPECT_TRUE(ReportsClose(*window, *context));
        }
        context.reset();
        window.reset();
        EXPECT_FALSE(CloseWaiting()) << "without a window";
    }
}

} // namespace
