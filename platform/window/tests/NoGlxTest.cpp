// The window on an X server without GLX, where SDL's OpenGL cannot start: its context comes through
// EGL and draws into it.
#include "platform/window/SdlWindow.h"
#include "platform/window/tests/PrivateDisplay.h"
#include "platform/window/tests/WindowDrawing.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

using namespace platform;

TEST(X11WithoutGlx, TheWindowDrawsThroughEgl)
{
    // The server is started without the GLX extension, so SDL's OpenGL cannot start and the window
    // has to reach OpenGL through EGL.
    const PrivateDisplay display({"-extension", "GLX"});
    // An empty name means Xvfb could not be started, and the test is skipped rather than failed.
    if (display.Name().empty())
        GTEST_SKIP() << "Xvfb could not be started";
    // SDL reads both variables when its video starts, so they are set before the first
    // CreateWindow.
    setenv("DISPLAY", display.Name().c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    for (const bool depthStencil : {false, true})
    {
        std::string error;
        auto window = CreateWindow("test", WindowMode::Windowed, 320, 240, depthStencil, error);
        ASSERT_NE(window, nullptr) << error;
        auto* sdl = static_cast<SdlWindow*>(window.get());
        EXPECT_EQ(sdl->Way(), OpenGlWay::Egl);
        window->Show();
        // The context is declared after the window, so at the end of each pass it is destroyed
        // first.
        std::unique_ptr<GlContext> context = sdl->CreateGlContext(error);
        ASSERT_NE(context, nullptr) << error;
        EXPECT_EQ(DrawRedAndReadBack(*sdl, *context), 0xFF0000u) << "depth and stencil " << depthStencil;
    }
    // Video is shut down while `display` still lives; its server ends only when the test's scope
    // closes.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}
