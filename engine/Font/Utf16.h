// Walking UTF-16 text by code points.
#pragma once

#include <cstddef>
#include <string_view>

// What stands for a character that cannot be shown or was not valid text.
constexpr char32_t kReplacementCharacter = 0xFFFD;

struct SCodePoint
{
    char32_t code;
    std::size_t length;  // in UTF-16 units: 1, or 2 for a surrogate pair
};

// The code point that starts at `at` (< text.size()). A surrogate without its
// partner stands for itself.
inline SCodePoint DecodeUtf16(std::u16string_view text, std::size_t at)
{
    char16_t first = text[at];
    if (first >= 0xD800 && first <= 0xDBFF && at + 1 < text.size())
    {
        char16_t second = text[at + 1];
        if (second >= 0xDC00 && second <= 0xDFFF)
            return {0x10000 + ((char32_t(first) - 0xD800) << 10) + (char32_t(second) - 0xDC00), 2};
    }
    return {first, 1};
}
