// The scale, offsets and margins of the picture on the back buffer, and rectangles cut to the
// visible area.
#include "engine/ScreenMapping.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// A clip rectangle far off the screen, scaled onto a large back buffer, can pass what an int
// holds, where the conversion is undefined: it is taken as the nearer end of the range, which is
// off every screen too.
int Trunc(float value)
{
    if (std::isnan(value))
        return 0;
    const double limited = std::clamp<double>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    return static_cast<int>(std::trunc(limited));
}

// Cuts the span [start, start + length) to [low, low + size); an empty
// result keeps its start inside the range. Summed wider than an int, as any
// int may come.
void Cut(int& start, int& length, int low, int size)
{
    long long from = start, span = length;
    const long long end = static_cast<long long>(low) + size;
    if (from < low)
    {
        span -= low - from;
        from = low;
    }
    if (from > end)
    {
        span = 0;
        from = end;
    }
    if (from + span > end)
        span = end - from;
    start = static_cast<int>(from);
    length = static_cast<int>(std::max(span, 0LL));
}

} // namespace

SScreenMapping SScreenMapping::Make(bool widescreenFullScreen, int screenWidth, int screenHeight, int backWidth,
                                    int backHeight, int safeWidth, int safeHeight)
{
    SScreenMapping mapping;
    mapping.screenWidth = screenWidth;
    mapping.screenHeight = screenHeight;
    // A window shrunk to nothing (minimised) keeps the picture where it was last seen.
    if (screenWidth <= 0 || screenHeight <= 0 || backWidth <= 0 || backHeight <= 0)
        return mapping;
    float s = std::min(static_cast<float>(backWidth) / screenWidth, static_cast<float>(backHeight) / screenHeight);
    mapping.scale = s;
    mapping.offsetX = Trunc((backWidth - s * screenWidth) * 0.5f);
    mapping.offsetY = Trunc((backHeight - s * screenHeight) * -0.5f);
    if (!widescreenFullScreen)
        safeWidth = screenWidth, safeHeight = screenHeight;
    // A safe size above the screen size lets the picture reach into the bars, never past the back buffer.
    mapping.marginX = std::max(Trunc(s * (screenWidth - safeWidth) * 0.5f), -mapping.offsetX);
    mapping.marginY = std::max(Trunc(s * (screenHeight - safeHeight) * 0.5f), mapping.offsetY);
    return mapping;
}

void SScreenMapping::ToVirtual(float& x, float& y) const
{
    x = (x - offsetX) / scale;
    y = (y + offsetY) / scale;
}

void SScreenMapping::ToScreen(float& x, float& y) const
{
    x = offsetX + x * scale;
    y = scale * y - offsetY;
}

platform::graphics::Rect SScreenMapping::VisibleArea() const
{
    return {marginX + offsetX, marginY - offsetY, Trunc(scale * screenWidth - 2 * marginX),
            Trunc(scale * screenHeight - 2 * marginY)};
}

platform::graphics::Rect SScreenMapping::ClipRect(int x, int y, int width, int height) const
{
    if (width == 0)
    {
        x = Trunc(marginX / scale);
        y = Trunc(marginY / scale);
        width = Trunc(screenWidth - 2 * marginX / scale);
        height = Trunc(screenHeight - 2 * marginY / scale);
    }
    platform::graphics::Rect clip{Trunc(scale * x + offsetX), Trunc(scale * y - offsetY), Trunc(scale * width),
                                  Trunc(scale * height)};
    platform::graphics::Rect visible = VisibleArea();
    Cut(clip.x, clip.width, visible.x, visible.width);
    Cut(clip.y, clip.height, visible.y, visible.height);
    return clip;
}

void SScreenMapping::ClampToVisible(float& x, float& y) const
{
    int left = Trunc(marginX / scale);
    int top = Trunc(marginY / scale);
    x = std::max(x, static_cast<float>(left));
    y = std::max(y, static_cast<float>(top));
    if (x >= screenWidth - left)
        x = static_cast<float>(screenWidth - left - 1);
    if (y >= screenHeight - top)
        y = static_cast<float>(screenHeight - top - 1);
}

platform::graphics::Rect TargetClipRect(int x, int y, int width, int height, int targetWidth, int targetHeight)
{
    if (width == 0)
        return {0, 0, targetWidth, targetHeight};
    platform::graphics::Rect clip{x, y, width, height};
    Cut(clip.x, clip.width, 0, targetWidth);
    Cut(clip.y, clip.height, 0, targetHeight);
    return clip;
}
