// Cutting texts at character boundaries for the fixed buffers, and UTF-16 to UTF-8.
#include "engine/TextBuffer.h"

#include "platform/text/Utf8.h"

#include <algorithm>

bool CopyCut(char* dest, std::size_t size, std::string_view text)
{
    // With no room even for the terminator nothing is written, and the copy counts as whole only
    // for an empty text.
    if (size == 0)
        return text.empty();
    std::size_t length = text.size();
    // A cut never splits a character.
    if (length >= size)
        length = platform::Utf8CharacterStart(text, size - 1);
    std::copy(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(length), dest);
    dest[length] = '\0';
    return length == text.size();
}

bool CopyCut(char16_t* dest, std::size_t size, const char16_t* text)
{
    if (size == 0)
        return !text || !*text;
    std::size_t length = 0;
    // A null text copies nothing; at most size - 1 units are copied, leaving room for the
    // terminator.
    while (text && text[length] && length < size - 1)
    {
        dest[length] = text[length];
        ++length;
    }
    bool whole = !text || !text[length];
    // A high surrogate whose low half did not fit goes too.
    if (!whole && length > 0 && dest[length - 1] >= 0xD800 && dest[length - 1] <= 0xDBFF)
        --length;
    dest[length] = u'\0';
    return whole;
}

std::string Utf16ToUtf8(const char16_t* text)
{
    std::string result;
    for (std::size_t i = 0; text && text[i]; ++i)
    {
        char32_t c = text[i];
        // Reading text[i + 1] stays in bounds: text[i] is not the terminator, so the next unit
        // exists, and a high half right before the terminator fails the low-half test and becomes
        // U+FFFD. Example: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
        if (c >= 0xD800 && c <= 0xDBFF && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF)
            c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
        else if (c >= 0xD800 && c <= 0xDFFF)
            c = 0xFFFD;
        // The code point's range gives the byte count: below 0x80 one byte, below 0x800 two, below
        // 0x10000 three, otherwise four.
        if (c < 0x80)
            result += static_cast<char>(c);
        else if (c < 0x800)
            result += {static_cast<char>(0xC0 | c >> 6), static_cast<char>(0x80 | (c & 0x3F))};
        else if (c < 0x10000)
            result += {static_cast<char>(0xE0 | c >> 12), static_cast<char>(0x80 | (c >> 6 & 0x3F)),
                       static_cast<char>(0x80 | (c & 0x3F))};
        else
            result += {static_cast<char>(0xF0 | c >> 18), static_cast<char>(0x80 | (c >> 12 & 0x3F)),
                       static_cast<char>(0x80 | (c >> 6 & 0x3F)), static_cast<char>(0x80 | (c & 0x3F))};
    }
    return result;
}
