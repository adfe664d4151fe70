// Growing, point tests and overlap of orbRect, and clip rectangles in whole pixels.
#include "engine/orbRect.h"

#include <algorithm>
#include <cmath>

void orbRect::Encapsulate(float x, float y)
{
    if (bClean)
    {
        x1 = x2 = x;
        y1 = y2 = y;
        bClean = false;
        return;
    }
    x1 = std::min(x1, x);
    x2 = std::max(x2, x);
    y1 = std::min(y1, y);
    y2 = std::max(y2, y);
}

bool orbRect::TestPoint(float x, float y) const
{
    return x >= x1 && x < x2 && y >= y1 && y < y2;
}

bool orbRect::Intersect(const orbRect& other) const
{
    // Centres closer than the sum of the half sizes, compared doubled.
    return std::fabs(x1 + x2 - other.x1 - other.x2) < (x2 - x1) + (other.x2 - other.x1)
        && std::fabs(y1 + y2 - other.y1 - other.y2) < (y2 - y1) + (other.y2 - other.y1);
}

namespace {

constexpr double kFarthestEdge = 1 << 29;

// One side: its start and length in whole pixels; a length of -1 when it holds nothing.
void ClipSpan(float start, float length, int& pixelStart, int& pixelLength)
{
    const double end = static_cast<double>(start) + static_cast<double>(length);
    pixelStart = 0;
    pixelLength = -1;
    if (std::isnan(end))
        return;
    if (std::fabs(start) <= kFarthestEdge && std::fabs(end) <= kFarthestEdge)
    {
        pixelStart = static_cast<int>(start);
        pixelLength = static_cast<int>(length);
        return;
    }
    const double first = std::clamp<double>(start, -kFarthestEdge, kFarthestEdge);
    const double last = std::clamp(end, -kFarthestEdge, kFarthestEdge);
    // Cut to the farthest edges, a side may keep no pixel, which a length of 0 would turn into
    // the whole screen.
    if (static_cast<int>(last - first) > 0)
    {
        pixelStart = static_cast<int>(first);
        pixelLength = static_cast<int>(last - first);
    }
}

} // namespace

orbClipPixels ToClipPixels(float x, float y, float width, float height)
{
    orbClipPixels clip;
    ClipSpan(x, width, clip.x, clip.width);
    ClipSpan(y, height, clip.y, clip.height);
    if (clip.width < 0 || clip.height < 0)
        return {0, 0, -1, -1};
    return clip;
}
