// Growing, point tests and overlap of orbRect.
#include "engine/orbRect.h"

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
