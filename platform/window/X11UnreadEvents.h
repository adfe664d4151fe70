// The events an X client has not read yet, looked at without taking them (internal to this folder).
#pragma once

#include <X11/Xlib.h>

#include <functional>

namespace platform::x11 {

// Whether the event is the server's word that the window was destroyed.
inline bool EndsWindow(const XEvent& event, ::Window window)
{
    return event.type == DestroyNotify && event.xdestroywindow.window == window;
}

// Calls `look` for every event in the connection's queue, with what the server has sent meanwhile
// read into it; every event stays there for its reader (SDL). `look` runs with the display locked
// and calls no Xlib.
void LookAtUnreadEvents(Display* display, const std::function<void(const XEvent&)>& look);

} // namespace platform::x11
