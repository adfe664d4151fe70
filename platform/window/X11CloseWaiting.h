// A close of an X window among the events its client has not read yet.
#pragma once

#include <SDL2/SDL.h>

namespace platform::x11 {

// Whether the server has sent the window's client a close of the window: the window manager's
// WM_DELETE_WINDOW, Alt+F4 (the game's close command), or the window's end at the hands of another
// client. What the server sent is read into Xlib's queue and left there for SDL: nothing is taken.
// False for a window that is not on X. The window's thread.
bool CloseWaiting(SDL_Window* window);

} // namespace platform::x11
