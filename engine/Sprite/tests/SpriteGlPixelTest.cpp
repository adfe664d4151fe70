// Sprites on OpenGL: flips and masks as the engine's two texture stages draw
// them, read back pixel by pixel from the offscreen display.
#include "engine/Sprite/orbSprite.h"
#include "engine/tests/GlPixelTestSupport.h"

namespace {

constexpr std::uint32_t kBackground = 0x0000FF;
constexpr std::uint32_t kRed = 0xFF0000, kGreen = 0x00FF00, kYellow = 0xFFFF00, kWhite = 0xFFFFFF;

class SpriteGlPixels : public GlPixelTest
{
protected:
    void SetUp() override
    {
        if (!Start(64, 48, false))
            GTEST_SKIP() << "no OpenGL context on this machine";
        // An 8 x 8 picture in four colours, red top left, green top right,
        // yellow bottom left, white bottom right.
        picture = PaintedTexture(8, 8, [](int x, int y) {
            return 0xFF000000 | (y < 4 ? (x < 4 ? kRed : kGreen) : (x < 4 ? kYellow : kWhite));
        });
        // An 8 x 8 mask, opaque on its left half.
        mask = PaintedTexture(8, 8, [](int x, int) { return x < 4 ? 0xFFFFFFFFu : 0u; });
    }

    // Draws one frame with the body's sprites over the background and reads it back.
    template <typename Body>
    platform::image::Image Frame(Body body)
    {
        EXPECT_TRUE(engine->Gfx_BeginScene());
        engine->Gfx_Clear(0xFF000000 | kBackground);
        body();
        engine->Gfx_EndScene();
        return Picture();
    }

    HTEXTURE picture = 0, mask = 0;
};

} // namespace

TEST_F(SpriteGlPixels, AFlippedSpriteShowsItsPictureMirrored)
{
    orbSprite sprite(picture, 0, 0, 8, 8);
    sprite.SetFlip(true, true, false);
    platform::image::Image shot = Frame([&] { sprite.Render(28, 4); });
    // Over 28..35 x 4..11 the corners trade places across both axes.
    EXPECT_EQ(At(shot, 29, 5), kWhite);
    EXPECT_EQ(At(shot, 34, 5), kYellow);
    EXPECT_EQ(At(shot, 29, 10), kGreen);
    EXPECT_EQ(At(shot, 34, 10), kRed);
    EXPECT_EQ(At(shot, 27, 5), kBackground);
    EXPECT_EQ(At(shot, 36, 10), kBackground);
    EXPECT_EQ(At(shot, 31, 12), kBackground);
}

TEST_F(SpriteGlPixels, AMaskCutsTheScaledSpriteAndMovesWithItsOffset)
{
    orbSprite sprite(picture, 0, 0, 8, 8);
    sprite.SetMask(mask, 0, 0, 8, 8);
    // Two sprite pixels to the right: the mask's opaque half now reaches the
    // sprite's sixth column, and its left edge is held by the clamped mask.
    sprite.SetMaskOffset(2, 0);
    platform::image::Image shot = Frame([&] { sprite.RenderEx(4, 4, 0, 2.0f); });
    // Twice the size over 4..19 x 4..19: sprite columns 0..5 are screen 4..15.
    EXPECT_EQ(At(shot, 5, 5), kRed);
    EXPECT_EQ(At(shot, 14, 6), kGreen);
    EXPECT_EQ(At(shot, 17, 6), kBackground);
    EXPECT_EQ(At(shot, 5, 18), kYellow);
    EXPECT_EQ(At(shot, 14, 18), kWhite);
    EXPECT_EQ(At(shot, 18, 18), kBackground);
    EXPECT_EQ(At(shot, 3, 10), kBackground);
    EXPECT_EQ(At(shot, 10, 20), kBackground);
}

TEST_F(SpriteGlPixels, AFlippedMaskedSpriteKeepsItsMaskUnflipped)
{
    struct SCase
    {
        const char* name;
        bool flipX, flipY;
        std::uint32_t topLeft, bottomLeft;  // the mirrored picture's left column
    };
    const SCase cases[] = {
        {"x", true, false, kGreen, kWhite},
        {"y", false, true, kYellow, kRed},
        {"both", true, true, kWhite, kGreen},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        orbSprite sprite(picture, 0, 0, 8, 8);
        sprite.SetFlip(c.flipX, c.flipY, false);
        sprite.SetMask(mask, 0, 0, 8, 8);
        platform::image::Image shot = Frame([&] { sprite.Render(44, 4); });
        // Over 44..51 x 4..11 the picture is mirrored, but the mask's opaque
        // half still covers the left half and its clear half the right.
        EXPECT_EQ(At(shot, 45, 5), c.topLeft);
        EXPECT_EQ(At(shot, 46, 10), c.bottomLeft);
        EXPECT_EQ(At(shot, 49, 5), kBackground);
        EXPECT_EQ(At(shot, 50, 10), kBackground);
        EXPECT_EQ(At(shot, 43, 5), kBackground);
    }
}
