// Letter case of UTF-8 text in every script that has one: player names compare this way.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// The text with every letter in one case, so that two texts that differ only in letter case
// fold to the same bytes: "ÉCOLE", "École" and "école"; "ΣΟΦΟΣ" and "σοφος"; "ЖУК" and "жук".
// Letters map as the system's Unicode tables lower them (the C.UTF-8 locale), and the lower-case
// letters that have a second form (final sigma, long s, the Greek symbol forms) to their usual
// one. Bytes that are not valid UTF-8 stay as they are. Where the system lacks those tables,
// only ASCII letters fold.
std::string FoldCase(std::string_view text);

inline bool EqualFoldingCase(std::string_view a, std::string_view b)
{
    return FoldCase(a) == FoldCase(b);
}

} // namespace platform
