// Case folding of UTF-8 text: names that differ only in letter case fold alike, others do not.
#include "platform/text/CaseFold.h"

#include <gtest/gtest.h>

namespace {

using platform::EqualFoldingCase;

TEST(FoldCase, TextsThatDifferOnlyInLetterCaseFoldAlike)
{
    const std::pair<const char*, const char*> same[] = {
        {"Anna", "aNNA"},
        {"\u00c9lodie", "\u00e9lodie"},                // Latin-1
        {"\u00deORN \u00d8YA", "\u00feorn \u00f8ya"},
        {"\u0150R\u00d6S \u0178", "\u0151r\u00f6s \u00ff"},  // Latin Extended-A
        {"\u01c4", "\u01c6"},                          // Latin Extended-B, and its title case
        {"\u01c5", "\u01c6"},
        {"\u1e9e", "\u00df"},                          // capital sharp s
        {"\u03a3\u039f\u03a6\u039f\u03a3", "\u03c3\u03bf\u03c6\u03bf\u03c2"},  // Greek, final sigma
        {"\u0386\u0398\u0397\u039d\u0391", "\u03ac\u03b8\u03b7\u03bd\u03b1"},
        {"\u0416\u0423\u041a \u0401\u0416", "\u0436\u0443\u043a \u0451\u0436"},  // Cyrillic
        {"\u0404\u0490", "\u0454\u0491"},
        {"\u0531\u0550", "\u0561\u0580"},              // Armenian
    };
    for (const auto& [a, b] : same)
        EXPECT_TRUE(EqualFoldingCase(a, b)) << a << " / " << b;
}

TEST(FoldCase, DifferentLettersStayDifferent)
{
    const std::pair<const char*, const char*> different[] = {
        {"\u00c9lodie", "Elodie"},       // an accent is no letter case
        {"\u00e9", "\u00e8"},
        {"\u0415", "E"},                 // Cyrillic Ie and Latin E look alike
        {"\u0391", "A"},                 // so do Greek Alpha and Latin A
        {"\u6f22\u5b57", "\u6f22"},
        {"ab", "abc"},
    };
    for (const auto& [a, b] : different)
        EXPECT_FALSE(EqualFoldingCase(a, b)) << a << " / " << b;
}

TEST(FoldCase, BytesThatAreNotUtf8StayAsTheyAre)
{
    EXPECT_EQ(platform::FoldCase(std::string("A\xff" "B\xc3", 4)), std::string("a\xff" "b\xc3", 4));
    EXPECT_EQ(platform::FoldCase(std::string("\xc3\x89\x80Z", 4)), std::string("\xc3\xa9\x80z", 4));
    EXPECT_FALSE(EqualFoldingCase("\xff", "\xfe"));
    EXPECT_EQ(platform::FoldCase(std::string("a\0B", 3)), std::string("a\0b", 3));
}

} // namespace
