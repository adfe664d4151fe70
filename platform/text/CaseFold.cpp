// Case folding of UTF-8 text through the C.UTF-8 locale's tables, independent of the program's locale.
#include "platform/text/CaseFold.h"
#include "platform/text/AsciiCase.h"

#include <utf8cpp/utf8.h>

#include <cstdint>
#include <iterator>
#include <locale.h>
#include <wctype.h>

namespace platform {
namespace {

// A locale of our own: the program's global locale (and whatever the user's environment
// names) never changes how names compare.
locale_t UnicodeTables()
{
    static const locale_t tables = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t(0));
    return tables;
}

// Lower-case letters whose case folding is another lower-case letter.
char32_t SecondForm(char32_t c)
{
    switch (c)
    {
    case 0x017F: return U's';       // long s
    case 0x03C2: return 0x03C3;     // final sigma
    case 0x03D0: return 0x03B2;     // beta symbol
    case 0x03D1: return 0x03B8;     // theta symbol
    case 0x03D5: return 0x03C6;     // phi symbol
    case 0x03D6: return 0x03C0;     // pi symbol
    case 0x03F0: return 0x03BA;     // kappa symbol
    case 0x03F1: return 0x03C1;     // rho symbol
    case 0x03F5: return 0x03B5;     // lunate epsilon
    case 0x1E9B: return 0x1E61;     // long s with dot above
    case 0x1FBE: return 0x03B9;     // prosgegrammeni
    default: return c;
    }
}

char32_t FoldOne(char32_t c, locale_t tables)
{
    if (c < 0x80 || !tables)
        return c < 0x80 ? static_cast<char32_t>(AsciiLower(static_cast<char>(c))) : c;
    return SecondForm(static_cast<char32_t>(towlower_l(static_cast<wint_t>(c), tables)));
}

} // namespace

std::string FoldCase(std::string_view text)
{
    const locale_t tables = UnicodeTables();
    std::string folded;
    folded.reserve(text.size());
    auto it = text.begin();
    while (it != text.end())
    {
        try
        {
            const char32_t c = static_cast<char32_t>(utf8::next(it, text.end()));
            utf8::append(static_cast<std::uint32_t>(FoldOne(c, tables)), std::back_inserter(folded));
        }
        catch (const utf8::exception&)
        {
            // utf8::next leaves the iterator where the bad sequence starts.
            folded += *it++;
        }
    }
    return folded;
}

} // namespace platform
