// CApplication's view of the real display: the desktop as the work area and the display modes.
#include "Brackwen/Engine/Application/Application.h"

#include "ZemtaFramework/Display/DisplayModes.h"

namespace Brackwen {

void CApplication::GetWorkArea(int& width, int& height) const
{
    // The desktop's size stands for the work area: the display layer cannot tell what the
    // window manager's panels and the window's frame take from it.
    platform::DisplayMode desktop;
    if (!platform::GetDesktopMode(desktop))
        desktop = platform::DisplayMode();
    width = desktop.width;
    height = desktop.height;
}

bool CApplication::DisplayModeExists(int width, int height) const
{
    return IsDisplayModeAvailable(width, height);
}

} // namespace Brackwen
