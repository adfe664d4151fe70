// Splitting resource scripts into tokens.
#include "engine/Resource/ResScriptTokenizer.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Reads tokens until the first RTT_END, which is left out, so a text that is empty or holds only
// comments gives an empty vector.
std::vector<SResToken> Tokens(const std::string& text)
{
    ResScriptTokenizer tokenizer(text.c_str());
    std::vector<SResToken> tokens;
    for (SResToken token = tokenizer.Next(); token.type != RTT_END; token = tokenizer.Next())
        tokens.push_back(token);
    return tokens;
}

// One input text and the exact sequence of (type, text) pairs it must split into, in order.
struct STokenCase
{
    const char* text;
    std::vector<std::pair<EResToken, std::string>> expected;
};

TEST(ResScriptTokenizer, SplitsTokensByTheirRules)
{
    const STokenCase cases[] = {
        {"Sprite \"Cursor\" {", {{RTT_RES_SPRITE, "Sprite"}, {RTT_STRING, "Cursor"}, {RTT_OPENBLOCK, "{"}}},
        {"rect=1,2.5,-3,.5", {{RTT_PAR_RECT, "rect"}, {RTT_EQUALS, "="}, {RTT_NUMBER, "1"}, {RTT_COMMA, ","},
                              {RTT_NUMBER, "2.5"}, {RTT_COMMA, ","}, {RTT_NUMBER, "-3"}, {RTT_COMMA, ","},
                              {RTT_NUMBER, ".5"}}},
        // A keyword is a prefix match without a word boundary.
        {"Sprites1", {{RTT_RES_SPRITE, "Sprite"}, {RTT_STRING, "s1"}}},
        {"truely", {{RTT_BOOL_TRUE, "true"}, {RTT_STRING, "ly"}}},
        // Keywords are case-sensitive; anything else is a bare string.
        {"sprite Sprite SPRITE", {{RTT_PAR_SPRITE, "sprite"}, {RTT_RES_SPRITE, "Sprite"}, {RTT_STRING, "SPRITE"}}},
        {"data\\pic.png:base{", {{RTT_STRING, "data\\pic.png"}, {RTT_SEPARATOR, ":"}, {RTT_STRING, "base"},
                                 {RTT_OPENBLOCK, "{"}}},
        // Colours: digits running into hexadecimal letters stay one string.
        {"FF00FF00 80FF8040 12345678", {{RTT_STRING, "FF00FF00"}, {RTT_STRING, "80FF8040"},
                                        {RTT_NUMBER, "12345678"}}},
        {"0080ff", {{RTT_STRING, "0080ff"}}},
        // Comments run to the end of the line; strings stop at a line break.
        {"a ; b c\nd", {{RTT_STRING, "a"}, {RTT_STRING, "d"}}},
        {"\"open\nnext", {{RTT_STRING, "open"}, {RTT_STRING, "next"}}},
        {"\"\"", {{RTT_STRING, ""}}},
        {"COLORADD,ALPHABLEND ALPHAADD", {{RTT_VAL_COLORADD, "COLORADD"}, {RTT_COMMA, ","},
                                          {RTT_VAL_ALPHABLEND, "ALPHABLEND"}, {RTT_VAL_ALPHAADD, "ALPHAADD"}}},
    };
    // SCOPED_TRACE adds the input text to any failure, and the streamed index names which token
    // differed.
    for (const STokenCase& c : cases)
    {
        SCOPED_TRACE(c.text);
        std::vector<SResToken> tokens = Tokens(c.text);
        // ASSERT ends the test on a count mismatch, so the loop below never indexes past the end
        // of expected.
        ASSERT_EQ(tokens.size(), c.expected.size());
        for (size_t i = 0; i < tokens.size(); ++i)
        {
            EXPECT_EQ(tokens[i].type, c.expected[i].first) << i;
            EXPECT_EQ(tokens[i].text, c.expected[i].second) << i;
        }
    }
}

TEST(ResScriptTokenizer, CountsLinesAndStaysAtTheEnd)
{
    ResScriptTokenizer tokenizer("a\r\n\n b ; note\n\"s\nc");
    EXPECT_EQ(tokenizer.Next().line, 1);
    EXPECT_EQ(tokenizer.Next().line, 3);
    SResToken quoted = tokenizer.Next();
    EXPECT_EQ(quoted.text, "s");
    EXPECT_EQ(quoted.line, 4);
    SResToken after = tokenizer.Next();  // the string's closing line break was taken with it
    EXPECT_EQ(after.text, "c");
    EXPECT_EQ(after.line, 5);
    // Calls past the end keep giving RTT_END with empty text, so a caller looping on Next cannot
    // read beyond the input.
    for (int i = 0; i < 3; ++i)
    {
        SResToken end = tokenizer.Next();
        EXPECT_EQ(end.type, RTT_END);
        EXPECT_EQ(end.text, "");
    }
}

TEST(ResScriptTokenizer, CutsOverlongTokensButConsumesThem)
{
    // At 300 characters, both the bare and the quoted name are longer than kMaxTokenLength. Each
    // is cut to that length, but its remaining characters are still consumed. That is why "next"
    // comes out as the third token instead of a leftover run of x's.
    const std::string longName(300, 'x');
    std::vector<SResToken> tokens = Tokens(longName + " \"" + longName + "\" next");
    ASSERT_EQ(tokens.size(), 3u);
    EXPECT_EQ(tokens[0].text, std::string(ResScriptTokenizer::kMaxTokenLength, 'x'));
    EXPECT_EQ(tokens[1].text, std::string(ResScriptTokenizer::kMaxTokenLength, 'x'));
    EXPECT_EQ(tokens[2].text, "next");
}

} // namespace
