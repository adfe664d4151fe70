// Reading the preferred timing out of a monitor's EDID block.
#pragma once

#include "platform/display/Display.h"

#include <string>

namespace platform {

// The active pixels of the first detailed timing, which is the monitor's preferred (native)
// mode. Needs a whole 128-byte base block with the fixed header and a zero checksum; false for
// anything else, and for a first descriptor that is not a timing.
bool ParseEdidNativeSize(const std::string& edid, DisplayMode& size);

} // namespace platform
