// One form for UTF-8 text that can be typed in several: player names compare and are kept this way.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// The text in Unicode's composed form (NFC): a letter typed as a base letter and a combining
// mark ("e" and U+0301) becomes the one precomposed letter ("é") where Unicode has one, and
// marks on one letter come in Unicode's order, so that two texts that look the same are the same
// bytes. Text that is not valid UTF-8 is returned as it is.
std::string ComposeNfc(std::string_view text);

} // namespace platform
