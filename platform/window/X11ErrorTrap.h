// X errors of one display connection counted for a while, instead of ending the program.
#pragma once

#include <X11/Xlib.h>

namespace platform::x11 {

// Xlib's own handler ends the process at an X error, and a driver that refuses a request of
// OpenGL's answers with one. While this lives, the errors of this connection's requests are
// counted instead; the errors of other connections go to the handler that was there before. One
// trap at a time, on the thread that makes windows (Xlib's handler is the whole program's).
class ErrorTrap
{
public:
    explicit ErrorTrap(Display* display);
    ~ErrorTrap();
    ErrorTrap(const ErrorTrap&) = delete;
    ErrorTrap& operator=(const ErrorTrap&) = delete;

    // Whether a request sent so far failed (waits for the server's answers).
    bool Failed();

private:
    Display* display_;
    XErrorHandler previous_;
};

} // namespace platform::x11
