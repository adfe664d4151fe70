// Window points to drawable pixels and back.
#include "platform/window/PointScale.h"

#include <gtest/gtest.h>

using namespace platform;

TEST(PointScale, PointsBecomeThePixelsTheyCoverAndBack)
{
    struct Case
    {
        int windowPoints, drawablePixels;
        int points, pixels;
        int pointsBack;  // what the pixel is in points
    } cases[] = {
        {1024, 1024, 300, 300, 300},   // an ordinary display
        {1024, 2048, 300, 600, 300},   // twice the density
        {1024, 2048, 1023, 2046, 1023},
        {1280, 1600, 3, 3, 2},         // a fractional scale rounds towards the top left
        {1280, 1600, -3, -4, -4},      // left of the window (the mouse is captured)
        {0, 0, 17, 17, 17},            // a window with no area maps 1:1
        {800, 0, 17, 17, 17},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(PointsToPixels(c.points, c.windowPoints, c.drawablePixels), c.pixels)
            << c.points << " of " << c.windowPoints << " points in " << c.drawablePixels << " pixels";
        EXPECT_EQ(PixelsToPoints(c.pixels, c.windowPoints, c.drawablePixels), c.pointsBack) << c.pixels;
    }
}
