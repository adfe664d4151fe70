// The colour key and the soft borders on single pixels.
#include "ZemtaFramework/MovieEntity/MoviePixels.h"

#include <gtest/gtest.h>

using ZemtaFramework::KeyPixel;
using ZemtaFramework::SoftEdgeAlpha;

TEST(MoviePixels, KeyTurnsTheExcessOfItsChannelIntoTransparency)
{
    struct Case
    {
        std::uint32_t in;
        int channel;
        std::uint32_t out;
    };
    const Case cases[] = {
        {0xFF28C83C, 1, 0x5F28323C},  // green 200 over a mean of 50: alpha 255 - (150 + 10)
        {0xFF285A3C, 1, 0xFF28323C},  // excess 40: opaque, but the green spill is removed
        {0xFF00FF00, 1, 0x00000000},  // excess above the upper limit: fully transparent
        {0xFFC86432, 1, 0xFFC86432},  // green below red: untouched
        {0xFF64FF64, 1, 0x5A646464},  // excess 155: alpha 255 - 165
        {0xFF0000C8, 2, 0x2D000000},  // blue 200: excess 200 is not above the limit, alpha 45
        {0xFFC80000, 0, 0x2D000000},  // the same on red
    };
    for (const Case& c : cases)
        EXPECT_EQ(KeyPixel(c.in, c.channel, 50, 10, 200), c.out) << std::hex << c.in;
}

TEST(MoviePixels, SoftEdgesRampTheBordersAndCorners)
{
    struct Case
    {
        int x, y, alpha, expected;
    };
    const Case cases[] = {
        {0, 50, 255, 0},     {10, 50, 255, 127}, {19, 50, 255, 255},  // 242 snaps to opaque
        {95, 50, 255, 63},   {50, 0, 255, 0},    {50, 90, 255, 127},
        {10, 10, 255, 63},   {90, 90, 255, 63},  {10, 90, 255, 63},  {90, 10, 255, 63},
        {50, 50, 95, 95},    {50, 50, 250, 255},  // inside: the key's alpha, snapped above 240
        {0, 50, 95, 0},                           // the ramp replaces the key's alpha
    };
    for (const Case& c : cases)
        EXPECT_EQ(SoftEdgeAlpha(c.x, c.y, 100, 100, 20, 20, c.alpha), c.expected) << c.x << "," << c.y;
    EXPECT_EQ(SoftEdgeAlpha(0, 0, 100, 100, 0, 0, 200), 200) << "no border without a width";
    // The widest borders: the corner products pass the range of int.
    EXPECT_EQ(SoftEdgeAlpha(99, 99, 100, 100, ZemtaFramework::kMaxSoftEdgeSize, ZemtaFramework::kMaxSoftEdgeSize, 255), 0);
    EXPECT_EQ(SoftEdgeAlpha(8192, 8192, 16384, 16384, ZemtaFramework::kMaxSoftEdgeSize, ZemtaFramework::kMaxSoftEdgeSize, 255), 63);
}
