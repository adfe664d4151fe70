// The window on a display server of its own where no window manager runs: a
// full-screen window really covers the display, the windowed size comes back,
// a new window shows black, not what lay beneath it, and its OpenGL context
// draws into it and shows what it drew.
#include "platform/window/SdlWindow.h"
#include "platform/window/tests/PrivateDisplay.h"

#include <gtest/gtest.h>
// After the test framework: Xlib's macros (None, Bool, Status) clash with its names.
#include <GL/gl.h>
#include <SDL2/SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdlib>
#include <string>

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

// The context comes through GLX on a connection of its own; SDL made the window without OpenGL.
TEST_F(X11Window, TheWindowsContextDrawsAndSwapsIntoIt)
{
    for (const bool depthStencil : {false, true})
    {
        std::string error;
        auto window = CreateWindow("test", WindowMode::Windowed, 320, 240, depthStencil, error);
        ASSERT_NE(window, nullptr) << error;
        window->Show();
        auto* sdl = static_cast<SdlWindow*>(window.get());
        EXPECT_FALSE(SDL_GetWindowFlags(sdl->Handle()) & SDL_WINDOW_OPENGL);
        std::unique_ptr<GlContext> context = sdl->CreateGlContext(error);
        ASSERT_NE(context, nullptr) << error;
        GLint depthBits = -1, stencilBits = -1;
        glGetIntegerv(GL_DEPTH_BITS, &depthBits);
        glGetIntegerv(GL_STENCIL_BITS, &stencilBits);
        EXPECT_EQ(depthBits, depthStencil ? 24 : 0);
        EXPECT_EQ(stencilBits, depthStencil ? 8 : 0);
        glViewport(0, 0, 320, 240);
        glClearColor(1, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        context->SwapBuffers();
        glFinish();

        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        ASSERT_TRUE(SDL_GetWindowWMInfo(sdl->Handle(), &info));
        XSync(info.info.x11.display, False);
        XImage* image = XGetImage(info.info.x11.display, info.info.x11.window, 160, 120, 1, 1, AllPlanes, ZPixmap);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(XGetPixel(image, 0, 0) & 0xFFFFFF, 0xFF0000u) << "depth and stencil " << depthStencil;
        XDestroyImage(image);
    }
}

} // namespace
