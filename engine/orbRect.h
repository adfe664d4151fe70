// The engine's float rectangle: two corners and a clean flag until the first
// point is added; and a clip rectangle in whole pixels.
#pragma once

#include <algorithm>

struct orbRect
{
    float x1 = 0.0f, y1 = 0.0f, x2 = 0.0f, y2 = 0.0f;
    bool bClean = true;

    orbRect() = default;
    orbRect(float left, float top, float right, float bottom) : x1(left), y1(top), x2(right), y2(bottom), bClean(false) {}

    void Clear() { bClean = true; }

    // Grows the rectangle to hold the point; the first point makes it.
    void Encapsulate(float x, float y);
    // Left and top edges inside, right and bottom edges outside.
    bool TestPoint(float x, float y) const;
    // Rectangles that only touch do not intersect.
    bool Intersect(const orbRect& other) const;

    // Sides and corners hold for corners given in any order.
    float Left() const { return std::min(x1, x2); }
    float Right() const { return std::max(x1, x2); }
    float Top() const { return std::min(y1, y2); }
    float Bottom() const { return std::max(y1, y2); }
};

// A clip rectangle as Gfx_SetClipping takes it: whole pixels, where a width of 0 is the whole
// screen and a negative one holds nothing.
struct orbClipPixels
{
    int x = 0, y = 0, width = 0, height = 0;
};

// The rectangle at x, y of that width and height in whole pixels, each number truncated as it
// is (at 10.9 a width of 99.5 clips 99 pixels, not 100). The conversion is defined for any
// floats: an edge farther than 2^29 pixels off is taken as that far, where a side of a picture
// reaching past the screen still covers it; a side that lies wholly that far off, or with a
// number that is not a number, holds nothing (-1).
orbClipPixels ToClipPixels(float x, float y, float width, float height);
