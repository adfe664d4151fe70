// Splitting texts, hexadecimal colour texts and numbers with a degrees suffix.
#include "Brackwen/Core/StringHelpers.h"

#include <locale>
#include <sstream>

// Each character of delimiters splits the text. A run of delimiters yields no empty pieces, but
// the tail is always pushed: with ",", "a,,b," gives "a", "b", "".
std::vector<std::string> ExplodeString(const std::string& delimiters, const std::string& text)
{
    std::vector<std::string> pieces;
    size_t position = 0;
    for (size_t found = text.find_first_of(delimiters, position); found != std::string::npos;
         found = text.find_first_of(delimiters, position))
    {
        if (found > position)
            pieces.push_back(text.substr(position, found - position));
        position = found + 1;
    }
    pieces.push_back(text.substr(position));
    return pieces;
}

// Trims whitespace, then cuts after each separator so that it stays on the piece it ends. An empty
// separator list gives no pieces, and a trailing remainder is added only when it is non-empty.
std::vector<std::string> SplitKeepingSeparators(const std::string& text, const std::vector<std::string>& separators)
{
    std::vector<std::string> pieces;
    if (separators.empty())
        return pieces;

    const std::locale locale;
    size_t first = 0, last = text.size();
    while (first < last && std::isspace(text[first], locale))
        ++first;
    while (last > first && std::isspace(text[last - 1], locale))
        --last;
    const std::string trimmed = text.substr(first, last - first);

    size_t position = 0;
    for (;;)
    {
        size_t earliest = std::string::npos;
        size_t length = 0;
        for (const std::string& separator : separators)
        {
            // An empty separator would match everywhere without moving on.
            if (separator.empty())
                continue;
            size_t found = trimmed.find(separator, position);
            // When matches start at the same place, the longest wins: with "+" and "+=", "a+=b"
            // gives "a+=", "b". The npos test stops a longer separator that was never found from
            // setting length.
            if (found < earliest || (found == earliest && found != std::string::npos && separator.size() > length))
            {
                earliest = found;
                length = separator.size();
            }
        }
        if (earliest == std::string::npos)
            break;
        pieces.push_back(trimmed.substr(position, earliest + length - position));
        position = earliest + length;
    }
    if (position < trimmed.size())
        pieces.push_back(trimmed.substr(position));
    return pieces;
}

// Every character becomes one nibble. Lower-case letters drop 39 and then 48, so 'a' gives 10;
// upper-case letters drop 7 and then 48, so 'F' gives 15. Values below 0 or above 15 are clamped,
// and past eight digits the high ones shift out.
std::uint32_t ParseHexUInt(const std::string& text)
{
    std::uint32_t result = 0;
    for (unsigned char c : text)
    {
        int digit = c;
        if (digit >= 'a')
            digit -= 39;
        if (digit >= 'A')
            digit -= 7;
        digit -= '0';
        if (digit < 0)
            digit = 0;
        if (digit > 15)
            digit = 15;
        result = (result << 4) | static_cast<std::uint32_t>(digit);
    }
    return result;
}

std::string FormatHexUInt(std::uint32_t value)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string text = "0x";
    // Always eight upper-case digits, so 255 gives "0x000000FF".
    for (int shift = 28; shift >= 0; shift -= 4)
        text += digits[(value >> shift) & 0xF];
    return text;
}

std::string FormatFloat(float value)
{
    std::ostringstream out;
    // Uses the classic locale so the decimal point is '.' whatever the global locale is; nine
    // significant digits read back as the same float.
    out.imbue(std::locale::classic());
    out.precision(9);
    out << value;
    return out.str();
}

float ParseFloatOrDegrees(const std::string& text)
{
    // 'd' counts as a suffix only as the last character: "90d" gives 90 × 0.017453292 ≈ 1.5707963
    // radians. Unparsable text gives 0.
    size_t d = text.find('d');
    bool degrees = d != std::string::npos && d + 1 == text.size();
    std::istringstream stream(degrees ? text.substr(0, d) : text);
    float value = 0.0f;
    if (!(stream >> value))
        return 0.0f;
    return degrees ? value * 0.017453292f : value;
}

std::string EscapeHtml(const std::string& text)
{
    std::string result;
    result.reserve(text.size());
    for (char c : text)
    {
        // Only &, < and > are replaced; quotes pass through unchanged.
        switch (c)
        {
        case '&': result += "&amp;"; break;
        case '<': result += "&lt;"; break;
        case '>': result += "&gt;"; break;
        default: result += c;
        }
    }
    return result;
}
