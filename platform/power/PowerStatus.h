// Whether the machine runs on mains power and how full its battery is.
#pragma once

#include <optional>
#include <string>

namespace platform {

struct SPowerStatus
{
    bool onMains = false;     // a mains or USB adapter reports that it is online
    bool hasBattery = false;  // a system battery is present
    int batteryPercent = -1;  // its charge, 0..100; -1 when it does not say
};

// Reads the power supplies the kernel lists under `root`. Empty when the
// folder lists none (a desktop, a container) or cannot be read. Batteries of
// peripherals (a wireless mouse) do not count.
std::optional<SPowerStatus> ReadPowerStatus(const std::string& root = "/sys/class/power_supply");

} // namespace platform
