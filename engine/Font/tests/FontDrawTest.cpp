// Fonts drawn through the real engine core on the recording device: the
// built-in "SystemFont" on the page the engine makes from its embedded image,
// and a BMFont descriptor whose page the engine loads from disk. A line of
// text is one batch on the font's page, wherever its colours change.
#include "engine/Font/SystemFont.h"
#include "engine/Font/orbFont.h"
#include "engine/tests/EngineTestSupport.h"
#include "engine/tests/HeadlessTestSupport.h"

#include <gtest/gtest.h>

using platform::graphics::BlendFactor;
using platform::graphics::DrawRecord;
using platform::graphics::Primitive;

namespace {

// Draws the text at (100, 50) and hands back what the device recorded.
const std::vector<DrawRecord>& DrawText(CHeadlessEngine& engine, orbFont& font, const std::string& text)
{
    EXPECT_TRUE(engine.Gfx_BeginScene());
    engine.Device().ClearRecords();
    font.Render(100, 50, ORBTEXT_LEFT, text);
    engine.Gfx_EndScene();
    return engine.Device().Draws();
}

} // namespace

TEST(FontDraw, SystemFontTextIsOneBatchOnItsPageOnEveryScreen)
{
    for (const SScreen& screen : kScreens)
    {
        SCOPED_TRACE(screen.name);
        CHeadlessEngine engine;
        StartEngine(engine, screen.widescreen);
        SSystemFontImage image = GetSystemFontImage();
        HTEXTURE page = engine.Texture_Load(reinterpret_cast<const char*>(image.data),
                                            static_cast<std::uint32_t>(image.size));
        ASSERT_NE(page, 0u);
        orbFont font(page);
        const std::string text = "Hello, <color:FF0000>world</color>!";
        const auto& draws = DrawText(engine, font, text);

        ASSERT_EQ(draws.size(), 1u);
        const DrawRecord& draw = draws[0];
        EXPECT_EQ(draw.type, Primitive::Quads);
        ASSERT_EQ(draw.count, 13);  // "Hello, world!", the markup drawn as nothing
        ASSERT_NE(draw.state.texture[0], nullptr);
        EXPECT_EQ(draw.state.texture[0]->ImageWidth(), 512);
        EXPECT_EQ(draw.state.source, BlendFactor::SrcAlpha);
        EXPECT_EQ(draw.state.destination, BlendFactor::InvSrcAlpha);
        EXPECT_EQ(draw.vertices[6 * 4].color, 0xFFFFFFFFu);  // the space
        EXPECT_EQ(draw.vertices[7 * 4].color, 0xFFFF0000u);  // "w"
        EXPECT_EQ(draw.vertices[12 * 4].color, 0xFFFFFFFFu);  // "!"

        // The glyphs' one-pixel margins stand out on either side of the
        // measured width.
        const float width = font.GetStringWidth(text);
        SPoint first = BackBufferLanding(engine, draw, draw.vertices[0]);
        SPoint last = BackBufferLanding(engine, draw, draw.vertices[12 * 4 + 2]);
        EXPECT_NEAR(first.x, screen.Map(99, 50).x, 0.01);
        EXPECT_NEAR(first.y, screen.Map(99, 50).y, 0.01);
        EXPECT_NEAR(last.x, screen.Map(100 + width + 1, 82).x, 0.01);
        EXPECT_NEAR(last.y, screen.Map(100 + width + 1, 82).y, 0.01);
    }
}

TEST(FontDraw, ABMFontsPageNamedWithBackslashesLoadsThroughTheEngine)
{
    CHeadlessEngine engine;
    StartEngine(engine, false);
    // The descriptor's page is the system font's image; the reader names it
    // by the descriptor's folder written with backslashes.
    const std::string folder = Scratch("bmfont-draw");
    SSystemFontImage image = GetSystemFontImage();
    WriteText(folder + "/page.png", std::string(reinterpret_cast<const char*>(image.data), image.size));
    WriteText(folder + "/tiny.fnt",
              "info face=\"Tiny\" size=20 outline=0\n"
              "common lineHeight=20 base=16 scaleW=512 scaleH=512 pages=1 packed=0\n"
              "page id=0 file=\"page.png\"\n"
              "char id=65 x=0 y=0 width=10 height=20 xoffset=1 yoffset=2 xadvance=12 page=0 chnl=15\n"
              "char id=66 x=10 y=0 width=10 height=20 xoffset=0 yoffset=3 xadvance=11 page=0 chnl=15\n");
    orbFont font((folder + "/tiny.fnt").c_str());
    ASSERT_TRUE(font.IsBMFont());
    ASSERT_NE(font.GetPageTexture(0), 0u);

    const auto& draws = DrawText(engine, font, "AB");
    ASSERT_EQ(draws.size(), 1u);
    ASSERT_EQ(draws[0].count, 2);
    ASSERT_NE(draws[0].state.texture[0], nullptr);
    EXPECT_EQ(draws[0].state.texture[0]->ImageWidth(), 512);
    // Each glyph at the pen plus its offsets; "B" one advance further on.
    EXPECT_EQ(draws[0].vertices[0].x, 101.0f);
    EXPECT_EQ(draws[0].vertices[0].y, 52.0f);
    EXPECT_EQ(draws[0].vertices[4].x, 112.0f);
    EXPECT_EQ(draws[0].vertices[4].y, 53.0f);
}
