// Text boxes: word wrap with the line-break rules, box alignment, line counts.
#include "engine/Font/tests/FontTestSupport.h"

#include "engine/Font/LineBreak.h"
#include "engine/Sprite/orbSprite.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace {

// Loads the grid font, whose characters are all 10 pixels wide and 20 high, into a recording
// renderer. Each helper then reads back what one call drew.
class TextBox : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_orb.pageWidth = 1024;
        std::string path = WriteFontFile(FontScratch("textbox"), "grid.fnt", GridFontDescriptor());
        m_font = std::make_unique<orbFont>(path.c_str());
        // Clearing after the load means only what a test draws is recorded.
        m_orb.ClearRecording();
    }

    // Renders into a box 1000 pixels high at the origin, so only the width w can force a wrap, and
    // returns the drawn text line by line.
    std::vector<std::string> BoxLines(float w, const std::string& text)
    {
        m_orb.ClearRecording();
        m_font->RenderTextBox(0, 0, w, 1000, ORBTEXT_LEFT, text);
        return DrawnLines(m_orb);
    }

    // Only a change from the previous glyph's y starts a new entry, so each line's y appears once
    // in drawn order.
    std::vector<float> LineYs()
    {
        std::vector<float> ys;
        for (const SDrawnGlyph& glyph : DrawnGlyphs(m_orb))
            if (ys.empty() || ys.back() != glyph.y)
                ys.push_back(glyph.y);
        return ys;
    }

    FontTestORB m_orb;
    std::unique_ptr<orbFont> m_font;
};

using Lines = std::vector<std::string>;

} // namespace

TEST_F(TextBox, WrapsWordsAndCountsLines)
{
    // Every character of the grid font is 10 pixels wide.
    struct SCase
    {
        const char* name;
        std::string text;
        float w;
        Lines box;
        int count;
    };
    // Take "aa bb cc" at 50: "aa bb" is 50 wide, but with the space after it that is 60, so "bb"
    // moves down, and "bb cc" ends the text at exactly 50. Empty text draws no line, yet it counts
    // as one.
    const SCase cases[] = {
        {"all fits", "one two", 1000, {"one two"}, 1},
        {"line feeds kept", "ab\ncd\nef", 1000, {"ab", "cd", "ef"}, 3},
        {"box wraps before a word whose following space does not fit", "aa bb cc", 50, {"aa", "bb cc"}, 2},
        {"a line exactly as wide as the box fits", "aa bb", 50, {"aa bb"}, 1},
        {"long text", "the quick brown fox jumps", 100, {"the quick", "brown fox", "jumps"}, 3},
        {"a word wider than the box keeps its own line", "ab abcdefgh ab", 50, {"ab", "abcdefgh", "ab"}, 3},
        {"wrap next to a line feed", "aaaa bbbb\ncc", 60, {"aaaa", "bbbb", "cc"}, 3},
        {"per cent signs are text", "100% %s %d", 1000, {"100% %s %d"}, 1},
        {"empty text", "", 100, {}, 1},
    };
    for (const SCase& c : cases)
    {
        EXPECT_EQ(BoxLines(c.w, c.text), c.box) << c.name;
        // CountLines must give the same count the box draws, for the same width, with empty text
        // as the one case of a line that draws nothing.
        EXPECT_EQ(m_font->CountLines(c.w, c.text), c.count) << c.name;
    }
}

TEST_F(TextBox, AlignsTheBlockInTheBox)
{
    struct SCase
    {
        int align;
        std::string text;
        std::vector<float> firstX;  // of each line
        std::vector<float> ys;
    };
    // The box runs from (10, 20) and is 90 by 100. For right alignment, "ab" (20 wide) starts at
    // 10 + 90 - 20 = 80 and "cde" at 70. For the centre, the starts are 10 + 35 = 45 and 10 + 30 =
    // 40. A 140-wide single word stays on one drawn line, but the vertical placement reserves two
    // lines: (100 - 40) / 2 = 30 puts it at 50, and bottom alignment puts it at 80.
    const SCase cases[] = {
        {ORBTEXT_LEFT | ORBTEXT_TOP, "ab\ncde", {10, 10}, {20, 40}},
        {ORBTEXT_RIGHT | ORBTEXT_BOTTOM, "ab\ncde", {80, 70}, {80, 100}},
        {ORBTEXT_CENTER | ORBTEXT_MIDDLE, "ab\ncde", {45, 40}, {50, 70}},  // two lines of 20 in 100: 30 down
        {ORBTEXT_LEFT | ORBTEXT_MIDDLE, "abcdefghijklmn", {10}, {50}},    // too wide: counted as two lines
        {ORBTEXT_LEFT | ORBTEXT_BOTTOM, "abcdefghijklmn", {10}, {80}},
    };
    for (const SCase& c : cases)
    {
        m_orb.ClearRecording();
        // The same box is used for every case. Only the alignment flags and the text change.
        m_font->RenderTextBox(10, 20, 90, 100, c.align, c.text);
        std::vector<float> firstX;
        float lastY = -1;
        for (const SDrawnGlyph& glyph : DrawnGlyphs(m_orb))
        {
            if (glyph.y != lastY)
                firstX.push_back(glyph.x);
            lastY = glyph.y;
        }
        EXPECT_EQ(firstX, c.firstX) << c.align << " " << c.text;
        EXPECT_EQ(LineYs(), c.ys) << c.align << " " << c.text;
    }
}

TEST_F(TextBox, JustifyWidthBeyondTheBoxPutsEveryWordOnItsOwnLine)
{
    // A justify width of 500 is wider than the 100-pixel box, and every word then goes on a line
    // of its own.
    m_font->SetJustifyWidth(500);
    EXPECT_EQ(BoxLines(100, "aa bb cc"), (Lines{"aa", "bb", "cc"}));
}

TEST_F(TextBox, CjkTextBreaksBetweenCharactersButNotAtPunctuation)
{
    // CJK glyphs on the second row of the page, 10 pixels wide like the rest.
    const std::u32string codes = U"\u6F22\u5B57\u3001\u300C\u300D\u3063";
    // Maps the texel x of each added glyph back to its code, so drawn quads can be turned into
    // text.
    std::map<float, char32_t> byTexel;
    for (size_t i = 0; i < codes.size(); ++i)
    {
        auto glyph = std::make_shared<orbFont::CharData>();
        // Glyph i is added at texel x = i * 10 on row y = 20, 10 wide and 20 high. That row is
        // what tells these glyphs apart from the grid's own.
        glyph->sprite = std::make_shared<orbSprite>(m_font->GetPageTexture(0), float(i * 10), 20, 10, 20);
        m_font->SetChar(codes[i], glyph);
        byTexel[float(i * 10)] = codes[i];
    }
    auto drawn = [&](float w, const std::u16string& text) {
        m_orb.ClearRecording();
        std::string utf8;
        for (char16_t c : text)  // all of them are below U+0800
            utf8 += c < 0x80 ? std::string(1, char(c))
                             : std::string({char(0xE0 | (c >> 12)), char(0x80 | ((c >> 6) & 0x3F)), char(0x80 | (c & 0x3F))});
        m_font->RenderTextBox(0, 0, w, 1000, ORBTEXT_LEFT, utf8);
        std::vector<std::u32string> lines;
        float lastY = -1;
        for (const SDrawnGlyph& glyph : DrawnGlyphs(m_orb))
        {
            if (glyph.y != lastY)
                lines.emplace_back();
            lastY = glyph.y;
            // A glyph from row 20 is read through byTexel. Any other glyph is a grid character,
            // whose code is 32 + tx / 10, so "a" (97) is at texel 650.
            lines.back() += glyph.ty == 20 ? byTexel[glyph.tx] : char32_t(32 + int(glyph.tx) / 10);
        }
        return lines;
    };
    using U32Lines = std::vector<std::u32string>;
    // "、" stays with the character before it; the character at a wrap stays on its line.
    EXPECT_EQ(drawn(25, u"\u6F22\u5B57\u3001\u6F22\u5B57"), (U32Lines{U"\u6F22", U"\u5B57\u3001", U"\u6F22\u5B57"}));
    // Nothing breaks right after an opening mark, nor before a small kana.
    EXPECT_EQ(drawn(15, u"\u6F22\u300C\u5B57\u300D"), (U32Lines{U"\u6F22", U"\u300C\u5B57\u300D"}));
    // Two 10-wide characters fit in 25. The small kana may not start a line, so it pulls the
    // second 漢 down with it, and the first line keeps only one character.
    EXPECT_EQ(drawn(25, u"\u6F22\u6F22\u3063\u5B57"), (U32Lines{U"\u6F22", U"\u6F22\u3063", U"\u5B57"}));
    // Latin words and CJK characters mix.
    EXPECT_EQ(drawn(30, u"ab \u6F22\u5B57\u6F22"), (U32Lines{U"ab", U"\u6F22\u5B57\u6F22"}));
}

// Each case lists the indices of the UTF-16 units marked as places where a line may end. Spaces
// are marked, and so is the unit a breakable character starts at.
TEST(LineBreak, MarksWhereALineMayEnd)
{
    struct SCase
    {
        std::u16string text;
        std::vector<size_t> breaks;
    };
    const SCase cases[] = {
        {u"ab cd", {2}},
        {u"a\nb", {}},
        {u"\u6F22\u5B57", {0}},            // never after the last character
        {u"\u6F22\u3001\u5B57", {1}},      // not before a closing mark
        {u"\u300C\u6F22\u5B57", {1}},      // not after an opening mark
        {u"\u6F22 x", {0, 1}},
        {u"\U00020000\U00020001x", {0, 2}},  // an extension-B character is one unit pair
        {u"\uAC00\uB098", {0}},
        {u"\u2018a\u2019", {}},            // quotation marks outside the CJK set
    };
    for (const SCase& c : cases)
    {
        // Only the marked indices are compared, so the vector's length is not checked here.
        std::vector<bool> marks = MarkBreakPoints(c.text);
        std::vector<size_t> at;
        for (size_t i = 0; i < marks.size(); ++i)
            if (marks[i])
                at.push_back(i);
        EXPECT_EQ(at, c.breaks) << std::string(c.text.begin(), c.text.end());
    }
    // Each pair of codes one apart sits on either side of a range edge, checking that the edge
    // itself belongs to the range.
    EXPECT_TRUE(IsClosingMark(0x30FC));
    EXPECT_FALSE(IsClosingMark(0x30FF));
    EXPECT_TRUE(IsOpeningMark(0xFF5B));
    EXPECT_TRUE(IsCjkCharacter(0x2A6DE));
    EXPECT_FALSE(IsCjkCharacter(0x2A6DF));
}
