// The power status, read at start-up and with every frame-rate measurement.
#include "engine/ORB_Impl.h"

#include "engine/PowerState.h"

int PowerStatusCode(const std::optional<platform::SPowerStatus>& status)
{
    if (!status)
        return -2;
    if (status->onMains)
        return -1;
    if (!status->hasBattery)
        return -2;
    return status->batteryPercent >= 0 ? status->batteryPercent : 255;
}

void ORB_Impl::_UpdatePowerStatus()
{
    m_powerStatus = PowerStatusCode(platform::ReadPowerStatus());
}
