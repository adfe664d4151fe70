// Unicode's composed form: texts typed differently that look the same become the same bytes.
#include "platform/text/Normalize.h"

#include <gtest/gtest.h>

namespace {

using platform::ComposeNfc;

TEST(ComposeNfc, LettersTypedWithCombiningMarksBecomeTheirPrecomposedLetters)
{
    const std::pair<const char*, const char*> cases[] = {
        {"Jose\u0301", "Jos\u00e9"},                      // e and a combining acute
        {"Jos\u00e9", "Jos\u00e9"},                       // already composed
        {"A\u030a\u0301", "\u01fa"},                      // two marks, composed in turn
        {"o\u0323\u0302", "\u1ed9"},                      // marks in another order than Unicode's
        {"o\u0302\u0323", "\u1ed9"},
        {"\u03b1\u0301", "\u03ac"},                       // Greek
        {"\u0435\u0308\u0436", "\u0451\u0436"},           // Cyrillic
        {"q\u0301", "q\u0301"},                           // no precomposed letter: stays two
        {"Ann", "Ann"},
        {"", ""},
    };
    for (const auto& [typed, composed] : cases)
        EXPECT_EQ(ComposeNfc(typed), composed) << typed;
}

TEST(ComposeNfc, TextThatIsNotUtf8StaysAsItIs)
{
    for (const std::string& bad : {std::string("Jos\xe9"), std::string("e\xcc")})
        EXPECT_EQ(ComposeNfc(bad), bad);
}

} // namespace
