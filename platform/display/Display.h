// The primary display's modes and desktop mode, and the connected monitor's native resolution.
#pragma once

#include <string>
#include <vector>

namespace platform {

struct DisplayMode
{
    int width = 0;
    int height = 0;
};

// Every mode of the primary display; a size may repeat (other depths or refresh rates).
// Empty when the video system cannot be asked.
std::vector<DisplayMode> DisplayModes();

// The primary display's desktop mode; false when it cannot be asked.
bool DesktopDisplayMode(DisplayMode& mode);

// The native resolution of the connected monitor: the preferred timing of its EDID.
// False when no monitor gives a valid EDID.
bool MonitorNativeSize(DisplayMode& size);

} // namespace platform
