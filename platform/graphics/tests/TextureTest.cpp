// Texture surfaces: power-of-two padding, picture and surface sizes, locking, Y'CbCr planes.
#include "platform/graphics/Texture.h"

#include <gtest/gtest.h>

#include <climits>

using namespace platform::graphics;
using platform::image::Image;
using platform::image::PixelFormat;

namespace {

// Counts the write unlocks that a backend would upload.
class CountingTexture : public Texture
{
public:
    CountingTexture(int width, int height) : Texture(width, height, false) {}
    explicit CountingTexture(Image image) : Texture(std::move(image)) {}
    // The number of OnPixelsChanged calls; changed keeps the area of the last one and planeChanges
    // counts OnPlanesChanged calls.
    int changes = 0;
    Rect changed;
    int planeChanges = 0;

private:
    void OnPixelsChanged(const Rect& area) override
    {
        ++changes;
        changed = area;
    }
    void OnPlanesChanged() override { ++planeChanges; }
};

// A 3 x 3 picture with one chroma sample per 2 x 2 pixels (2 x 2 of them): the first two
// columns red, the third blue.
platform::image::YCbCrPicture Planes()
{
    platform::image::YCbCrPicture picture;
    picture.Resize(3, 3, 1, 1);
    std::fill(picture.planes[0].begin(), picture.planes[0].end(), 81);
    // Four chroma samples, each a Cb and Cr pair, row by row: (90, 240) and (240, 110) on both
    // rows, the red and blue used with YCbCrToArgb below.
    picture.planes[1] = {90, 240, 240, 110, 90, 240, 240, 110};
    return picture;
}

Image Picture(int width, int height, uint32_t color, PixelFormat format = PixelFormat::Bgra8)
{
    Image image;
    image.width = width;
    image.height = height;
    image.pixelFormat = format;
    // The count is taken as size_t before multiplying, so that width times height cannot overflow
    // int.
    image.pixels.assign(static_cast<size_t>(width) * height, color);
    return image;
}

} // namespace

TEST(platform_graphics_Texture, SurfacesArePaddedToPowersOfTwo)
{
    const struct
    {
        int width, height, surfaceWidth, surfaceHeight;
    } cases[] = {{100, 60, 128, 64}, {1, 1, 1, 1}, {64, 64, 64, 64}, {65, 3, 128, 4}, {1024, 768, 1024, 1024}};
    for (const auto& c : cases)
    {
        CountingTexture texture(Picture(c.width, c.height, 0xFF112233));
        EXPECT_EQ(texture.ImageWidth(), c.width);
        EXPECT_EQ(texture.ImageHeight(), c.height);
        EXPECT_EQ(texture.Width(), c.surfaceWidth);
        EXPECT_EQ(texture.Height(), c.surfaceHeight);
        // Four bytes per texel of the padded surface, not of the picture.
        EXPECT_EQ(texture.SurfaceBytes(), size_t(c.surfaceWidth) * c.surfaceHeight * 4);
    }
}

TEST(platform_graphics_Texture, ThePictureSitsTopLeftAndThePaddingIsTransparent)
{
    // Padding to the right only, below only, on both sides, and none.
    const struct
    {
        int width, height;
    } cases[] = {{3, 2}, {4, 3}, {3, 3}, {4, 4}, {1, 1}, {5, 1}};
    for (const auto& c : cases)
    {
        // Every pixel differs, so that a row put in the wrong place shows.
        Image picture = Picture(c.width, c.height, 0);
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x)
                picture.pixels[static_cast<size_t>(y) * c.width + x] = 0xFF000000u | uint32_t(y) << 8 | uint32_t(x + 1);
        CountingTexture texture(picture);
        const uint32_t* pixels = texture.Lock(true);
        ASSERT_NE(pixels, nullptr);
        for (int y = 0; y < texture.Height(); ++y)
            for (int x = 0; x < texture.Width(); ++x)
            {
                const bool inside = x < c.width && y < c.height;
                const uint32_t expected = inside ? 0xFF000000u | uint32_t(y) << 8 | uint32_t(x + 1) : 0;
                // Rows in the locked memory are texture.Width() texels apart, the surface width,
                // not the picture width.
                EXPECT_EQ(pixels[y * texture.Width() + x], expected)
                    << c.width << "x" << c.height << " at " << x << "," << y;
            }
        texture.Unlock();
    }
}

TEST(platform_graphics_Texture, APictureThatFillsItsSurfaceIsTakenWithoutACopy)
{
    // 4 x 2 is already a power of two on both sides, so the surface needs no padding and can reuse
    // the image's own vector.
    Image picture = Picture(4, 2, 0xFF102030);
    const uint32_t* memory = picture.pixels.data();
    CountingTexture texture(std::move(picture));
    const uint32_t* pixels = texture.Lock(true);
    EXPECT_EQ(pixels, memory);
    ASSERT_NE(pixels, nullptr);
    // Index 7 is the last pixel of the 4 x 2 picture.
    EXPECT_EQ(pixels[7], 0xFF102030u);
    texture.Unlock();
}

TEST(platform_graphics_Texture, LockingHandsOutTheAreaAndOnlyWritesReachTheDevice)
{
    CountingTexture texture(8, 8);
    // Two rows of four texels starting at column 2, row 3.
    const Rect area{2, 3, 4, 2};
    // A write lock of an area returns its top-left texel; later rows follow at the surface stride.
    uint32_t* corner = texture.Lock(false, &area);
    ASSERT_NE(corner, nullptr);
    corner[0] = 0x11111111;
    corner[texture.Width() + 1] = 0x22222222; // row 4, column 3
    EXPECT_EQ(texture.Lock(true), nullptr) << "a locked texture cannot be locked again";
    texture.Unlock();
    EXPECT_EQ(texture.changes, 1);
    EXPECT_EQ(texture.changed, area) << "the area locked is the area to upload";

    const uint32_t* all = texture.Lock(true);
    // 3 * 8 + 2 is row 3, column 2, the area's corner in the whole surface.
    EXPECT_EQ(all[3 * 8 + 2], 0x11111111u);
    EXPECT_EQ(all[4 * 8 + 3], 0x22222222u);
    texture.Unlock();
    texture.Unlock(); // unlocking twice does nothing
    // Only the write unlock reached OnPixelsChanged.
    EXPECT_EQ(texture.changes, 1) << "read-only locks upload nothing";

    // Each area leaves the 8 x 8 surface: columns 6 to 9, column -1, and rows 7 to 8.
    for (const Rect& outside : {Rect{6, 0, 4, 1}, Rect{-1, 0, 1, 1}, Rect{0, 7, 1, 2}})
        EXPECT_EQ(texture.Lock(false, &outside), nullptr);
    // A refused lock leaves the texture unlocked.
    EXPECT_FALSE(texture.IsLocked());
}

TEST(platform_graphics_Texture, CompressedPicturesCannotBeLocked)
{
    CountingTexture texture(Picture(8, 4, 0xFF00FF00, PixelFormat::Dxt1));
    EXPECT_FALSE(texture.IsLockable());
    EXPECT_EQ(texture.Lock(true), nullptr);
    // 8 x 4 pixels are 2 x 1 blocks of 4 x 4 pixels, at 8 bytes a block for DXT1.
    EXPECT_EQ(texture.SurfaceBytes(), 2u * 1 * 8);
    // 8 x 8 pixels are four blocks, at 16 bytes a block for DXT5.
    EXPECT_EQ(CountingTexture(Picture(8, 8, 0, PixelFormat::Dxt5)).SurfaceBytes(), 4u * 16);
}

TEST(platform_graphics_Texture, PlanesAreTakenWithoutCopyAndLocksSeeThemConverted)
{
    CountingTexture texture(3, 3);
    platform::image::YCbCrPicture picture = Planes();
    const uint8_t* luma = picture.planes[0].data();
    ASSERT_TRUE(texture.SetPlanes(picture));
    EXPECT_TRUE(texture.ShowsPlanes());
    EXPECT_EQ(texture.planeChanges, 1);
    // SetPlanes swaps: the texture keeps the caller's planes and hands back what it held before.
    EXPECT_TRUE(picture.planes[0].empty()) << "the texture's previous planes come back: none yet";

    platform::image::YCbCrPicture next = Planes();
    const uint8_t* nextLuma = next.planes[0].data();
    ASSERT_TRUE(texture.SetPlanes(next));
    EXPECT_EQ(next.planes[0].data(), luma) << "the first picture's memory comes back for reuse";

    const uint32_t red = platform::image::YCbCrToArgb(81, 90, 240);
    const uint32_t blue = platform::image::YCbCrToArgb(81, 240, 110);
    const uint32_t* pixels = texture.Lock(true);
    ASSERT_NE(pixels, nullptr);
    // The last column and row are repeated once into the padding, as the owner of a write lock does.
    const uint32_t expected[4][4] = {
        {red, red, blue, blue}, {red, red, blue, blue}, {red, red, blue, blue}, {red, red, blue, blue}};
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(pixels[y * texture.Width() + x], expected[y][x]) << x << "," << y;
    texture.Unlock();
    EXPECT_TRUE(texture.ShowsPlanes()) << "a read-only lock leaves the planes shown";
    EXPECT_EQ(texture.changes, 0);
    platform::image::YCbCrPicture third = Planes();
    ASSERT_TRUE(texture.SetPlanes(third));
    // The third swap returns the second picture's memory, so the read lock neither copied nor
    // replaced the planes.
    EXPECT_EQ(third.planes[0].data(), nextLuma) << "a lock leaves the planes where they were";

    // A write lock of the whole surface, so the unlock calls OnPixelsChanged once and the pixels
    // take over from the planes.
    texture.Lock(false)[0] = 0xFF123456;
    texture.Unlock();
    EXPECT_FALSE(texture.ShowsPlanes()) << "written pixels are shown again";
    EXPECT_EQ(texture.changes, 1);
    // Texel 1 was converted from the planes before the write and keeps that colour.
    EXPECT_EQ(texture.Lock(true)[1], red) << "the rest of the picture stays";
    texture.Unlock();
}

TEST(platform_graphics_Texture, AReadOnlyLockOfPlanesConvertsTheRowsItCovers)
{
    const uint32_t red = platform::image::YCbCrToArgb(81, 90, 240);
    const uint32_t blue = platform::image::YCbCrToArgb(81, 240, 110);
    // Surface 4 x 4: column 3 and row 3 are the edges the picture extends into.
    const struct
    {
        const char* name;
        Rect area;
    } cases[] = {{"one texel", {2, 1, 1, 1}},
                 {"the right edge", {3, 0, 1, 3}},
                 {"the bottom edge alone", {0, 3, 4, 1}},
                 {"the last row and the edge", {1, 2, 3, 2}}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        CountingTexture texture(3, 3);
        platform::image::YCbCrPicture picture = Planes();
        ASSERT_TRUE(texture.SetPlanes(picture));
        const uint32_t* area = texture.Lock(true, &c.area);
        ASSERT_NE(area, nullptr);
        for (int y = 0; y < c.area.height; ++y)
            for (int x = 0; x < c.area.width; ++x)
                EXPECT_EQ(area[y * texture.Width() + x], c.area.x + x < 2 ? red : blue) << x << "," << y;
        // Steps back from the area's top-left texel to texel (0, 0) of the surface.
        const uint32_t* surface = area - (c.area.y * texture.Width() + c.area.x);
        if (c.area.y > 0)
        {
            // Texel (0, 0) is red once converted; zero shows that row 0 was not converted by a
            // lock that starts lower.
            EXPECT_EQ(surface[0], 0u) << "rows above the area are left for later";
        }
        texture.Unlock();
        const uint32_t* whole = texture.Lock(true);
        // Column 3 is padding, so blue there on all four rows means both conversion and the edge
        // extension ran for the whole lock.
        for (int y = 0; y < 4; ++y)
            EXPECT_EQ(whole[y * texture.Width() + 3], blue) << "and are converted when looked at, row " << y;
        texture.Unlock();
    }
}

TEST(platform_graphics_Texture, NewPlanesAreConvertedAgainAndAWriteLockSeesTheWholePicture)
{
    const uint32_t red = platform::image::YCbCrToArgb(81, 90, 240);
    CountingTexture texture(3, 3);
    platform::image::YCbCrPicture picture = Planes();
    ASSERT_TRUE(texture.SetPlanes(picture));
    const Rect firstRow{0, 0, 3, 1};
    // Converts and caches row 0 from the first planes.
    texture.Lock(true, &firstRow);
    texture.Unlock();
    platform::image::YCbCrPicture darker = Planes();
    std::fill(darker.planes[0].begin(), darker.planes[0].end(), 40);
    ASSERT_TRUE(texture.SetPlanes(darker));
    // A luma of 40 must show, so setting planes discards rows converted from the previous ones.
    EXPECT_EQ(texture.Lock(true, &firstRow)[0], platform::image::YCbCrToArgb(40, 90, 240));
    texture.Unlock();

    platform::image::YCbCrPicture again = Planes();
    ASSERT_TRUE(texture.SetPlanes(again));
    const Rect corner{0, 0, 1, 1};
    // Only one texel is locked for writing, yet the unlock hands the pixels all of the picture.
    uint32_t* pixels = texture.Lock(false, &corner);
    pixels[0] = 0xFF123456;
    texture.Unlock();
    EXPECT_FALSE(texture.ShowsPlanes());
    const uint32_t* shown = texture.Lock(true);
    EXPECT_EQ(shown[0], 0xFF123456);
    for (int y = 0; y < 4; ++y)
        EXPECT_EQ(shown[y * texture.Width() + 1], red) << "the pixels shown hold the whole picture, row " << y;
    texture.Unlock();
}

TEST(platform_graphics_Texture, PlanesAreRefusedWhereTheyDoNotFit)
{
    CountingTexture locked(3, 3);
    locked.Lock(true);
    CountingTexture compressed(Picture(3, 3, 0, PixelFormat::Dxt1));
    // A 4 x 3 picture pads to the same 4 x 4 surface as 3 x 3, so planes must match the picture
    // size, not the surface size.
    CountingTexture larger(4, 3);
    CountingTexture smaller(3, 2);
    for (CountingTexture* texture : {&locked, &compressed, &larger, &smaller})
    {
        platform::image::YCbCrPicture picture = Planes();
        // Each texture refuses: one is still locked, one is compressed, and two differ in picture
        // size.
        EXPECT_FALSE(texture->SetPlanes(picture));
        EXPECT_FALSE(picture.planes[0].empty()) << "the planes stay with the caller";
        EXPECT_FALSE(texture->ShowsPlanes());
        EXPECT_EQ(texture->planeChanges, 0);
    }
}

TEST(platform_graphics_Texture, NextPowerOfTwo)
{
    const int cases[][2] = {{-5, 1},       {0, 1},          {1, 1},          {2, 2},
                            {3, 4},        {1000, 1024},    {1024, 1024},    {1025, 2048},
                            {1 << 30, 1 << 30}, {(1 << 30) + 1, INT_MAX}, {INT_MAX, INT_MAX}};
    for (const auto& c : cases)
        EXPECT_EQ(NextPowerOfTwo(c[0]), c[1]) << c[0];
}
