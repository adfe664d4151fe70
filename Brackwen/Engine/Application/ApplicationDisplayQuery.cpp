// CApplication's view of the real display: the desktop's usable area as the work area, and the display modes.
#include "Brackwen/Engine/Application/Application.h"

#include "ZemtaFramework/Display/DisplayModes.h"

namespace Brackwen {

void CApplication::GetWorkArea(int& width, int& height) const
{
    // The usable area, not the whole desktop: a window as large as the desktop would lie partly
    // under the panels, so a game screen that only fits the desktop has to run in full screen.
    if (!platform::GetUsableArea(width, height))
        width = height = 0;
}

bool CApplication::DisplayModeExists(int width, int height) const
{
    return IsDisplayModeAvailable(width, height);
}

} // namespace Brackwen
