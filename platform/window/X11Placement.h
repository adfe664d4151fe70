// What SDL leaves undone for a window on an X display.
//
// Full screen on an X display that no window manager runs on. A request for
// full screen goes to the window manager; with none there SDL waits a tenth of
// a second for an answer that never comes before it places the window itself.
// Without a window manager a window has no frame, so one that covers the
// display is full screen: LacksWindowManager and Place place it so at once.
#pragma once

#include <SDL2/SDL.h>

namespace platform::x11 {

// True when the window is on an X display and no window manager says it runs there.
bool LacksWindowManager(SDL_Window* window);

// Moves and sizes the window in one request; SDL knows its new size on return.
void Place(SDL_Window* window, const SDL_Rect& area);

// Paints the shown window black. SDL makes its windows without a background
// (so that a resize does not flash), and until the first frame the window
// would show whatever lay beneath it. The server paints while the program goes
// on; its first drawing into the window's area, slow on some servers, is then
// not part of the first frame's presenting.
void PaintBlack(SDL_Window* window);

} // namespace platform::x11
