// Counting one connection's X errors while a trap lives.
#include "platform/window/X11ErrorTrap.h"

namespace platform::x11 {
namespace {

// Xlib calls the handler with no word of whose trap it is.
Display* trapped = nullptr;
int errors = 0;
XErrorHandler outside = nullptr;

int Handle(Display* display, XErrorEvent* event)
{
    if (display == trapped)
    {
        ++errors;
        return 0;
    }
    return outside != nullptr ? outside(display, event) : 0;
}

} // namespace

ErrorTrap::ErrorTrap(Display* display) : display_(display)
{
    // The errors of earlier requests still go where they went.
    XSync(display_, False);
    trapped = display_;
    errors = 0;
    previous_ = XSetErrorHandler(&Handle);
    outside = previous_;
}

ErrorTrap::~ErrorTrap()
{
    XSync(display_, False);
    XSetErrorHandler(previous_);
    trapped = nullptr;
    outside = nullptr;
}

bool ErrorTrap::Failed()
{
    XSync(display_, False);
    return errors > 0;
}

} // namespace platform::x11
