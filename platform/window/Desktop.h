// The desktop around the window: display modes, the clipboard, message
// boxes, and opening documents and web addresses with the user's programs.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace platform {

class Window;

struct DisplayMode
{
    int width = 0;
    int height = 0;
    int bitsPerPixel = 0;
    int refreshRate = 0; // Hz, 0 when unknown
};

// Why no window can open where the program runs (no display it can reach, or one SDL cannot
// start on); empty when one can. A program that would only draw where nobody sees it (SDL's
// offscreen or dummy driver, not asked for by SDL_VIDEODRIVER) has no display.
std::string WhyNoWindowOpens();

// The modes of the primary display, each size and depth once, largest first;
// just the desktop mode for a display that has no list of its own.
std::vector<DisplayMode> ListDisplayModes();
// The primary display's current mode; false when there is no display.
bool GetDesktopMode(DisplayMode& mode);
// The room a maximized window has on the primary display: the desktop without the panels and
// docks that the window manager keeps for itself. False when there is no display.
bool GetUsableArea(int& width, int& height);

// The clipboard's text (UTF-8); empty when it holds none.
std::string GetClipboardText();

// Shows a message box with one button and returns when it is closed. Where
// nobody could close it (SDL_VIDEODRIVER offscreen or dummy, the variable
// NO_MESSAGE_BOXES set, no display at all, or a signal asked the program to
// end) the text goes to log instead.
// owner may be null.
void ShowMessageBox(Window* owner, const std::string& caption, const std::string& text,
                    const std::function<void(const std::string&)>& log);

// Opens a web address or a file with the user's preferred program
// (xdg-open, started without a shell, so the text is never interpreted).
// True when the opener was started.
bool OpenWithDesktop(const std::string& target);

} // namespace platform
