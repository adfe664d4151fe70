// Texts cut to fit the engine's fixed buffers.
#include "engine/TextBuffer.h"

#include <gtest/gtest.h>

#include <string>

TEST(TextBuffer, Utf8TextIsCutBeforeTheCharacterThatDoesNotFit)
{
    // Each case gives the input, what the buffer must hold afterwards and whether CopyCut reports
    // the whole text as copied; one of the 8 bytes goes to the terminator, so at most 7 bytes of
    // text fit and a multi-byte character is dropped whole rather than split.
    struct { std::string text; std::string kept; bool whole; } cases[] = {
        {"abc", "abc", true},
        {"abcdefg", "abcdefg", true},       // exactly size - 1 bytes
        {"abcdefgh", "abcdefg", false},
        {"abcdef\xC3\xA9", "abcdef", false}, // the two-byte character would need bytes 7 and 8
        {"abcde\xC3\xA9x", "abcde\xC3\xA9", false},
        {"a\xF0\x9F\x98\x80\xF0\x9F\x98\x80", "a\xF0\x9F\x98\x80", false},
        {"", "", true},
    };
    for (const auto& c : cases)
    {
        // Four bytes beyond the 8 that CopyCut is told about let the test see any write past that
        // limit.
        char buffer[8 + 4];
        // Filling with '#' makes any byte that CopyCut did not write show up in the checks below.
        std::fill(std::begin(buffer), std::end(buffer), '#');
        EXPECT_EQ(CopyCut(buffer, 8, c.text), c.whole) << c.text;
        EXPECT_EQ(std::string(buffer), c.kept) << c.text;
        // Nothing is written past the buffer.
        for (int i = 8; i < 12; ++i)
            EXPECT_EQ(buffer[i], '#');
    }
}

TEST(TextBuffer, Utf16TextKeepsSurrogatePairsWhole)
{
    // A limit of 4 code units leaves 3 for text: "ab" plus a two-unit pair would need 4 and is cut
    // to "ab", while "a" plus the pair needs exactly 3 and fits whole.
    char16_t buffer[4 + 2];
    std::fill(std::begin(buffer), std::end(buffer), u'#');
    EXPECT_FALSE(CopyCut(buffer, 4, u"ab\U0001F600"));
    EXPECT_EQ(std::u16string(buffer), u"ab");
    EXPECT_TRUE(CopyCut(buffer, 4, u"a\U0001F600"));
    EXPECT_EQ(std::u16string(buffer), u"a\U0001F600");
    EXPECT_EQ(buffer[4], u'#');
    // A null text counts as copied whole and leaves an empty string.
    EXPECT_TRUE(CopyCut(buffer, 4, nullptr));
    EXPECT_EQ(std::u16string(buffer), u"");
}

TEST(TextBuffer, Utf16BecomesUtf8)
{
    // Both lone surrogates come out as the same three-byte sequence, and the rest of the text is
    // converted around it; the literal is split after "\xD800" because a hex escape would
    // otherwise take the "b" in as one more digit.
    struct { const char16_t* text; std::string utf8; } cases[] = {
        {u"ORB", "ORB"},
        {u"Quendral \u2013 Velmarch", "Quendral \xE2\x80\x93 Velmarch"},
        {u"\u00E9\U0001F600", "\xC3\xA9\xF0\x9F\x98\x80"},
        {u"a\xD800" u"b", "a\xEF\xBF\xBD" "b"},  // a high surrogate alone
        {u"\xDC00", "\xEF\xBF\xBD"},          // a low surrogate alone
        {nullptr, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Utf16ToUtf8(c.text), c.utf8);
}
