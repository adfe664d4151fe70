// The engine's own mapping on OpenGL: quads at logical coordinates land on
// the right back-buffer pixels, windowed and in widescreen full screen, on
// the offscreen display.
#include "engine/DebugDraw.h"
#include "engine/tests/GfxTestSupport.h"
#include "engine/tests/GlPixelTestSupport.h"
#include "platform/window/Desktop.h"

#include <cmath>

namespace {

class GfxGlPixels : public GlPixelTest
{
protected:
    void Quad(float x, float y, float w, float h, std::uint32_t color)
    {
        orbQuad quad = MakeQuad(x, y, w, h);
        for (orbVertex& v : quad.v)
            v.col = color;
        engine->Gfx_RenderQuad(&quad);
    }
};

} // namespace

TEST_F(GfxGlPixels, AWindowShowsLogicalPixelsOneToOne)
{
    if (!Start(64, 48, false))
        GTEST_SKIP() << "no OpenGL context on this machine";
    ASSERT_TRUE(engine->Gfx_BeginScene());
    engine->Gfx_Clear(0xFF0000FF);
    Quad(10, 20, 5, 4, 0xFFFF0000);
    engine->Gfx_SetClipping(40, 0, 10, 48);
    Quad(30, 30, 30, 10, 0xFF00FF00);
    engine->Gfx_EndScene();
    platform::image::Image picture = Picture();
    ASSERT_EQ(picture.width, 64);
    ASSERT_EQ(picture.height, 48);
    EXPECT_EQ(At(picture, 10, 20), 0xFF0000u);
    EXPECT_EQ(At(picture, 14, 23), 0xFF0000u);
    EXPECT_EQ(At(picture, 15, 23), 0x0000FFu);
    EXPECT_EQ(At(picture, 14, 24), 0x0000FFu);
    EXPECT_EQ(At(picture, 9, 20), 0x0000FFu);
    // The clip lets the green quad through between x 40 and 49 only.
    EXPECT_EQ(At(picture, 39, 35), 0x0000FFu);
    EXPECT_EQ(At(picture, 40, 35), 0x00FF00u);
    EXPECT_EQ(At(picture, 49, 35), 0x00FF00u);
    EXPECT_EQ(At(picture, 50, 35), 0x0000FFu);
}

TEST_F(GfxGlPixels, WidescreenScalesAndCentresTheScreenBetweenBars)
{
    platform::DisplayMode desktop;
    ASSERT_TRUE(platform::GetDesktopMode(desktop));
    // A screen narrower than the desktop's shape, so that bars stand left and right.
    int screenHeight = 200;
    int screenWidth = desktop.width * screenHeight / desktop.height * 3 / 4;
    if (!Start(screenWidth, screenHeight, true, desktop.width, desktop.height))
        GTEST_SKIP() << "no OpenGL context on this machine";
    ASSERT_FALSE(engine->System_GetStateBool(ORB_WINDOWED));
    ASSERT_TRUE(engine->System_GetStateBool(ORB_WIDESCREEN));
    float s = std::min(float(desktop.width) / screenWidth, float(desktop.height) / screenHeight);
    int bar = static_cast<int>(std::trunc((desktop.width - s * screenWidth) * 0.5f));
    ASSERT_GT(bar, 10);

    ASSERT_TRUE(engine->Gfx_BeginScene());
    engine->Gfx_Clear(0xFF0000FF);
    Quad(0, 0, 10, 10, 0xFFFF0000);
    // Drawn into the bar: cut away.
    Quad(-20, 50, 20, 10, 0xFF00FF00);
    Quad(float(screenWidth) - 10, float(screenHeight) - 10, 10, 10, 0xFFFFFF00);
    engine->Gfx_EndScene();
    platform::image::Image picture = Picture();
    ASSERT_EQ(picture.width, desktop.width);
    EXPECT_EQ(At(picture, bar + 1, 1), 0xFF0000u);
    EXPECT_EQ(At(picture, bar + int(10 * s) - 2, int(10 * s) - 2), 0xFF0000u);
    EXPECT_EQ(At(picture, bar - 2, 1), 0x0000FFu);
    EXPECT_EQ(At(picture, bar - 2, int(55 * s)), 0x0000FFu);
    // The picture's right edge falls inside a pixel, so look a little further in.
    EXPECT_EQ(At(picture, desktop.width - bar - 4, desktop.height - 2), 0xFFFF00u);
    EXPECT_EQ(At(picture, desktop.width - bar + 1, desktop.height - 2), 0x0000FFu);
}

// The console's backdrop over a light picture: a dark veil the picture shows through, on which
// light text reads.
TEST_F(GfxGlPixels, TheFilledRectangleDarkensWhatLiesUnderIt)
{
    if (!Start(64, 48, false))
        GTEST_SKIP() << "no OpenGL context on this machine";
    ASSERT_TRUE(engine->Gfx_BeginScene());
    engine->Gfx_Clear(0xFFF0E0C0);
    RenderRectFilled(*engine, {0, 0, 32, 48});
    engine->Gfx_EndScene();
    platform::image::Image picture = Picture();
    // 0xAA00000F at alpha 170 / 255: a third of each channel is left, blue gets a little of its own.
    const std::uint32_t veiled = At(picture, 10, 10);
    EXPECT_NEAR(static_cast<int>(veiled >> 16 & 0xFF), 0xF0 * 85 / 255, 2);
    EXPECT_NEAR(static_cast<int>(veiled >> 8 & 0xFF), 0xE0 * 85 / 255, 2);
    EXPECT_NEAR(static_cast<int>(veiled & 0xFF), (0xC0 * 85 + 0x0F * 170) / 255, 2);
    EXPECT_EQ(At(picture, 40, 10), 0xF0E0C0u);
}
