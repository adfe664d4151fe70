// Full screen by hand on an X display without a window manager, and the window's first paint.
#include "platform/window/X11Placement.h"

#include <SDL2/SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace platform::x11 {
namespace {

bool X11Info(SDL_Window* window, SDL_SysWMinfo& info)
{
    SDL_VERSION(&info.version);
    return SDL_GetWindowWMInfo(window, &info) == SDL_TRUE && info.subsystem == SDL_SYSWM_X11;
}

} // namespace

bool LacksWindowManager(SDL_Window* window)
{
    SDL_SysWMinfo info;
    if (!X11Info(window, info))
        return false;
    // A window manager that follows the desktop conventions names its own window on the root.
    Display* display = info.info.x11.display;
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == None)
        return true;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const bool named = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW, &type,
                                          &format, &count, &after, &data) == Success &&
                       data != nullptr && count > 0;
    if (data != nullptr)
        XFree(data);
    return !named;
}

void Place(SDL_Window* window, const SDL_Rect& area)
{
    SDL_SysWMinfo info;
    if (!X11Info(window, info))
        return;
    Display* display = info.info.x11.display;
    XMoveResizeWindow(display, info.info.x11.window, area.x, area.y, static_cast<unsigned>(area.w),
                      static_cast<unsigned>(area.h));
    // The server has applied it once the round trip returns; SDL reads the new size from the events.
    XSync(display, False);
    SDL_PumpEvents();
}

void PaintBlack(SDL_Window* window)
{
    SDL_SysWMinfo info;
    if (!X11Info(window, info))
        return;
    Display* display = info.info.x11.display;
    const ::Window drawable = info.info.x11.window;
    // A new graphics context draws with pixel 0: black in the true-colour visuals and the
    // direct-colour ones with SDL's linear ramp that OpenGL windows get; the server clips the
    // rectangle to the window.
    const GC context = XCreateGC(display, drawable, 0, nullptr);
    XFillRectangle(display, drawable, context, 0, 0, 0xFFFF, 0xFFFF);
    XFreeGC(display, context);
    // Sent, not waited for.
    XFlush(display);
}

} // namespace platform::x11
