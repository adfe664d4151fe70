// Window points and drawable pixels. The mouse is reported in the window's
// points and the picture drawn in its pixels; on a high-density display one
// point covers several pixels, elsewhere the two are the same.
#pragma once

namespace platform {

// A coordinate along a side `windowPoints` long in points and `drawablePixels` long in
// pixels, from points to pixels and back. Sizes of 0 or less (a window with no area) map 1:1.
int PointsToPixels(int points, int windowPoints, int drawablePixels);
int PixelsToPoints(int pixels, int windowPoints, int drawablePixels);

} // namespace platform
