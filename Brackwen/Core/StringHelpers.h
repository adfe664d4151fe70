// Text helpers shared across the program: splitting, hexadecimal colour
// texts and numbers with a degrees suffix.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Splits `text` at every character of `delimiters`. Empty pieces are dropped,
// except the last one: "a,b," gives a, b and "", and "" gives one "".
std::vector<std::string> ExplodeString(const std::string& delimiters, const std::string& text);

// Cuts the text, with white space at both ends removed, into pieces that each
// end with a separator: the earliest one from the current place, the longer
// one when two start there. The rest after the last separator, when not
// empty, is the last piece. An empty separator list gives no pieces; empty
// separators in the list are skipped.
std::vector<std::string> SplitKeepingSeparators(const std::string& text, const std::vector<std::string>& separators);

// Reads hexadecimal digits of either case, most significant first; only the
// last eight count. No prefix is recognised: the "x" of "0x" counts as a
// digit of 15 and shifts out when eight digits follow. Letters beyond "f"
// count 15, characters below "0" count 0. An empty text gives 0.
std::uint32_t ParseHexUInt(const std::string& text);

// "0x" and eight upper-case hexadecimal digits.
std::string FormatHexUInt(std::uint32_t value);

// Nine significant digits, the fewest that always give back the same float,
// with the C locale's decimal point whatever the user's locale: "0.5",
// "100", "0.100000001", "1e+10".
std::string FormatFloat(float value);

// "90d" gives 90 degrees in radians; any other text is read as a number.
// Text that does not start with a number gives 0.
float ParseFloatOrDegrees(const std::string& text);

// The text with &, < and > written as character references, so that it stays
// text inside the HTML game log.
std::string EscapeHtml(const std::string& text);
