// Graphics::TBitmap_t: owned pixels, views, rows, and views of locked textures.
#include "Brackwen/Engine/Graphics/TBitmap.h"
#include "Brackwen/Engine/Graphics/tests/TextureTestSupport.h"

namespace {

using Graphics::TBitmap_t;
using Graphics::TColor_t;

TEST(TBitmap, CopiesAssignsAndReadsRows)
{
    const TColor_t pixels[] = {1, 2, 3, 4, 5, 6, 7, 8};
    TBitmap_t bitmap;
    // Eight pixels as a 3 x 2 picture on rows of 4 (width, height, pitch width, pitch height): row
    // 1 starts at the fifth pixel, so its first texel reads 5 and its padding texel, index 3,
    // reads 8.
    bitmap.CopyFrom(pixels, 3, 2, 4, 2);
    bitmap.SetDefaultPixel(0xDEAD);
    EXPECT_NE(bitmap.Pixels(), pixels);
    Graphics::TBitmapRow_t row = bitmap.Row(1);
    EXPECT_EQ(row.width, 3);
    ASSERT_TRUE(row.pixels);
    EXPECT_EQ(row.pixels[0], 5u);
    EXPECT_EQ(row.defaultPixel, 0xDEADu);
    // Rows -1 and 2 lie outside the height of 2, so they come back with no pixels and width 0 but
    // still carry the default pixel.
    for (int outside : {-1, 2})
    {
        Graphics::TBitmapRow_t none = bitmap.Row(outside);
        EXPECT_EQ(none.width, 0);
        EXPECT_EQ(none.pixels, nullptr);
        EXPECT_EQ(none.defaultPixel, 0xDEADu);
    }

    TBitmap_t copy;
    // Assign copies into its own buffer and keeps the padding column too, which is why row 1's
    // fourth texel reads 8.
    copy.Assign(bitmap);
    EXPECT_EQ(copy.Width(), 3);
    EXPECT_EQ(copy.PitchWidth(), 4);
    EXPECT_EQ(copy.DefaultPixel(), 0xDEADu);
    EXPECT_NE(copy.Pixels(), bitmap.Pixels());
    EXPECT_EQ(copy.Row(1).pixels[3], 8u);
}

TEST(TBitmap, AttachViewsWithoutCopyingAndDetachForgets)
{
    TColor_t surface[16] = {};
    TBitmap_t bitmap;
    bitmap.Attach(nullptr, 2, 2, 4, 4);
    EXPECT_EQ(bitmap.Pixels(), nullptr);
    bitmap.Attach(surface, 6, 3, 4, 4);  // the picture is cut to the surface
    EXPECT_EQ(bitmap.Pixels(), surface);
    EXPECT_EQ(bitmap.Width(), 4);
    EXPECT_EQ(bitmap.Height(), 3);
    EXPECT_EQ(bitmap.PitchHeight(), 4);
    // Row 2 begins at 2 * 4 = 8 on the 4-wide surface, so texel 1 is surface[9]: the view writes
    // straight into the caller's array.
    bitmap.Row(2).pixels[1] = 9;
    EXPECT_EQ(surface[9], 9u);
    bitmap.Detach();
    EXPECT_EQ(bitmap.Pixels(), nullptr);
    EXPECT_EQ(bitmap.Width() + bitmap.Height() + bitmap.PitchWidth() + bitmap.PitchHeight(), 0);
}

using TBitmapTextureTest = TextureFileTest;

TEST_F(TBitmapTextureTest, CreateViewsTheLockedTextureUntilUnlocked)
{
    // The test engine gives a 100 x 50 texture a 128 x 64 surface, which Create reports as the
    // pitch sizes.
    HTEXTURE texture = orb.Texture_Create(100, 50);
    TBitmap_t bitmap;
    ASSERT_TRUE(bitmap.Create(texture));
    EXPECT_EQ(bitmap.Width(), 100);
    EXPECT_EQ(bitmap.Height(), 50);
    EXPECT_EQ(bitmap.PitchWidth(), 128);
    EXPECT_EQ(bitmap.PitchHeight(), 64);
    EXPECT_EQ(orb.Texture_Lock(texture), nullptr);  // still locked by the bitmap
    // Written through the view while locked, the texel reads back through Pixel only after
    // UnlockTexture, which also clears the view.
    bitmap.Row(3).pixels[7] = 0xFF123456;
    bitmap.UnlockTexture();
    EXPECT_EQ(bitmap.Pixels(), nullptr);
    EXPECT_EQ(Pixel(texture, 7, 3), 0xFF123456u);

    {
        TBitmap_t scoped;
        ASSERT_TRUE(scoped.Create(texture));
    }  // the destructor unlocks
    EXPECT_NE(orb.Texture_Lock(texture), nullptr);
    // Create fails on a texture locked elsewhere and on the null handle 0.
    EXPECT_FALSE(bitmap.Create(texture));  // locked now
    orb.Texture_Unlock(texture);
    EXPECT_FALSE(bitmap.Create(0));
}

} // namespace
