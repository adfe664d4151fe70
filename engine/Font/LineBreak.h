// Where a line of text may end: after spaces, and between Chinese, Japanese
// and Korean characters except where punctuation must stay attached.
#pragma once

#include <string_view>
#include <vector>

// One flag per UTF-16 unit: true at the first unit of a character after
// which the line may end.
std::vector<bool> MarkBreakPoints(std::u16string_view text);

bool IsCjkCharacter(char32_t code);
bool IsOpeningMark(char32_t code);  // never ends a line
bool IsClosingMark(char32_t code);  // never starts a line
