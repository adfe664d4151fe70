// Copying texts into the engine's fixed buffers: cut to fit, never overflowed;
// and the UTF-16 title turned into the UTF-8 the window takes.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Copies `text` into `dest` of `size` bytes, always terminated. A text that
// does not fit is cut before the UTF-8 character that would not fit whole.
// Returns false when the text was cut.
bool CopyCut(char* dest, std::size_t size, std::string_view text);

// The same for UTF-16 text in `size` units; a surrogate pair is never split.
bool CopyCut(char16_t* dest, std::size_t size, const char16_t* text);

// UTF-16 text as UTF-8; an unpaired surrogate becomes U+FFFD. Null gives "".
std::string Utf16ToUtf8(const char16_t* text);
