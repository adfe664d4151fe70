// The primary display's modes and desktop mode, asked from SDL's video subsystem.
#include "platform/display/Display.h"

#include <SDL.h>

namespace platform {
namespace {

constexpr int primaryDisplay = 0;

// Starts the video subsystem for one query when nobody else runs it, and leaves SDL as it was.
class CVideoQuery
{
public:
    CVideoQuery()
    {
        if (SDL_WasInit(SDL_INIT_VIDEO) != 0)
            ready = true;
        else
            ready = startedHere = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    }
    ~CVideoQuery()
    {
        if (startedHere)
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    CVideoQuery(const CVideoQuery&) = delete;
    CVideoQuery& operator=(const CVideoQuery&) = delete;

    bool Ready() const { return ready; }

private:
    bool ready = false;
    bool startedHere = false;
};

bool Desktop(DisplayMode& mode)
{
    SDL_DisplayMode desktop;
    if (SDL_GetDesktopDisplayMode(primaryDisplay, &desktop) != 0 || desktop.w <= 0 || desktop.h <= 0)
        return false;
    mode.width = desktop.w;
    mode.height = desktop.h;
    return true;
}

} // namespace

std::vector<DisplayMode> DisplayModes()
{
    std::vector<DisplayMode> modes;
    CVideoQuery video;
    if (!video.Ready())
        return modes;
    const int count = SDL_GetNumDisplayModes(primaryDisplay);
    for (int i = 0; i < count; ++i) {
        SDL_DisplayMode mode;
        if (SDL_GetDisplayMode(primaryDisplay, i, &mode) == 0 && mode.w > 0 && mode.h > 0)
            modes.push_back({mode.w, mode.h});
    }
    // Some drivers (the offscreen one) list no usable mode; the desktop mode is always one.
    DisplayMode desktop;
    if (modes.empty() && Desktop(desktop))
        modes.push_back(desktop);
    return modes;
}

bool DesktopDisplayMode(DisplayMode& mode)
{
    CVideoQuery video;
    return video.Ready() && Desktop(mode);
}

} // namespace platform
