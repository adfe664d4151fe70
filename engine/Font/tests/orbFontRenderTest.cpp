// Drawing and measuring: glyph quads, markup, alignment, justification,
// BMFont placement, UTF-8 text and widths.
#include "engine/Font/tests/FontTestSupport.h"

#include "engine/Sprite/orbSprite.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

// Texels: space 4 wide, "A" 10 (pre 1, post 2: advance 13), "B" 8, "?" 6,
// "<" 5, "%" 7, "W" 101, and the replacement character (set by the fixture)
// 9; all 20 high.
const char kRenderFont[] =
    "[ORBFONT]\n"
    "Bitmap=r.png\n"
    "Char=20,0,0,4,20,0,0\n"
    "Char=41,10,0,10,20,1,2\n"
    "Char=42,30,0,8,20,0,0\n"
    "Char=3F,50,0,6,20,0,0\n"
    "Char=3C,60,0,5,20,0,0\n"
    "Char=25,80,0,7,20,0,0\n"
    "Char=57,100,0,101,20,0,0\n";

// The texel x values identify which glyph a drawn quad came from. The replacement character is at
// 210, to the right of "W" (100 + 101 = 201).
const float kA = 10, kB = 30, kQuestion = 50, kPercent = 80, kReplacement = 210;  // their left edges in the page

class FontRender : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_font = Load(kRenderFont);
        // An "[ORBFONT]" descriptor holds single bytes only.
        auto replacement = std::make_shared<orbFont::CharData>();
        // The replacement glyph is 9 wide on the same page as the others.
        replacement->sprite = std::make_shared<orbSprite>(m_font->GetPageTexture(0), kReplacement, 0, 9, 20);
        m_font->SetChar(0xFFFD, replacement);
    }

    // Writes the descriptor into the shared render folder under the given name. It clears the
    // recording after loading, so the caller starts with nothing drawn.
    std::unique_ptr<orbFont> Load(const std::string& descriptor, const char* name = "render.fnt")
    {
        std::string path = WriteFontFile(FontScratch("render"), name, descriptor);
        auto font = std::make_unique<orbFont>(path.c_str());
        m_orb.ClearRecording();
        return font;
    }

    std::vector<float> DrawnTexels()
    {
        std::vector<float> texels;
        for (const SDrawnGlyph& glyph : DrawnGlyphs(m_orb))
            texels.push_back(glyph.tx);
        return texels;
    }

    std::vector<float> DrawnX()
    {
        std::vector<float> xs;
        for (const SDrawnGlyph& glyph : DrawnGlyphs(m_orb))
            xs.push_back(glyph.x);
        return xs;
    }

    FontTestORB m_orb;
    std::unique_ptr<orbFont> m_font;
};

} // namespace

// Drawing starts at x = 100. In the second case the factor is scale times proportion, 2 * 1.5 = 3.
// "A" then starts at 100 + 1 * 3 = 103 and is 30 wide. "B" follows at 100 + 13 * 3 + 1 * 3 = 142,
// so the tracking is scaled too. The height takes only the scale: 20 * 2 = 40.
TEST_F(FontRender, PlacesGlyphsByPreWidthPostTrackingAndScales)
{
    struct SCase
    {
        float scale, proportion, tracking;
        std::vector<float> x, w, h;
    };
    const SCase cases[] = {
        {1, 1, 0, {101, 113}, {10, 8}, {20, 20}},
        {2, 1.5f, 1, {103, 142}, {30, 24}, {40, 40}},
        {1, 1, -3, {101, 110}, {10, 8}, {20, 20}},
    };
    for (const SCase& c : cases)
    {
        m_orb.ClearRecording();
        m_font->SetScale(c.scale);
        m_font->SetProportion(c.proportion);
        m_font->SetTracking(c.tracking);
        m_font->Render(100, 50, ORBTEXT_LEFT, u"AB");
        std::vector<SDrawnGlyph> glyphs = DrawnGlyphs(m_orb);
        ASSERT_EQ(glyphs.size(), 2u);
        for (size_t i = 0; i < 2; ++i)
        {
            EXPECT_FLOAT_EQ(glyphs[i].x, c.x[i]) << c.scale << " " << i;
            EXPECT_FLOAT_EQ(glyphs[i].w, c.w[i]) << c.scale << " " << i;
            EXPECT_FLOAT_EQ(glyphs[i].h, c.h[i]) << c.scale << " " << i;
            EXPECT_EQ(glyphs[i].y, 50.0f);
        }
        EXPECT_EQ(DrawnTexels(), std::vector<float>({kA, kB}));
    }
}

TEST_F(FontRender, TextIsNeverAFormat)
{
    // The string's characters are "%", "s", "%", "d", "%", "%", "%", "n". "%" is drawn as itself
    // each time and the three letters, which the font lacks, as the replacement character.
    m_font->RenderText(0, 0, ORBTEXT_LEFT, "%s%d%%%n");
    EXPECT_EQ(DrawnTexels(), std::vector<float>({kPercent, kReplacement, kPercent, kReplacement, kPercent, kPercent,
                                                  kPercent, kReplacement}));
    m_orb.ClearRecording();
    m_font->Render(0, 0, ORBTEXT_LEFT, std::string("A%"));
    EXPECT_EQ(DrawnTexels(), std::vector<float>({kA, kPercent}));
    // Each "%" is 7 wide and each replacement 9, so "%s%s" is 2 * 7 + 2 * 9 = 32.
    EXPECT_FLOAT_EQ(m_font->GetStringWidth(std::string("%s%s")), 2 * 7 + 2 * 9);
}

TEST_F(FontRender, ColourMarkupKeepsTheBaseAlphaAndDrawsNothing)
{
    m_font->SetColor(0x80FFFFFF);
    // <color:…> replaces only the RGB and keeps the base alpha of 0x80, and </color> goes back to
    // the base colour. The "0x" form with a space is also read. An unknown tag like <b> and an
    // unreadable colour like "zz" change nothing.
    m_font->Render(0, 0, ORBTEXT_LEFT, u"A<color:FF0000>B</color>A<color: 0x00ff00>B<b>A<color:zz>B");
    std::vector<std::uint32_t> colors;
    for (const SDrawnGlyph& glyph : DrawnGlyphs(m_orb))
        colors.push_back(glyph.color);
    EXPECT_EQ(colors, std::vector<std::uint32_t>({0x80FFFFFF, 0x80FF0000, 0x80FFFFFF, 0x8000FF00, 0x8000FF00,
                                                  0x8000FF00}));
    EXPECT_EQ(DrawnTexels(), std::vector<float>({kA, kB, kA, kB, kA, kB}));
    // Tags take up no width: "A" advances 13 and "B" adds 8.
    EXPECT_FLOAT_EQ(m_font->GetStringWidth(u"A<color:FF0000>B</color>", false), 13 + 8);
}

TEST_F(FontRender, UnclosedMarkupRunsToTheEndOfTheText)
{
    // An unclosed tag swallows everything after its "<", the line feed included, so only "AB" is
    // drawn and measured.
    for (std::u16string text : {u"AB<color:00FF00 B", u"AB<", u"AB<\nA"})
    {
        m_orb.ClearRecording();
        m_font->Render(0, 0, ORBTEXT_LEFT, text);
        EXPECT_EQ(DrawnTexels(), std::vector<float>({kA, kB}));
        EXPECT_FLOAT_EQ(m_font->GetStringWidth(text, true), 13 + 8);
    }
}

TEST_F(FontRender, MissingGlyphsDrawAsTheReplacementCharacterOrAPlaceholderBox)
{
    // Never as "?", which the font has and which means something else.
    m_font->Render(0, 0, ORBTEXT_LEFT, u"AxB\u00E9?\U0001F600");
    // "x", "é" and the emoji all become the replacement glyph at 210, while "?" is drawn as its
    // own glyph at 50.
    EXPECT_EQ(DrawnTexels(), std::vector<float>({kA, kReplacement, kB, kReplacement, kQuestion, kReplacement}));
    EXPECT_FLOAT_EQ(m_font->GetStringWidth(u"Ax", false), 13 + 9);

    // Without "<" but with "?", markup still works.
    auto noLess = Load("[ORBFONT]\nBitmap=r.png\nChar=41,10,0,10,20,0,0\nChar=3F,50,0,6,20,0,0\n", "noless.fnt");
    noLess->Render(0, 0, ORBTEXT_LEFT, u"<color:FF0000>A");
    ASSERT_EQ(DrawnGlyphs(m_orb).size(), 1u);
    EXPECT_EQ(DrawnGlyphs(m_orb)[0].color, 0xFFFF0000);

    // Without a replacement character, whether "?" is there or not, every missing character is an
    // untextured box in the text's colour, measured as drawn, so that nothing is cut from the
    // text; with neither "<" nor "?" there is no markup and the tag's own characters are boxes.
    struct SCase
    {
        const char* descriptor;
        std::u16string text;
        std::vector<size_t> boxes;
    };
    // Each case marks the indices of the characters drawn as boxes. In the first case "<" and ">"
    // are boxes because markup is off. In the second "x" and "é" are boxes even though "?" exists.
    const SCase cases[] = {
        {"[ORBFONT]\nBitmap=r.png\nChar=41,10,0,10,20,0,0\n", u"<A>\u6f22A", {0, 2, 3}},
        {"[ORBFONT]\nBitmap=r.png\nChar=41,10,0,10,20,0,0\nChar=3F,50,0,6,20,0,0\n", u"xA\u00E9\u6f22A", {0, 2, 3}},
    };
    for (const SCase& c : cases)
    {
        auto font = Load(c.descriptor, "nostandin.fnt");
        font->SetColor(0xFF00FF00);
        font->Render(0, 0, ORBTEXT_LEFT, c.text);
        const std::vector<SDrawnGlyph> drawn = DrawnGlyphs(m_orb);
        ASSERT_EQ(drawn.size(), 5u);
        for (size_t i = 0; i < drawn.size(); ++i)
        {
            const bool box = std::find(c.boxes.begin(), c.boxes.end(), i) != c.boxes.end();
            EXPECT_EQ(drawn[i].tex == 0u, box) << i;
            EXPECT_EQ(drawn[i].color, 0xFF00FF00) << i;
            EXPECT_GT(drawn[i].w, 0.0f) << i;
            EXPECT_GT(drawn[i].h, 0.0f) << i;
        }
        // Each box advances its own width plus one texel on each side. The first box starts at x =
        // 1, and the glyph "A" in these fonts has no pre or post.
        const float box = drawn[0].w + 2;  // with one texel before and after
        // Drawing starts at 0, and the last "A" begins after three boxes and one "A", at 3 * box +
        // 10. The + 1 makes up for the first box's one-texel offset.
        EXPECT_FLOAT_EQ(drawn[4].x - drawn[0].x + 1, 3 * box + 10);
        EXPECT_FLOAT_EQ(font->GetStringWidth(c.text, false), 3 * box + 20);
    }
}

TEST_F(FontRender, AlignsEachLineByItsOwnWidth)
{
    struct SCase
    {
        int align;
        std::u16string text;
        std::vector<float> x;
    };
    // Rendering starts at x = 200, and "AB" is 13 + 8 = 21 wide. Right alignment puts "AB" at 179,
    // and "A" is drawn at 180 because of its pre of 1. Centring cuts 21 / 2 to 10, giving 190 + 1
    // = 191 for "A" and 190 + 13 = 203 for "B".
    const SCase cases[] = {
        {ORBTEXT_LEFT, u"W", {200}},
        {ORBTEXT_CENTER, u"W", {150}},  // 101 wide: half is cut to 50
        {ORBTEXT_RIGHT, u"W", {99}},
        {ORBTEXT_RIGHT, u"W\nAB", {99, 180, 192}},
        {ORBTEXT_CENTER | ORBTEXT_BOTTOM, u"AB\nW", {191, 203, 150}},  // the vertical bits do not matter here
    };
    for (const SCase& c : cases)
    {
        m_orb.ClearRecording();
        m_font->Render(200, 0, c.align, c.text);
        EXPECT_EQ(DrawnX(), c.x) << c.align;
    }
}

TEST_F(FontRender, LineFeedAdvancesByGapHeightSpacingAndScale)
{
    m_font->SetSpacing(1.5f);
    m_font->SetScale(2.0f);
    m_font->Render(0, 10, ORBTEXT_LEFT, u"A\nA\n\nA");
    std::vector<float> ys;
    for (const SDrawnGlyph& glyph : DrawnGlyphs(m_orb))
        ys.push_back(glyph.y);
    // Each line feed moves down 20 * 1.5 * 2 = 60, so the lines are at 10 and 70, and after the
    // empty line at 190.
    EXPECT_EQ(ys, std::vector<float>({10, 70, 190}));
}

TEST_F(FontRender, JustifiesEveryLineOfAParagraphButTheLast)
{
    m_font->SetJustifyWidth(100);
    const std::u16string text = u"A A\nA A A\nA A";
    m_font->Render(0, 0, ORBTEXT_LEFT, text);
    std::vector<SDrawnGlyph> glyphs = DrawnGlyphs(m_orb);
    // Every character is drawn, spaces included, so the three lines give 3, 5 and 3 quads.
    ASSERT_EQ(glyphs.size(), 3u + 5u + 3u);
    // The last "A" of a justified line ends, with its post, at the justify width.
    EXPECT_FLOAT_EQ(glyphs[2].x, 88);
    // The first line is 30 wide naturally, so its single space takes all 70 extra pixels. Its quad
    // lands at 13 + 35, half of that extra.
    EXPECT_FLOAT_EQ(glyphs[1].x, 48);
    EXPECT_FLOAT_EQ(glyphs[7].x, 88);
    // In the second line the 100 - 47 = 53 extra pixels are split over two spaces, 26.5 each. The
    // middle "A" starts at 13 + 4 + 26.5 + 1 = 44.5.
    EXPECT_FLOAT_EQ(glyphs[5].x, 30.25f + 13.25f + 1);
    // The last line keeps its natural spacing.
    EXPECT_EQ(std::vector<float>({glyphs[8].x, glyphs[9].x, glyphs[10].x}), std::vector<float>({1, 13, 18}));

    EXPECT_FLOAT_EQ(m_font->GetStringWidth(text, false), 100);
    // The same "A A" measures its natural 30 or the justify width of 100, depending on the second
    // argument.
    EXPECT_FLOAT_EQ(m_font->GetStringWidth(u"A A", false), 30);
    EXPECT_FLOAT_EQ(m_font->GetStringWidth(u"A A", true), 100);
    // A line without spaces cannot be widened.
    m_orb.ClearRecording();
    m_font->Render(0, 0, ORBTEXT_LEFT, u"AB\nA");
    // "AB" has no space to widen, so it keeps its natural positions even though it is not the last
    // line.
    EXPECT_EQ(DrawnX(), std::vector<float>({1, 13, 1}));
}

TEST_F(FontRender, MeasuresTheFirstOrTheWidestLine)
{
    struct SCase
    {
        std::u16string text;
        bool multiline;
        float width;
    };
    // "A" advances 13 and "B" 8, so "AB" is 21 and "BBB" 24. A "\r" inside the last line is a
    // missing glyph, which adds the replacement's 9 to make 33. A missing "x" alone is also 9.
    const SCase cases[] = {
        {u"AB", false, 21},
        {u"AB\nBBB", false, 21},
        {u"AB\nBBB", true, 24},
        {u"A\n\r\n\nBBB\r", true, 33},  // a carriage return inside a line counts as a missing glyph
        {u"<color:FFFFFF>A\n</color>B", true, 13},
        {u"", true, 0},
        {u"x", true, 9},
    };
    for (const SCase& c : cases)
        EXPECT_FLOAT_EQ(m_font->GetStringWidth(c.text, c.multiline), c.width) << c.multiline;
    m_font->SetScale(2);
    m_font->SetProportion(1.5f);
    m_font->SetTracking(1);
    // With tracking, "A" advances 13 + 1 and "B" 8 + 1, tracking counted after the last character
    // too. The result is then scaled by 2 * 1.5 = 3, giving 69.
    EXPECT_FLOAT_EQ(m_font->GetStringWidth(u"AB", false), (14 + 9) * 3);
    // The std::string overload measured the widest line here: "BBB" at 3 * 9 * 3 = 81 beats "AB"
    // at 69.
    EXPECT_FLOAT_EQ(m_font->GetStringWidth(std::string("AB\nBBB")), (9 * 3) * 3);
}

TEST_F(FontRender, BMFontGlyphsUseOffsetsAndAdvanceWithoutProportion)
{
    std::string folder = FontScratch("render-bmfont");
    std::string path = WriteFontFile(folder, "bm.fnt",
                                     "common lineHeight=30 pages=1\npage id=0 file=\"p.png\"\n"
                                     "char id=65 x=0 y=0 width=10 height=12 xoffset=2 yoffset=3 xadvance=11 page=0\n");
    orbFont font(path.c_str());
    font.SetScale(1.5f);
    font.SetProportion(2.0f);
    font.SetTracking(1.0f);
    m_orb.ClearRecording();
    font.Render(10, 20, ORBTEXT_LEFT, u"AA\nA");
    std::vector<SDrawnGlyph> glyphs = DrawnGlyphs(m_orb);
    ASSERT_EQ(glyphs.size(), 3u);
    // The scale is 1.5 with no proportion, so the x offset adds 2 * 1.5 = 3 and the y offset 3 *
    // 1.5 = 4.5.
    EXPECT_FLOAT_EQ(glyphs[0].x, 10 + 3);
    EXPECT_FLOAT_EQ(glyphs[0].y, 20 + 4.5f);
    EXPECT_FLOAT_EQ(glyphs[0].w, 30);  // the proportion widens the glyph...
    EXPECT_FLOAT_EQ(glyphs[0].h, 18);
    // The advance is 11 * 1.5 plus the tracking of 1 * 1.5, which is 18, with no factor of 2 from
    // the proportion.
    EXPECT_FLOAT_EQ(glyphs[1].x, 10 + 18 + 3);  // ...but not the advance
    // Line height 30 at scale 1.5 moves the second line down 45.
    EXPECT_FLOAT_EQ(glyphs[2].y, 20 + 45 + 4.5f);
    // Measured as drawn.
    EXPECT_FLOAT_EQ(font.GetStringWidth(u"AA", false), 36);
}

TEST_F(FontRender, InvalidUtf8DrawsReplacementsAndIsLoggedOnce)
{
    // The cases cover a byte that is never valid, truncated two- and three-byte sequences, an
    // encoded surrogate, an overlong form, and a code above U+10FFFF.
    const std::string cases[] = {"A\xFF" "B", "A\xC3" "B", "A\xE2\x82" "B", "A\xED\xA0\x80" "B", "A\xC0\xAF" "B",
                                 "A\xF4\x90\x80\x80" "B"};
    for (const std::string& text : cases)
    {
        m_orb.ClearRecording();
        for (int frame = 0; frame < 3; ++frame)
        {
            EXPECT_NO_THROW(m_font->Render(0, 0, ORBTEXT_LEFT, text));
            EXPECT_NO_THROW(m_font->GetStringWidth(text));
        }
        std::vector<float> texels = DrawnTexels();
        ASSERT_GE(texels.size(), 9u);
        EXPECT_EQ(texels.front(), kA);
        EXPECT_EQ(texels[1], kReplacement);
        // Every frame draws the same count, so the last quad of the first of three frames is "B".
        EXPECT_EQ(texels[texels.size() / 3 - 1], kB);
        // Three frames of rendering and measuring the same bad text produce a single log line.
        EXPECT_EQ(m_orb.logLines.size(), 1u);
        EXPECT_TRUE(m_orb.Logged("is not valid UTF-8"));
    }
}

TEST_F(FontRender, Utf8TextsAreConvertedOnce)
{
    const std::u16string& first = m_font->ToWide("A\xC3\xA9\xF0\x9F\x98\x80");
    EXPECT_EQ(first, u"A\u00E9\U0001F600");
    // A second call with the same text returns the same object, so the conversion is cached rather
    // than repeated.
    EXPECT_EQ(&m_font->ToWide("A\xC3\xA9\xF0\x9F\x98\x80"), &first);
}

TEST_F(FontRender, CodesBeyondTheBasicPlaneAndLoneSurrogates)
{
    auto glyph = std::make_shared<orbFont::CharData>();
    glyph->sprite = std::make_shared<orbSprite>(m_font->GetPageTexture(0), 200, 0, 12, 20);
    m_font->SetChar(0x1F600, glyph);
    m_font->Render(0, 0, ORBTEXT_LEFT, std::string("\xF0\x9F\x98\x80"));
    // A high surrogate with no partner draws one replacement, and the "A" after it is still drawn.
    m_font->Render(0, 0, ORBTEXT_LEFT, std::u16string(1, char16_t(0xD83D)) + u"A");
    EXPECT_EQ(DrawnTexels(), std::vector<float>({200, kReplacement, kA}));
    // The glyph added for U+1F600 is 12 wide, and the width counts the surrogate pair as one
    // character.
    EXPECT_FLOAT_EQ(m_font->GetStringWidth(u"\U0001F600", false), 12);
}

TEST_F(FontRender, DepthAndBlendModeReachEveryGlyph)
{
    m_font->SetZ(0.25f);
    m_font->SetBlendMode(BLEND_COLORADD | BLEND_ALPHABLEND);
    // "?" is in this font, so all three characters are real glyphs and each gives one quad.
    m_font->Render(0, 0, ORBTEXT_LEFT, u"AB?");
    for (const orbQuad& quad : m_orb.quads)
    {
        EXPECT_EQ(quad.blend, BLEND_COLORADD | BLEND_ALPHABLEND);
        // The depth must reach every vertex of every quad, not just one corner.
        for (const orbVertex& v : quad.v)
            EXPECT_EQ(v.z, 0.25f);
    }
    EXPECT_EQ(m_orb.quads.size(), 3u);
    EXPECT_EQ(m_font->GetZ(), 0.25f);
}
