// The "[ORBFONT]" reader: glyph lines, the bitmap beside the descriptor,
// resource packs, and bad descriptors.
#include "engine/Font/tests/FontTestSupport.h"

#include "engine/Sprite/orbSprite.h"
#include "platform/files/Files.h"
#include "platform/zip/tests/ZipFixture.h"

#include <gtest/gtest.h>

namespace {

// The descriptor mixes CRLF and LF endings, spaces around "=" and ",", quoted characters (the
// quote itself among them), and hexadecimal codes in both cases. The duplicate "A", 50 high, would
// raise the font height if it were kept.
const char kDescriptor[] =
    "[ORBFONT]\r\n"
    "\r\n"
    "Char=\"A\",0,0,9,9,0,0\r\n"  // before the bitmap: no texture yet, ignored
    "Bitmap = test.png\r\n"
    "Char=\" \",0,0,4,20,0,0\r\n"
    "Char=\"A\",10,0,10,20,1,2\r\n"
    "Char = \"B\" , 30 , 0 , 8 , 24 , 0 , 0\r\n"
    "Char=\"\"\",70,0,3,20,0,-1\r\n"
    "Char=25,80,0,7,20,0,0\r\n"
    "Char=e4,90,0,9,20,-1,-1\r\n"
    "Char=41,200,200,50,50,0,0\r\n"  // "A" again: the first one stays
    "Char=100,0,0,1,1,0,0\r\n"       // beyond one byte: ignored
    "Comment lines are ignored\n";

// Holds the rectangle and the pre and post values expected for one code.
struct SGlyphCase
{
    char32_t code;
    float x, y, w, h, pre, post;
};

} // namespace

TEST(FontLoad, ReadsOrbFontGlyphsBesideTheDescriptor)
{
    FontTestORB orb;
    std::string folder = FontScratch("orbfont");
    std::string path = WriteFontFile(folder, "test.fnt", kDescriptor);
    // Passing true as the second argument requests mipmaps for the bitmap, as loadedMipmaps[0]
    // confirms.
    orbFont font(path.c_str(), true);

    // The bitmap's name is resolved in the descriptor's own folder, and only that one texture is
    // loaded.
    ASSERT_EQ(orb.loadedNames, std::vector<std::string>{folder + "/test.png"});
    EXPECT_TRUE(orb.loadedMipmaps[0]);
    EXPECT_FALSE(font.IsBMFont());
    EXPECT_EQ(font.GetName(), path);
    // The height is 24, from "B". The ignored 50-high duplicate of "A" would have made it 50.
    EXPECT_EQ(font.GetHeight(), 24.0f);  // the tallest glyph

    const SGlyphCase cases[] = {
        {U' ', 0, 0, 4, 20, 0, 0},  {U'A', 10, 0, 10, 20, 1, 2}, {U'B', 30, 0, 8, 24, 0, 0},
        {U'"', 70, 0, 3, 20, 0, -1}, {U'%', 80, 0, 7, 20, 0, 0},  {0xE4, 90, 0, 9, 20, -1, -1},
    };
    for (const SGlyphCase& c : cases)
    {
        auto glyph = font.FindChar(c.code);
        ASSERT_TRUE(glyph) << int(c.code);
        float x, y, w, h;
        glyph->sprite->GetTextureRect(x, y, w, h);
        EXPECT_EQ(std::vector<float>({x, y, w, h, glyph->pre, glyph->post}),
                  std::vector<float>({c.x, c.y, c.w, c.h, c.pre, c.post}))
            << int(c.code);
        EXPECT_EQ(glyph->sprite->GetTexture(), font.GetPageTexture(0));
    }
    // 0x100 was listed but is wider than one byte, and "?" was never listed, so neither has a
    // glyph.
    EXPECT_FALSE(font.FindChar(0x100));
    EXPECT_FALSE(font.FindChar(U'?'));
    EXPECT_TRUE(orb.logLines.empty());
}

TEST(FontLoad, BitmapPathTakesThePlaceOfTheDescriptorsFileName)
{
    struct SCase
    {
        const char* descriptor;
        const char* bitmap;
    };
    // Only the file name is replaced. Each separator in the folder part, forward or backward, is
    // kept as written.
    const SCase cases[] = {
        {"data\\fonts\\menu.fnt", "data\\fonts\\menu.png"},
        {"data/fonts/menu.fnt", "data/fonts/menu.png"},
        {"data\\fonts/sub\\menu.fnt", "data\\fonts/sub\\menu.png"},
        {"menu.fnt", "menu.png"},
    };
    std::string pack = FontScratch("bitmap-paths") + "/fonts.zip";
    std::vector<zipfixture::SEntry> entries;
    for (const SCase& c : cases)
        entries.push_back({c.descriptor, "[ORBFONT]\nBitmap=menu.png\nChar=41,0,0,5,5,0,0\n", "", true});
    ASSERT_TRUE(zipfixture::WriteZip(pack, entries));
    FontTestORB orb;
    // The descriptors exist only in the pack, so every load below must go through it.
    ASSERT_TRUE(orb.Resource_AttachPack(pack.c_str()));
    for (const SCase& c : cases)
    {
        // Cleared for each case, so each font's bitmap request is seen on its own.
        orb.loadedNames.clear();
        orbFont font(c.descriptor);
        EXPECT_EQ(orb.loadedNames, std::vector<std::string>{c.bitmap}) << c.descriptor;
        EXPECT_TRUE(font.FindChar(U'A')) << c.descriptor;
    }
    orb.Resource_RemoveAllPacks();
}

TEST(FontLoad, BadOrbFontDescriptorsLogAndLoadWhatTheyCan)
{
    struct SCase
    {
        const char* name;
        std::string text;
        std::string log;
        std::u32string glyphs;  // the codes that must have glyphs
    };
    const std::string folder = FontScratch("orbfont-bad");
    const std::string longLine = "Char=42,1,2,3,4,0,0" + std::string(300, ' ');
    // Each case pairs a fault with the reason that must be logged and the codes that still load. A
    // missing bitmap also drops the glyphs after it. A line cut at 255 bytes still yields its code
    // and numbers, which come before the padding.
    const SCase cases[] = {
        {"wrong first line", "[ORBFONT] \nBitmap=a.png\nChar=41,0,0,5,5,0,0\n", "has incorrect format.", U""},
        {"empty file: read as a BMFont text descriptor", "", "no characters were read", U""},
        {"bitmap that does not load", "[ORBFONT]\nChar=41,0,0,5,5,0,0\nBitmap=missing.png\nChar=42,0,0,5,5,0,0\n",
         "bitmap " + folder + "/missing.png cannot be loaded", U""},
        {"bitmap line without a name", "[ORBFONT]\nBitmap\nBitmap=a.png\nChar=41,0,0,5,5,0,0\n", "names no bitmap",
         U"A"},
        {"char line short of numbers", "[ORBFONT]\nBitmap=a.png\nChar=41,0,0,5\nChar=42,0,0,5,5,0,0\n",
         "lacks one of its six numbers", U"B"},
        {"char line without a code", "[ORBFONT]\nBitmap=a.png\nChar=,0,0,5,5,0,0\nChar=42,0,0,5,5,0,0\n",
         "has no character code", U"B"},
        {"unclosed quoted character", "[ORBFONT]\nBitmap=a.png\nChar=\"A,0,0,5,5,0,0\nChar=42,0,0,5,5,0,0\n",
         "unclosed character", U"B"},
        {"overlong line", "[ORBFONT]\nBitmap=a.png\n" + longLine + "\n", "longer than 255 bytes and was cut", U"B"},
        {"huge hexadecimal code", "[ORBFONT]\nBitmap=a.png\nChar=FFFFFFFFFFFF41,0,0,5,5,0,0\nChar=41,0,0,5,5,0,0\n",
         "", U"A"},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        FontTestORB orb;
        // Naming this path as missing makes its load fail in the recording renderer.
        orb.missing.insert(folder + "/missing.png");
        std::string path = WriteFontFile(folder, "bad.fnt", c.text);
        orbFont font(path.c_str());
        for (char32_t code : c.glyphs)
            EXPECT_TRUE(font.FindChar(code)) << int(code);
        int count = 0;
        // Counting every code from 0 to 255 shows that no glyph beyond the listed ones was read.
        for (char32_t code = 0; code < 256; ++code)
            count += font.FindChar(code) ? 1 : 0;
        EXPECT_EQ(count, int(c.glyphs.size()));
        if (c.log.empty())
        {
            EXPECT_TRUE(orb.logLines.empty());
        }
        else
        {
            // The log line must name both the descriptor's path and the reason. On failure the
            // first log line is printed.
            EXPECT_TRUE(orb.Logged(path) && orb.Logged(c.log)) << (orb.logLines.empty() ? "" : orb.logLines[0]);
        }
    }
}

// A descriptor is read up to a limit of its kind, on disk and in a pack alike: one past it is
// refused with the reason, unread, and not handed to a reader of larger files.
TEST(FontLoad, DescriptorPastItsLimitIsRefused)
{
    const std::string glyph = "[ORBFONT]\nBitmap=a.png\nChar=41,0,0,5,5,0,0\n";
    const std::size_t limit = platform::ReadLimit::FontDescriptor;
    const std::string folder = FontScratch("orbfont-limit");
    const std::string pack = folder + "/fonts.zip";
    // "within" is exactly limit bytes, the glyph lines padded with line feeds, and "past" is one
    // byte more. This needs the limit to be at least the glyph text's size.
    const std::string within = glyph + std::string(limit - glyph.size(), '\n');
    const std::string past = within + "\n";
    ASSERT_TRUE(zipfixture::WriteZip(pack, {{"within.fnt", within, "", true}, {"past.fnt", past, "", true}}));
    struct SCase
    {
        const char* name;
        bool inPack;
        bool fits;
        const char* log;
    } cases[] = {
        {"on disk, at the limit", false, true, ""},
        {"on disk, past it", false, false, "larger than 16777216 bytes"},
        {"in a pack, at the limit", true, true, ""},
        {"in a pack, past it", true, false, "the entry is too large"},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        FontTestORB orb;
        // In a pack the entry name is opened. On disk the descriptor is written first and its full
        // path is used.
        std::string path = c.fits ? "within.fnt" : "past.fnt";
        if (c.inPack)
            ASSERT_TRUE(orb.Resource_AttachPack(pack.c_str()));
        else
            path = WriteFontFile(folder, path, c.fits ? within : past);
        orbFont font(path.c_str());
        // "A" loads exactly when the descriptor fits, so a refused file yields no glyphs at all.
        EXPECT_EQ(font.FindChar(U'A') != nullptr, c.fits);
        if (!c.fits)
        {
            EXPECT_TRUE(orb.Logged(c.log)) << (orb.logLines.empty() ? "" : orb.logLines[0]);
        }
        // Called in every case, including those that attached no pack, so each case starts with
        // none attached.
        orb.Resource_RemoveAllPacks();
    }
}

// Every prefix of kDescriptor, from empty to whole, is loaded and drawn. The only requirement is
// that neither step fails.
TEST(FontLoad, EveryCutOfADescriptorLoadsWithoutFault)
{
    std::string folder = FontScratch("orbfont-cuts");
    const std::string text = kDescriptor;
    for (size_t length = 0; length <= text.size(); ++length)
    {
        FontTestORB orb;
        orbFont font(WriteFontFile(folder, "cut.fnt", text.substr(0, length)).c_str());
        font.Render(0, 0, ORBTEXT_LEFT, "AB\"%");
    }
}

// A descriptor that does not exist leaves a font with height 0 and no glyphs, and rendering
// through it draws no quads.
TEST(FontLoad, MissingDescriptorGivesAnEmptyFont)
{
    FontTestORB orb;
    orbFont font((FontScratch("orbfont-missing") + "/nothing.fnt").c_str());
    EXPECT_FALSE(font.FindChar(U'A'));
    EXPECT_EQ(font.GetHeight(), 0.0f);
    font.Render(0, 0, ORBTEXT_LEFT, "text");
    EXPECT_TRUE(orb.quads.empty());
}

TEST(FontLoad, DestructionFreesEveryPageTheFontWasGiven)
{
    FontTestORB orb;
    std::string path = WriteFontFile(FontScratch("orbfont-free"), "two.fnt",
                                     "[ORBFONT]\nBitmap=a.png\nChar=41,0,0,5,5,0,0\nBitmap=b.png\nChar=42,0,0,5,5,0,0\n");
    std::vector<HTEXTURE> pages;
    {
        orbFont font(path.c_str());
        // Both bitmaps stay alive while the font does: "A" still draws from the first.
        EXPECT_NE(font.FindChar(U'A')->sprite->GetTexture(), font.FindChar(U'B')->sprite->GetTexture());
        pages = {font.FindChar(U'A')->sprite->GetTexture(), font.FindChar(U'B')->sprite->GetTexture()};
        EXPECT_TRUE(orb.freed.empty());
    }
    std::sort(orb.freed.begin(), orb.freed.end());
    EXPECT_EQ(orb.freed, pages);
    // No texture reference is left over once the font is gone.
    EXPECT_EQ(orb.References(), 0);
}

// Codes on both sides of 65535 are stored and found, and storing 65535 a second time replaces the
// first glyph.
TEST(FontLoad, GlyphTableAndMapMeetAt65535)
{
    FontTestORB orb;
    orbFont font((FontScratch("orbfont-table") + "/none.fnt").c_str());
    for (char32_t code : {U'\0', char32_t(65534), char32_t(65535), char32_t(0x1F600)})
    {
        auto glyph = std::make_shared<orbFont::CharData>();
        font.SetChar(code, glyph);
        EXPECT_EQ(font.FindChar(code), glyph) << int(code);
    }
    auto replacement = std::make_shared<orbFont::CharData>();
    font.SetChar(65535, replacement);
    EXPECT_EQ(font.FindChar(65535), replacement);
    // 65533 was never set, so nothing is found for it.
    EXPECT_FALSE(font.FindChar(65533));
    font.SetPageTexture(3, 0);
    EXPECT_EQ(font.GetPageTexture(3), 0u);
    // A negative page index gives 0 rather than a page.
    EXPECT_EQ(font.GetPageTexture(-1), 0u);
}

TEST(orbFontGlyphs, EachCodeFindsItsOwnGlyphOnBothSidesOfTheTablesEdges)
{
    FontTestORB orb;
    orbFont font("no such font.fnt");
    // The ends of blocks of the table, the last code it holds, and codes kept beside it.
    const char32_t codes[] = {0, 0xFF, 0x100, 0x52F, 0x2010, 0xFFFD, 0xFFFE, 0xFFFF, 0x10000, 0x1F600, 0x10FFFF};
    for (char32_t code : codes)
    {
        auto glyph = std::make_shared<orbFont::CharData>();
        glyph->sprite = std::make_shared<orbSprite>(0, float(code % 1000), 0, 1, 1);
        font.SetChar(code, glyph);
    }
    for (char32_t code : codes)
    {
        auto glyph = font.FindChar(code);
        ASSERT_TRUE(glyph) << std::hex << code;
        float x, y, w, h;
        glyph->sprite->GetTextureRect(x, y, w, h);
        EXPECT_EQ(x, float(code % 1000)) << std::hex << code;
    }
    // Neighbours of the stored codes, and 0x110000 just past the last Unicode code, must find
    // nothing.
    for (char32_t code : {0x1u, 0xFEu, 0x101u, 0x52Eu, 0x530u, 0x200Fu, 0x2011u, 0xFFFCu, 0x10001u, 0x110000u})
        EXPECT_FALSE(font.FindChar(code)) << std::hex << code;
    // SetZ reaches every glyph, wherever it is kept.
    font.SetZ(0.25f);
    for (char32_t code : codes)
        EXPECT_EQ(font.FindChar(code)->sprite->GetQuad().v[2].z, 0.25f) << std::hex << code;
}
