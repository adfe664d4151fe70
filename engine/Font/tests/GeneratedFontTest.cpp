// The demo fonts' generator on the typefaces the game uses: the letters players type in the
// European scripts have glyphs of their own, anything else is drawn as the replacement
// character, and everything lies on one page of a size that loads quickly.
#include "engine/Font/tests/FontTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

std::string Generate(const std::string& face, int pixels, const std::string& name)
{
    const std::string path = FontScratch("generated-" + name) + "/" + name + ".fnt";
    const std::string command = std::string("'") + MAKE_BMFONT + "' '" + DEJAVU_FOLDER + "/" + face + "' " +
                                std::to_string(pixels) + " '" + path + "'";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    return path;
}

std::string ReadText(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

TEST(GeneratedFont, CoversTheEuropeanScriptsAndDrawsTheRestAsTheReplacementCharacter)
{
    // Player names and the game's texts: accents, Romanian and Turkish letters, the modifier
    // apostrophe, Greek, Cyrillic, quotes, dashes, the ellipsis and the euro.
    const std::u32string own = U"Zoë Straße ĄąŁłŐőȘșȚțĞğİıʼ Ελένη ΆΰϊΩ Жанна ЁёЇїҐґӘә «»„“‘’–—…€";
    // Scripts that the fonts leave out, written right to left, joined or ideographic, and emoji.
    const std::u32string others = U"漢字אבبت😀";

    for (const char* face : {"DejaVuSans-Bold.ttf", "DejaVuSerif-Bold.ttf"})
    {
        const std::string path = Generate(face, 22, face);
        const std::string descriptor = ReadText(path);
        EXPECT_NE(descriptor.find(" pages=1 "), std::string::npos) << face;
        EXPECT_NE(descriptor.find(" scaleW=1024 scaleH=512 "), std::string::npos) << face;

        FontTestORB orb;
        orbFont font(path.c_str());
        ASSERT_TRUE(font.FindChar(0xFFFD)) << face;
        for (char32_t c : own)
            EXPECT_TRUE(font.FindChar(c)) << face << " U+" << std::hex << unsigned(c);
        for (char32_t c : others)
            EXPECT_FALSE(font.FindChar(c)) << face << " U+" << std::hex << unsigned(c);

        font.Render(0, 0, ORBTEXT_LEFT, u"\uFFFD\u6F22\U0001F600");
        const std::vector<SDrawnGlyph> drawn = DrawnGlyphs(orb);
        ASSERT_EQ(drawn.size(), 3u) << face;
        for (size_t i : {1u, 2u})
        {
            EXPECT_EQ(drawn[i].tx, drawn[0].tx) << face << i;
            EXPECT_EQ(drawn[i].ty, drawn[0].ty) << face << i;
            EXPECT_EQ(drawn[i].w, drawn[0].w) << face << i;
        }
    }
}

TEST(GeneratedFont, TheLargestFontStillFitsOnePageOfTheUsualLimit)
{
    const std::string descriptor = ReadText(Generate("DejaVuSerif-Bold.ttf", 56, "large"));
    EXPECT_NE(descriptor.find(" pages=1 "), std::string::npos);
    EXPECT_NE(descriptor.find(" scaleW=2048 scaleH=1024 "), std::string::npos);
}
