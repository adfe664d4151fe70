// The native resolution of a connected monitor, from the EDID files of the kernel's DRM connectors.
#include "platform/display/drm/DrmMonitor.h"

#include "platform/display/Edid.h"
#include "platform/files/Files.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

namespace platform {

bool NativeSizeFromDrm(const std::string& drmFolder, DisplayMode& size)
{
    std::vector<std::string> connectors;
    std::error_code error;
    // The error_code overloads do not throw. A missing or unreadable folder sets error and ends
    // the loop with no entries, which gives false.
    for (std::filesystem::directory_iterator it(drmFolder, error), end; !error && it != end; it.increment(error))
        connectors.push_back(it->path().string());
    // Name order makes the choice independent of the directory listing: card0-DP-2 is asked before
    // card0-HDMI-A-1.
    std::sort(connectors.begin(), connectors.end());

    for (const std::string& connector : connectors) {
        std::string status;
        // Only the first nine characters are compared, so "connected\n" passes and "disconnected"
        // fails. A folder with no status file, such as the card's own, is skipped.
        if (!ReadWholeFile(connector + "/status", status, ReadLimit::SystemFile) || status.compare(0, 9, "connected") != 0)
            continue;
        std::string edid;
        // A connected connector with an empty or invalid EDID does not end the search; the next
        // connector is tried.
        if (ReadWholeFile(connector + "/edid", edid, ReadLimit::SystemFile) && ParseEdidNativeSize(edid, size))
            return true;
    }
    return false;
}

bool MonitorNativeSize(DisplayMode& size)
{
    return NativeSizeFromDrm("/sys/class/drm", size);
}

} // namespace platform
