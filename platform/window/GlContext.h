// The OpenGL context a window's drawing device draws with.
#pragma once

namespace platform {

// Current on the thread that made it while it lives (SdlWindow::CreateGlContext).
class GlContext
{
public:
    virtual ~GlContext() = default;
    // Shows the frame drawn into the back buffer.
    virtual void SwapBuffers() = 0;
    // 1: a swap waits for the display's next refresh; 0: it does not. Displays that cannot
    // wait ignore it.
    virtual void SetSwapInterval(int interval) = 0;
};

} // namespace platform
