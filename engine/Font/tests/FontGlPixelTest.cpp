// The built-in "SystemFont" on OpenGL: its glyphs reach the screen texel for
// texel in the font's colour, and a string's ink stays inside its measured width.
#include "engine/Font/SystemFont.h"
#include "engine/Font/orbFont.h"
#include "engine/Sprite/orbSprite.h"
#include "engine/tests/GlPixelTestSupport.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace {

class FontGlPixels : public GlPixelTest
{
protected:
    void SetUp() override
    {
        if (!Start(320, 64, false))
            GTEST_SKIP() << "no OpenGL context on this machine";
        SSystemFontImage image = GetSystemFontImage();
        std::string error;
        ASSERT_TRUE(platform::image::Decode(image.data, image.size, page, error)) << error;
        font = std::make_unique<orbFont>(
            engine->Texture_Load(reinterpret_cast<const char*>(image.data), static_cast<std::uint32_t>(image.size)));
    }

    // One frame of the text drawn at (x, y) over black, read back.
    platform::image::Image Draw(float x, float y, const std::string& text)
    {
        EXPECT_TRUE(engine->Gfx_BeginScene());
        engine->Gfx_Clear(0xFF000000);
        font->Render(x, y, ORBTEXT_LEFT, text);
        engine->Gfx_EndScene();
        return Picture();
    }

    platform::image::Image page;  // the glyph page, decoded here for comparing
    std::unique_ptr<orbFont> font;
};

int Channel(std::uint32_t color, int shift)
{
    return static_cast<int>((color >> shift) & 0xFF);
}

} // namespace

TEST_F(FontGlPixels, AGlyphShowsItsCellsCoverageInTheFontsColour)
{
    font->SetColor(0xFFFFC040);
    platform::image::Image shot = Draw(10, 16, "Q");
    float gx, gy, gw, gh;
    font->FindChar(U'Q')->sprite->GetTextureRect(gx, gy, gw, gh);
    // The cell's one-pixel margin is taken back: it starts a pixel left of the pen.
    int inked = 0;
    for (int j = 0; j < int(gh); ++j)
        for (int i = 0; i < int(gw); ++i)
        {
            const std::uint32_t coverage = page.pixels[(int(gy) + j) * page.width + int(gx) + i] >> 24;
            const std::uint32_t pixel = At(shot, 9 + i, 16 + j);
            SCOPED_TRACE(::testing::Message() << "glyph texel " << i << ", " << j);
            EXPECT_LE(std::abs(Channel(pixel, 16) - int(coverage * 0xFF / 255)), 2);
            EXPECT_LE(std::abs(Channel(pixel, 8) - int(coverage * 0xC0 / 255)), 2);
            EXPECT_LE(std::abs(Channel(pixel, 0) - int(coverage * 0x40 / 255)), 2);
            inked += coverage > 128;
        }
    EXPECT_GT(inked, 40);
}

TEST_F(FontGlPixels, AStringsInkFillsItsMeasuredWidthAndNothingBeyond)
{
    const std::string text = "Hello, world";
    const float x = 10, y = 16;
    platform::image::Image shot = Draw(x, y, text);
    const int width = static_cast<int>(font->GetStringWidth(text));
    ASSERT_GT(width, 100);
    int left = shot.width, right = -1;
    for (int py = 0; py < shot.height; ++py)
        for (int px = 0; px < shot.width; ++px)
            if (At(shot, px, py) != 0)
            {
                EXPECT_TRUE(py >= y && py < y + 32) << px << ", " << py;
                left = std::min(left, px);
                right = std::max(right, px);
            }
    // The glyphs' side bearings leave a few pixels bare at either end.
    EXPECT_GE(left, x - 1);
    EXPECT_LE(left, x + 4);
    EXPECT_LE(right, x + width);
    EXPECT_GE(right, x + width - 5);
}
