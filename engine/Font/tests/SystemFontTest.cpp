// The built-in "SystemFont": its embedded glyph page and the rectangles that
// describe it.
#include "engine/Font/SystemFont.h"
#include "engine/Font/tests/FontTestSupport.h"

#include "engine/Sprite/orbSprite.h"
#include "platform/image/Image.h"

#include <gtest/gtest.h>

namespace {

struct SRect
{
    int x, y, w, h;
};

bool Overlap(const SRect& a, const SRect& b)
{
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

} // namespace

// Each of the 224 codes from 32 to 255 must have a glyph on the one page the font was given, and
// the glyph rectangles must neither overlap nor reach the page's outermost texels.
TEST(SystemFont, DescribesCodes32To255On32PixelCells)
{
    FontTestORB orb;
    // The 512 by 512 page size matches the embedded image that the next test decodes.
    HTEXTURE page = orb.AddTexture(512, 512);
    std::vector<SRect> rects;
    {
        // The font is built from a page handle alone. The braces end its life before the freed
        // list is checked below.
        orbFont font(page);
        EXPECT_EQ(font.GetName(), "SystemFont");
        EXPECT_EQ(font.GetHeight(), 32.0f);
        EXPECT_EQ(font.GetPageTexture(0), page);
        // Codes 31 and 256 are the first ones outside the covered range, on each side.
        EXPECT_FALSE(font.FindChar(31));
        EXPECT_FALSE(font.FindChar(256));
        for (char32_t code = 32; code <= 255; ++code)
        {
            auto glyph = font.FindChar(code);
            ASSERT_TRUE(glyph) << int(code);
            float x, y, w, h;
            glyph->sprite->GetTextureRect(x, y, w, h);
            EXPECT_EQ(glyph->sprite->GetTexture(), page);
            // Every glyph has a pre and post of -1, which pulls neighbouring glyphs one texel
            // closer on each side.
            EXPECT_EQ(glyph->pre, -1.0f);
            EXPECT_EQ(glyph->post, -1.0f);
            EXPECT_EQ(h, 32.0f);
            EXPECT_GE(w, 10.0f);
            EXPECT_LE(w, 32.0f);
            rects.push_back({int(x), int(y), int(w), int(h)});
        }
        EXPECT_TRUE(orb.logLines.empty());
    }
    // Destroying the font releases the page it was handed exactly once, and releases no other
    // texture.
    EXPECT_EQ(orb.freed, std::vector<HTEXTURE>{page});

    for (size_t i = 0; i < rects.size(); ++i)
    {
        // One free texel is kept on every side of the page, so x and y are at least 1 and x + w
        // and y + h are at most 511.
        EXPECT_TRUE(rects[i].x >= 1 && rects[i].y >= 1 && rects[i].x + rects[i].w <= 511 &&
                    rects[i].y + rects[i].h <= 511)
            << i;
        // This compares every pair of the 224 rectangles, 24,976 checks in all. Overlap treats
        // edges as half-open, so cells that only touch do not fail.
        for (size_t j = i + 1; j < rects.size(); ++j)
            EXPECT_FALSE(Overlap(rects[i], rects[j])) << i << " " << j;
    }
}

TEST(SystemFont, GlyphPageHoldsEveryGlyphInsideItsCell)
{
    SSystemFontImage png = GetSystemFontImage();
    platform::image::Image image;
    std::string error;
    ASSERT_TRUE(platform::image::Decode(png.data, png.size, image, error)) << error;
    ASSERT_EQ(image.width, 512);
    ASSERT_EQ(image.height, 512);

    FontTestORB orb;
    orbFont font(orb.AddTexture(512, 512));
    // This marks each texel covered by some glyph rectangle, so the second pass can find ink that
    // lies outside every cell.
    std::vector<bool> inCell(512 * 512, false);
    for (char32_t code = 32; code <= 255; ++code)
    {
        float x, y, w, h;
        font.FindChar(code)->sprite->GetTextureRect(x, y, w, h);
        int inked = 0;
        for (int py = int(y); py < int(y + h); ++py)
            for (int px = int(x); px < int(x + w); ++px)
            {
                inCell[py * 512 + px] = true;
                // The top byte of a decoded pixel is its alpha, and any non-zero alpha counts as
                // ink.
                inked += (image.pixels[py * 512 + px] >> 24) != 0;
            }
        // The space, the no-break space and the C1 control codes are blank.
        bool blank = code == U' ' || code == 0xA0 || code == 0xAD || (code >= 0x7F && code <= 0x9F);
        // Blank codes may hold ink or not. Only the space is required to be entirely empty.
        if (!blank)
        {
            EXPECT_GT(inked, 0) << int(code);
        }
        if (code == U' ')
        {
            EXPECT_EQ(inked, 0);
        }
    }
    int inkOutside = 0, tinted = 0;
    for (int i = 0; i < 512 * 512; ++i)
    {
        std::uint32_t pixel = image.pixels[i];
        inkOutside += !inCell[i] && (pixel >> 24) != 0;
        // White glyphs: the font's colour tints them.
        tinted += (pixel >> 24) != 0 && (pixel & 0x00FFFFFF) != 0x00FFFFFF;
    }
    EXPECT_EQ(inkOutside, 0);
    // Every inked pixel has pure white RGB, so the font's colour alone decides what is drawn.
    EXPECT_EQ(tinted, 0);
}

TEST(SystemFont, DrawsText)
{
    FontTestORB orb;
    orbFont font(orb.AddTexture(512, 512));
    // The two two-byte UTF-8 sequences are one character each, so the ten characters, the space
    // included, give ten quads.
    font.Render(0, 0, ORBTEXT_LEFT, std::string("Gr\xC3\xBC\xC3\x9F" "e 100%"));
    EXPECT_EQ(orb.quads.size(), 10u);
    EXPECT_GT(font.GetStringWidth(std::string("0")), 0.0f);
}
