// The line-break rules of text boxes.
#include "engine/Font/LineBreak.h"

#include "engine/Font/Utf16.h"

#include <algorithm>
#include <iterator>

namespace {

struct SRange
{
    char32_t first, last;
};

// Bounds are inclusive and every range is checked, so the tables' order does not matter.
bool InRanges(const SRange* begin, const SRange* end, char32_t code)
{
    return std::any_of(begin, end, [code](const SRange& r) { return code >= r.first && code <= r.last; });
}

const SRange kCjkRanges[] = {
    {0x2E80, 0x2EFE}, {0x2F00, 0x2FDE}, {0x3000, 0x303E}, {0x3040, 0x309F}, {0x30A0, 0x30FF},
    {0x3190, 0x319E}, {0x31C0, 0x31EE}, {0x3400, 0x4DBE}, {0x4E00, 0x9FCE}, {0xAC00, 0xD7AE},
    {0xF900, 0xFAFE}, {0xFF00, 0xFFEE}, {0x20000, 0x2A6DE},
};

const char32_t kOpeningMarks[] = {
    0x2018, 0x201C, 0x3008, 0x300A, 0x300C, 0x300E, 0x3010, 0x3014, 0x3016, 0x301A, 0x301D, 0xFF08, 0xFF3B, 0xFF5B,
};

const SRange kClosingMarks[] = {
    {0x2019, 0x2019}, {0x201D, 0x201D}, {0x2026, 0x2026}, {0x3001, 0x3002}, {0x3005, 0x3005}, {0x3009, 0x3009},
    {0x300B, 0x300B}, {0x300D, 0x300D}, {0x300F, 0x300F}, {0x3011, 0x3011}, {0x3015, 0x3015}, {0x3017, 0x3017},
    {0x301B, 0x301C}, {0x301E, 0x301E}, {0x3041, 0x3041}, {0x3043, 0x3043}, {0x3045, 0x3045}, {0x3047, 0x3047},
    {0x3049, 0x3049}, {0x3063, 0x3063}, {0x3083, 0x3083}, {0x3085, 0x3085}, {0x3087, 0x3087}, {0x308E, 0x308E},
    {0x309D, 0x309E}, {0x30A1, 0x30A1}, {0x30A3, 0x30A3}, {0x30A5, 0x30A5}, {0x30A7, 0x30A7}, {0x30A9, 0x30A9},
    {0x30C3, 0x30C3}, {0x30E3, 0x30E3}, {0x30E5, 0x30E5}, {0x30E7, 0x30E7}, {0x30EE, 0x30EE}, {0x30F5, 0x30F6},
    {0x30FB, 0x30FE}, {0xFF01, 0xFF01}, {0xFF09, 0xFF09}, {0xFF0C, 0xFF0E}, {0xFF1A, 0xFF1B}, {0xFF1F, 0xFF1F},
    {0xFF3D, 0xFF3D}, {0xFF5D, 0xFF5D}, {0xFF64, 0xFF65},
};

} // namespace

bool IsCjkCharacter(char32_t code)
{
    return InRanges(std::begin(kCjkRanges), std::end(kCjkRanges), code);
}

bool IsOpeningMark(char32_t code)
{
    // Exact matches only, unlike the range tables.
    return std::find(std::begin(kOpeningMarks), std::end(kOpeningMarks), code) != std::end(kOpeningMarks);
}

bool IsClosingMark(char32_t code)
{
    return InRanges(std::begin(kClosingMarks), std::end(kClosingMarks), code);
}

std::vector<bool> MarkBreakPoints(std::u16string_view text)
{
    // One flag per UTF-16 unit; a character of two units can only be flagged at its first unit,
    // the second staying false.
    std::vector<bool> breaks(text.size(), false);
    for (size_t i = 0; i < text.size();)
    {
        SCodePoint point = DecodeUtf16(text, i);
        size_t next = i + point.length;
        // A space is flagged itself.
        if (point.code == u' ')
            breaks[i] = true;
        else if (IsCjkCharacter(point.code) && !IsOpeningMark(point.code) && next < text.size())
            breaks[i] = !IsClosingMark(DecodeUtf16(text, next).code);
        i = next;
    }
    return breaks;
}
