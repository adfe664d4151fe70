// Display modes, clipboard and message boxes through SDL; opening documents
// through xdg-open.
#include "platform/window/Desktop.h"

#include "platform/system/Process.h"
#include "platform/system/TerminationSignals.h"
#include "platform/window/MessageBoxSignals.h"
#include "platform/window/SdlWindow.h"
#include "platform/window/Window.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace platform {
namespace {

bool MessageBoxesSuppressed()
{
    // A program ending on a signal has nobody in front of it to close a box, and one that lost
    // its display nowhere to show it.
    if (std::getenv("NO_MESSAGE_BOXES") != nullptr || TerminationRequested() || DisplayLost())
        return true;
    const char* driver = SDL_WasInit(SDL_INIT_VIDEO) ? SDL_GetCurrentVideoDriver() : std::getenv("SDL_VIDEODRIVER");
    return driver != nullptr && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
}

} // namespace

std::string WhyNoWindowOpens()
{
    const SdlVideo video;
    return video.Problem();
}

std::vector<DisplayMode> ListDisplayModes()
{
    std::vector<DisplayMode> modes;
    SdlVideo video;
    if (!video.Ok())
        return modes;
    const int count = SDL_GetNumDisplayModes(0);
    for (int i = 0; i < count; ++i)
    {
        SDL_DisplayMode sdl;
        // Displays without modes of their own (offscreen) list one of size 0.
        if (SDL_GetDisplayMode(0, i, &sdl) != 0 || sdl.w <= 0 || sdl.h <= 0)
            continue;
        const DisplayMode mode{sdl.w, sdl.h, static_cast<int>(SDL_BITSPERPIXEL(sdl.format)), sdl.refresh_rate};
        // SDL lists a size once per refresh rate; the engine asks by size and depth.
        const bool known = std::any_of(modes.begin(), modes.end(), [&](const DisplayMode& m) {
            return m.width == mode.width && m.height == mode.height && m.bitsPerPixel == mode.bitsPerPixel;
        });
        if (!known)
            modes.push_back(mode);
    }
    DisplayMode desktop;
    if (modes.empty() && GetDesktopMode(desktop))
        modes.push_back(desktop);
    return modes;
}

bool GetDesktopMode(DisplayMode& mode)
{
    SdlVideo video;
    SDL_DisplayMode sdl;
    if (!video.Ok() || SDL_GetDesktopDisplayMode(0, &sdl) != 0)
        return false;
    mode = DisplayMode{sdl.w, sdl.h, static_cast<int>(SDL_BITSPERPIXEL(sdl.format)), sdl.refresh_rate};
    return true;
}

bool GetUsableArea(int& width, int& height)
{
    SdlVideo video;
    SDL_Rect usable;
    if (!video.Ok() || SDL_GetDisplayUsableBounds(0, &usable) != 0)
        return false;
    width = usable.w;
    height = usable.h;
    return true;
}

std::string GetClipboardText()
{
    SdlVideo video;
    if (!video.Ok() || !SDL_HasClipboardText())
        return std::string();
    char* text = SDL_GetClipboardText();
    std::string result = text ? text : "";
    SDL_free(text);
    return result;
}

void ShowMessageBox(Window* owner, const std::string& caption, const std::string& text,
                    const std::function<void(const std::string&)>& log)
{
    if (!MessageBoxesSuppressed())
    {
        const TerminationEndsBox whileShown;
        auto* sdl = dynamic_cast<SdlWindow*>(owner);
        if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_WARNING, caption.c_str(), text.c_str(),
                                     sdl ? sdl->Handle() : nullptr) == 0)
            return;
    }
    if (log)
        log("Message box \"" + caption + "\": " + text);
}

bool OpenWithDesktop(const std::string& target)
{
    return StartProgram({"xdg-open", target});
}

} // namespace platform
