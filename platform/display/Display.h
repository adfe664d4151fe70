// The connected monitor's native resolution. The display modes and the desktop mode come from
// the window layer (platform/window/Desktop.h).
#pragma once

#include "platform/window/Desktop.h"

namespace platform {

// The native resolution of the connected monitor: the preferred timing of its EDID.
// False when no monitor gives a valid EDID.
bool MonitorNativeSize(DisplayMode& size);

} // namespace platform
