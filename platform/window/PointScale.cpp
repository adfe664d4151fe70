// Points to pixels and back, rounding towards the top left.
#include "platform/window/PointScale.h"

#include <cstdint>

namespace platform {
namespace {

// value x to / from, rounded down (also below zero: a captured mouse left of the window).
int Scale(int value, int to, int from)
{
    if (to <= 0 || from <= 0 || to == from)
        return value;
    const std::int64_t product = static_cast<std::int64_t>(value) * to;
    std::int64_t quotient = product / from;
    if (product % from != 0 && product < 0)
        --quotient;
    return static_cast<int>(quotient);
}

} // namespace

int PointsToPixels(int points, int windowPoints, int drawablePixels)
{
    return Scale(points, drawablePixels, windowPoints);
}

int PixelsToPoints(int pixels, int windowPoints, int drawablePixels)
{
    return Scale(pixels, windowPoints, drawablePixels);
}

} // namespace platform
