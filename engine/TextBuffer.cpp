// Cutting texts at character boundaries for the fixed buffers.
#include "engine/TextBuffer.h"

#include <algorithm>

bool CopyCut(char* dest, std::size_t size, std::string_view text)
{
    if (size == 0)
        return text.empty();
    std::size_t length = text.size();
    if (length >= size)
    {
        length = size - 1;
        // Step back over continuation bytes (10xxxxxx) to the start of the cut character.
        while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80)
            --length;
    }
    std::copy(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(length), dest);
    dest[length] = '\0';
    return length == text.size();
}

bool CopyCut(char16_t* dest, std::size_t size, const char16_t* text)
{
    if (size == 0)
        return !text || !*text;
    std::size_t length = 0;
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
