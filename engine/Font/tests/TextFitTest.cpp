// Shortening a line with an ellipsis: which end gives way, whole characters only, and the
// ellipsis the font has.
#include "engine/Font/TextFit.h"
#include "engine/Font/tests/FontTestSupport.h"
#include "engine/Sprite/orbSprite.h"

#include <gtest/gtest.h>

#include <utf8cpp/utf8.h>

#include <memory>

namespace {

// Every ASCII character 10 wide; no "…", so the ellipsis is "..." (30).
class TextFit : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_orb.pageWidth = 1024;
        const std::string path = WriteFontFile(FontScratch("textfit"), "grid.fnt", GridFontDescriptor());
        m_font = std::make_unique<orbFont>(path.c_str());
    }

    FontTestORB m_orb;
    std::unique_ptr<orbFont> m_font;
};

} // namespace

TEST_F(TextFit, KeepsWhatFitsAndCutsWholeCharactersBesideTheEllipsis)
{
    struct SCase
    {
        std::string text;
        float width;
        ETextCut cut;
        std::string fitted;
    };
    const SCase cases[] = {
        {"Anna", 40, ETextCut::End, "Anna"},  // exactly as wide as the room
        {"", 0, ETextCut::End, ""},
        {"Annabelle", 60, ETextCut::End, "Ann..."},
        {"Annabelle", 60, ETextCut::Start, "...lle"},
        {"Annabelle", 64, ETextCut::End, "Ann..."},  // no part of a character
        {"Ann Bell", 70, ETextCut::End, "Ann..."},   // no space before the ellipsis
        {"Ann Bell", 70, ETextCut::Start, "...Bell"},
        {"Annabelle", 20, ETextCut::End, "..."},     // not even the ellipsis fits
        {"Ann\nBelladonna", 30, ETextCut::End, "Ann\nBelladonna"},  // the first line is what shows
        // Characters the font lacks count as drawn (a box 10 wide here) and stay whole: a
        // surrogate pair is never parted.
        {"Zo\xC3\xAB Stra\xC3\x9F" "e", 70, ETextCut::End, "Zo\xC3\xAB" "..."},
        {"A\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80", 50, ETextCut::End, "A\xF0\x9F\x98\x80..."},
        {"\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80" "A", 50, ETextCut::Start, "...\xF0\x9F\x98\x80" "A"},
    };
    for (const SCase& c : cases)
    {
        const std::string fitted = FitToWidth(*m_font, c.text, c.width, c.cut);
        EXPECT_EQ(fitted, c.fitted) << c.text << " in " << c.width;
        EXPECT_TRUE(utf8::is_valid(fitted.begin(), fitted.end())) << c.text;
        EXPECT_LE(m_font->GetStringWidth(m_font->ToWide(fitted), false), std::max(c.width, 30.0f)) << c.text;
    }
}

TEST_F(TextFit, UsesTheFontsEllipsisAndItsScale)
{
    auto ellipsis = std::make_shared<orbFont::CharData>();
    ellipsis->sprite = std::make_shared<orbSprite>(m_font->GetPageTexture(0), 0, 0, 10, 20);
    m_font->SetChar(0x2026, ellipsis);
    EXPECT_EQ(FitToWidth(*m_font, "Annabelle", 60), "Annab\xE2\x80\xA6");
    EXPECT_EQ(FitToWidth(*m_font, "Annabelle", 60, ETextCut::Start), "\xE2\x80\xA6" "belle");
    // Measured as drawn now: at twice the size the same room holds half as much.
    m_font->SetScale(2);
    EXPECT_EQ(FitToWidth(*m_font, "Annabelle", 60), "An\xE2\x80\xA6");
}
