// The program's X errors, through one handler: a window's end at the hands of another client of
// its X server, told as an event instead of ending the program through the X errors that follow,
// and a connection's errors counted for a while.
#pragma once

#include <SDL2/SDL.h>

namespace platform::x11 {

// Xlib's own handler ends the process at an X error, and a driver that refuses a request of
// OpenGL's answers with one. While this lives, the errors of this connection's requests are
// counted instead; the errors of other connections go on as they would without it. One trap at a
// time, on the thread that makes windows. `display`: a Display* (kept apart from Xlib's macros).
class ErrorTrap
{
public:
    explicit ErrorTrap(void* display);
    ~ErrorTrap();
    ErrorTrap(const ErrorTrap&) = delete;
    ErrorTrap& operator=(const ErrorTrap&) = delete;

    // Whether a request sent so far failed (waits for the server's answers).
    bool Failed();

private:
    void* display_;
};

// Any client of an X server may destroy any window on it (xdotool windowclose, a session that
// clears up). The requests that still name the window then fail (BadWindow, BadDrawable, GLX's
// BadDrawable) on SDL's connection (its handling of the events queued for the window, the
// window's own destruction, its OpenGL), and Xlib's own handler ends the program at the first of
// them, with status 1 and before the game has saved.
//
// While a watch lives, those errors are dropped: the ones that name the window (a window that is
// gone can fail no other way), and, once one has, those of the same kinds on SDL's connection,
// where SDL goes on with what a failed request left unset. Every other error goes on to the
// handler that was there before. The window's end is told by the server's DestroyNotify, which SDL
// hands on as a system event (turned on while a watch lives). Does nothing for a window that is
// not on X.
class WindowWatch
{
public:
    explicit WindowWatch(SDL_Window* window);
    ~WindowWatch();
    WindowWatch(const WindowWatch&) = delete;
    WindowWatch& operator=(const WindowWatch&) = delete;

    // Whether the event is the system event that says that the window was destroyed.
    bool TellsEnd(const SDL_Event& event);

    // Whether the window is gone: an error has named it, or the server's DestroyNotify for it has
    // come (read from the connection now, and left in SDL's way for TellsEnd). A frame presented
    // to a window that is gone fails in the driver, which then goes on with what its failed
    // requests left (the software renderer corrupts the heap): nothing is presented once it is.
    // The window's thread.
    bool Gone();

    // SDL_DestroyWindow for the watched window, which ends also where the window is gone already.
    void DestroyWindow(SDL_Window* window);

private:
    // SDL's connection (a Display*) and the window's id on it; null and 0 where not on X.
    void* display_ = nullptr;
    unsigned long window_ = 0;
};

} // namespace platform::x11
