// Looking through an X window's unread events for a close, taking none of them.
#include "platform/window/X11CloseWaiting.h"

#include <SDL2/SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>

namespace platform::x11 {

namespace {

struct SLookFor
{
    Window window;
    Atom protocols;
    Atom deleteWindow;
    KeyCode f4;
    bool found;
};

// Xlib's predicate, called with the display locked for each queued event: it only looks, and
// answers False so that the event stays.
Bool NoteClose(Display*, XEvent* event, XPointer argument)
{
    auto* look = reinterpret_cast<SLookFor*>(argument);
    switch (event->type)
    {
    case ClientMessage:
        look->found |= event->xclient.window == look->window && event->xclient.message_type == look->protocols &&
                       static_cast<Atom>(event->xclient.data.l[0]) == look->deleteWindow;
        break;
    case DestroyNotify:
        look->found |= event->xdestroywindow.window == look->window;
        break;
    case KeyPress:
        look->found |= event->xkey.keycode == look->f4 && (event->xkey.state & Mod1Mask) != 0;
        break;
    default:
        break;
    }
    return False;
}

} // namespace

bool CloseWaiting(SDL_Window* window)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return false;
    Display* display = info.info.x11.display;
    if (XEventsQueued(display, QueuedAfterReading) == 0)
        return false;
    SLookFor look{info.info.x11.window, XInternAtom(display, "WM_PROTOCOLS", True),
                  XInternAtom(display, "WM_DELETE_WINDOW", True), XKeysymToKeycode(display, XK_F4), false};
    XEvent event;
    XCheckIfEvent(display, &event, &NoteClose, reinterpret_cast<XPointer>(&look));
    return look.found;
}

} // namespace platform::x11
