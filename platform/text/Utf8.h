// UTF-8 text counted and cut by characters (code points), never inside one.
#pragma once

#include <cstddef>
#include <string_view>

namespace platform {

// A byte that continues a character begun before it.
inline bool IsUtf8Continuation(char byte)
{
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

// The start of the character that byte `at` belongs to; `at` itself at the text's end.
inline std::size_t Utf8CharacterStart(std::string_view text, std::size_t at)
{
    while (at > 0 && at < text.size() && IsUtf8Continuation(text[at]))
        --at;
    return at;
}

inline std::size_t CountUtf8Characters(std::string_view text)
{
    std::size_t count = 0;
    for (char byte : text)
        count += !IsUtf8Continuation(byte);
    return count;
}

} // namespace platform
