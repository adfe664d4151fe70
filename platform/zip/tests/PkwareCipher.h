// The traditional PKWARE stream cipher, for writing password-protected test entries.
#pragma once

#include <cstdint>
#include <string_view>

namespace platform {

// Three keys seeded from the password; every plain byte moves them on.
class PkwareKeys
{
public:
    explicit PkwareKeys(std::string_view password);

    // The next byte of the key stream, to be combined with a byte by xor.
    std::uint8_t StreamByte() const;
    // Moves the keys on with a plain byte.
    void Update(std::uint8_t plain);

private:
    std::uint32_t m_keys[3];
};

// Every encrypted entry starts with this many encrypted bytes; the last one
// checks the password against the entry's CRC (or its time).
constexpr unsigned kPkwareHeaderSize = 12;

} // namespace platform
