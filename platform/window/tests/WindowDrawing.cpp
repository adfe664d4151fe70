// Drawing into a window and reading back what its X server shows.
#include "platform/window/tests/WindowDrawing.h"

#include <GL/gl.h>
#include <SDL2/SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

unsigned long DrawRedAndReadBack(platform::SdlWindow& window, platform::GlContext& context)
{
    // The viewport is the 320 × 240 that the callers create their windows with, which puts (160,
    // 120), the pixel read back, at its middle.
    glViewport(0, 0, 320, 240);
    glClearColor(1, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    context.SwapBuffers();
    // glFinish waits until the clear and swap are done before the server is asked for the pixel.
    glFinish();

    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window.Handle(), &info) || info.subsystem != SDL_SYSWM_X11)
        return ~0ul;
    XSync(info.info.x11.display, False);
    XImage* image = XGetImage(info.info.x11.display, info.info.x11.window, 160, 120, 1, 1, AllPlanes, ZPixmap);
    if (image == nullptr)
        return ~0ul;
    // Masked to 24 bits, so only 0xRRGGBB is left; the ~0ul of a failure can never equal a masked
    // pixel.
    const unsigned long pixel = XGetPixel(image, 0, 0) & 0xFFFFFF;
    XDestroyImage(image);
    return pixel;
}
