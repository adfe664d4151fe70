// Full screen on an X display where no window manager runs (internal to the
// window): SDL asks the window manager to make the window cover the display
// and, with nobody there to do it, goes on believing that it does.
#pragma once

#include <SDL2/SDL.h>

namespace platform {

// On X with no window manager, moves and sizes the window over the bounds
// itself and waits until the server has done it, so that the window really
// has the size SDL reports, for drawing and for the mouse alike. Elsewhere it
// does nothing: a window manager, or another display system, carries the
// request out.
void CoverBoundsWithoutWindowManager(SDL_Window* window, const SDL_Rect& bounds);

} // namespace platform
