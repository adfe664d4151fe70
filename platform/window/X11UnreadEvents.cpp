// Xlib's look through a connection's queue, with a predicate that takes nothing.
#include "platform/window/X11UnreadEvents.h"

namespace platform::x11 {
namespace {

// Xlib's predicate, called for each queued event: it only looks, and answers False so that the
// event stays.
Bool Look(Display*, XEvent* event, XPointer look)
{
    (*reinterpret_cast<const std::function<void(const XEvent&)>*>(look))(*event);
    return False;
}

} // namespace

void LookAtUnreadEvents(Display* display, const std::function<void(const XEvent&)>& look)
{
    XEvent unused;
    auto* argument = const_cast<std::function<void(const XEvent&)>*>(&look);
    XCheckIfEvent(display, &unused, &Look, reinterpret_cast<XPointer>(argument));
}

} // namespace platform::x11
