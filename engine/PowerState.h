// The power status as the engine reports it in ORB_POWERSTATUS.
#pragma once

#include "platform/power/PowerStatus.h"

// -1 on mains power; -2 when it cannot be read or there is no battery; else
// the battery's charge in percent, 255 when the battery does not say.
int PowerStatusCode(const std::optional<platform::SPowerStatus>& status);
