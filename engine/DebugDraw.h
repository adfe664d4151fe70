// Debug drawing of rectangles and markers through the engine: the console's
// backdrop, outlines, and cross markers.
#pragma once

#include "engine/Math2D.h"
#include "engine/orbRect.h"

#include <cstdint>

class ORB;

// An untextured translucent quad over the rectangle.
void RenderRectFilled(ORB& orb, const SRect2D& rect);
// The four edges as lines: top, bottom, left, right.
void RenderRectOutline(ORB& orb, const SRect2D& rect, std::uint32_t color);
// The rectangle's corners mapped through the matrix, joined top-left,
// top-right, bottom-right, bottom-left and back.
void RenderTransformedRectOutline(ORB& orb, const SMatrix2D& matrix, const orbRect& rect, std::uint32_t color);
// Two diagonals 20 pixels long crossing at (x, y).
void RenderCrossMarker(ORB& orb, float x, float y, std::uint32_t color);
