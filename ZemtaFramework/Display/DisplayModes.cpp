// Choosing the full-screen size that fits the monitor, and asking about modes and the aspect.
#include "ZemtaFramework/Display/DisplayModes.h"

#include <algorithm>
#include <cmath>

namespace {

// Wider than this counts as a wide screen; 4:3 (1.333) does not.
constexpr double wideAspect = 1.34;

// One display mode weighed against the request.
struct SModeCandidate
{
    float width = 0;
    float height = 0;
    bool preferAspect = false;
    float requestedAspect = 0;
    float monitorAspect = 0;
    float requestedWidth = 0;
    float requestedHeight = 0;

    float AspectError() const
    {
        return height == 0 ? monitorAspect : std::fabs(monitorAspect - width / height);
    }

    // A request narrower than the monitor is matched by height. A wider one by width, signed,
    // so that the widest mode scores lowest.
    float SizeError() const
    {
        if (requestedAspect >= monitorAspect)
            return requestedWidth - width;
        return std::fabs(requestedHeight - height);
    }

    bool IsBetterThan(const SModeCandidate& other) const
    {
        const float aspect = AspectError(), otherAspect = other.AspectError();
        const float size = SizeError(), otherSize = other.SizeError();
        if (preferAspect)
            return aspect < otherAspect || (aspect == otherAspect && size < otherSize);
        return size < otherSize || (size == otherSize && aspect < otherAspect);
    }
};

bool IsWide(float width, float height)
{
    return width / height > wideAspect;
}

} // namespace

SMonitorInfo QueryMonitorInfo()
{
    SMonitorInfo monitor;
    monitor.modes = platform::ListDisplayModes();
    if (!platform::GetDesktopMode(monitor.desktop))
        monitor.desktop = {};
    monitor.hasNativeSize = platform::MonitorNativeSize(monitor.nativeSize);
    return monitor;
}

bool GetMonitorPhysicalSize(int& width, int& height)
{
    platform::DisplayMode size;
    const bool known = platform::MonitorNativeSize(size);
    width = known ? size.width : 0;
    height = known ? size.height : 0;
    return known;
}

void GetLargestDisplayMode(int& longSide, int& shortSide)
{
    GetLargestDisplayMode(QueryMonitorInfo(), longSide, shortSide);
}

void GetLargestDisplayMode(const SMonitorInfo& monitor, int& longSide, int& shortSide)
{
    longSide = 0;
    shortSide = 0;
    for (const platform::DisplayMode& mode : monitor.modes) {
        if (mode.width > longSide || mode.height > shortSide) {
            longSide = std::max(mode.width, mode.height);
            shortSide = std::min(mode.width, mode.height);
        }
    }
}

float GetMonitorAspect()
{
    return GetMonitorAspect(QueryMonitorInfo());
}

float GetMonitorAspect(const SMonitorInfo& monitor)
{
    float first = 0, second = 0;
    if (monitor.hasNativeSize) {
        first = static_cast<float>(monitor.nativeSize.width);
        second = static_cast<float>(monitor.nativeSize.height);
    } else {
        int longSide = 0, shortSide = 0;
        GetLargestDisplayMode(monitor, longSide, shortSide);
        first = static_cast<float>(longSide);
        second = static_cast<float>(shortSide);
    }
    return second == 0 ? 0.0f : first / second;
}

bool IsWideAspect()
{
    return IsWideAspect(QueryMonitorInfo());
}

bool IsWideAspect(const SMonitorInfo& monitor)
{
    return GetMonitorAspect(monitor) > wideAspect;
}

void ChooseDisplayMode(float requestedWidth, float requestedHeight, float& width, float& height,
                       bool preferAspect)
{
    ChooseDisplayMode(QueryMonitorInfo(), requestedWidth, requestedHeight, width, height, preferAspect);
}

void ChooseDisplayMode(const SMonitorInfo& monitor, float requestedWidth, float requestedHeight,
                       float& width, float& height, bool preferAspect)
{
    // Callers use the outputs as the device size without checking, so every way out writes
    // them; with nothing to choose from, the logical size is the honest answer.
    width = requestedWidth;
    height = requestedHeight;

    float monitorAspect = GetMonitorAspect(monitor);
    if (monitorAspect < 0.00001f)
        return;
    const float desktopWidth = static_cast<float>(monitor.desktop.width);
    const float desktopHeight = static_cast<float>(monitor.desktop.height);
    if (desktopHeight > desktopWidth)
        monitorAspect = 1.0f / monitorAspect;

    SModeCandidate best;
    best.preferAspect = preferAspect;
    best.requestedAspect = requestedWidth / requestedHeight;
    best.monitorAspect = monitorAspect;
    best.requestedWidth = requestedWidth;
    best.requestedHeight = requestedHeight;
    for (const platform::DisplayMode& mode : monitor.modes) {
        SModeCandidate candidate = best;
        candidate.width = static_cast<float>(mode.width);
        candidate.height = static_cast<float>(mode.height);
        if (candidate.IsBetterThan(best))
            best = candidate;
    }
    if (best.width <= 0 || best.height <= 0)
        return;
    width = best.width;
    height = best.height;

    // A mode larger than the desktop of the same kind (wide or not) gains nothing but a
    // heavier back buffer.
    if (desktopWidth > 0 && desktopHeight > 0
        && IsWide(width, height) == IsWide(desktopWidth, desktopHeight)
        && width * height > desktopWidth * desktopHeight) {
        width = desktopWidth;
        height = desktopHeight;
    }
}

bool IsDisplayModeAvailable(int width, int height)
{
    return IsDisplayModeAvailable(QueryMonitorInfo(), width, height);
}

bool IsDisplayModeAvailable(const SMonitorInfo& monitor, int width, int height)
{
    for (const platform::DisplayMode& mode : monitor.modes)
        if (mode.width == width && mode.height == height)
            return true;
    return false;
}
