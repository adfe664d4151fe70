// The scale, offsets and margins of the picture on the back buffer, and rectangles cut to the
// visible area.
#include "engine/ScreenMapping.h"

#include <algorithm>
#include <cmath>

namespace {

int Trunc(float value)
{
    return static_cast<int>(std::trunc(value));
}

// Cuts the span [start, start + length) to [low, low + size); an empty
// result keeps its start inside the range.
void Cut(int& start, int& length, int low, int size)
{
    if (start < low)
    {
        length -= low - start;
        start = low;
    }
    if (start > low + size)
    {
        length = 0;
        start = low + size;
    }
    if (start + length > low + size)
        length = low + size - start;
    length = std::max(length, 0);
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
