// The power status from the kernel's power-supply class in sysfs.
#include "platform/power/PowerStatus.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <vector>

namespace platform {
namespace {

// The first line of a sysfs attribute, empty when it is missing.
std::string ReadAttribute(const std::filesystem::path& supply, const char* name)
{
    std::ifstream in(supply / name);
    std::string line;
    std::getline(in, line);
    return line;
}

} // namespace

std::optional<SPowerStatus> ReadPowerStatus(const std::string& root)
{
    std::error_code error;
    std::vector<std::filesystem::path> supplies;
    for (const auto& entry : std::filesystem::directory_iterator(root, error))
        supplies.push_back(entry.path());
    if (error || supplies.empty())
        return std::nullopt;
    // The first battery by name (BAT0 before BAT1) is the one reported.
    std::sort(supplies.begin(), supplies.end());

    SPowerStatus status;
    for (const auto& supply : supplies)
    {
        if (ReadAttribute(supply, "scope") == "Device")
            continue;
        std::string type = ReadAttribute(supply, "type");
        if (type == "Mains" || type == "USB")
        {
            if (ReadAttribute(supply, "online") == "1")
                status.onMains = true;
        }
        else if (type == "Battery" && !status.hasBattery)
        {
            if (ReadAttribute(supply, "present") == "0")
                continue;
            status.hasBattery = true;
            std::string capacity = ReadAttribute(supply, "capacity");
            try
            {
                int percent = std::stoi(capacity);
                if (percent >= 0 && percent <= 100)
                    status.batteryPercent = percent;
            }
            catch (const std::exception&)
            {
                // A battery that does not report its charge keeps -1.
            }
        }
    }
    return status;
}

} // namespace platform
