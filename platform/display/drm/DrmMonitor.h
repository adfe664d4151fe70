// The native resolution of a connected monitor, from the EDID files of the kernel's DRM connectors.
#pragma once

#include "platform/display/Display.h"

#include <string>

namespace platform {

// Looks through the connector folders below drmFolder (normally /sys/class/drm), in name
// order, for the first one whose status is "connected" and whose EDID is valid.
bool NativeSizeFromDrm(const std::string& drmFolder, DisplayMode& size);

} // namespace platform
