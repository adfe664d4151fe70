// The movie entity's pixel effects: a colour key into transparency, and soft picture borders.
#pragma once

#include <cstdint>

namespace ZemtaFramework {

// The widest soft border a script can set: no picture is larger, and within it the ramp's
// products stay far inside 64-bit range.
constexpr int kMaxSoftEdgeSize = 16384;

// Keys an opaque 0xAARRGGBB pixel on one channel (0 red, 1 green, 2 blue): when that channel
// stands out above the mean of the other two by more than the threshold, the excess plus the
// offset (all of it beyond the upper limit) becomes transparency; a standing-out channel is
// always pulled down to that mean, so no coloured fringe is left.
std::uint32_t KeyPixel(std::uint32_t argb, int channel, int threshold, int offset, int upperLimit);

// The alpha of the pixel at (x, y) of a width x height picture whose borders fade out over
// softWidth and softHeight pixels: ramps along the edges, products of two ramps in the corners.
// Away from the corners an alpha above 240 is taken as opaque, so the ramps end cleanly. A border
// of 0 (or less) has no ramp; sizes up to kMaxSoftEdgeSize are exact.
int SoftEdgeAlpha(int x, int y, int width, int height, int softWidth, int softHeight, int alpha);

} // namespace ZemtaFramework
