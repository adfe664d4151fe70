// Looking through an X window's unread events for a close, taking none of them.
#include "platform/window/X11CloseWaiting.h"
#include "platform/window/X11UnreadEvents.h"

#include <SDL2/SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>

namespace platform::x11 {

bool CloseWaiting(SDL_Window* window)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return false;
    Display* display = info.info.x11.display;
    // QueuedAfterReading first reads what the server has sent into Xlib's queue, so a count of
    // zero means there is nothing to walk.
    if (XEventsQueued(display, QueuedAfterReading) == 0)
        return false;
    const ::Window xWindow = info.info.x11.window;
    const Atom protocols = XInternAtom(display, "WM_PROTOCOLS", True);
    const Atom deleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", True);
    // Alt+F4 is matched by keycode with Mod1 set in the state, so other modifiers held alongside
    // do not stop the match.
    const KeyCode f4 = XKeysymToKeycode(display, XK_F4);
    bool found = false;
    LookAtUnreadEvents(display, [&](const XEvent& event) {
        // Once found is true, the remaining events are still passed in but no longer tested.
        found = found || EndsWindow(event, xWindow) ||
                (event.type == ClientMessage && event.xclient.window == xWindow &&
                 event.xclient.message_type == protocols && static_cast<Atom>(event.xclient.data.l[0]) == deleteWindow) ||
                (event.type == KeyPress && event.xkey.keycode == f4 && (event.xkey.state & Mod1Mask) != 0);
    });
    return found;
}

} // namespace platform::x11
