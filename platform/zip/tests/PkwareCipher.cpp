// The traditional PKWARE key schedule over zlib's CRC-32 table.
#include "platform/zip/tests/PkwareCipher.h"

#include <zlib.h>

namespace platform {
namespace {

// One step of CRC-32 over a byte; the key schedule is defined in its terms.
std::uint32_t Crc32Step(std::uint32_t crc, std::uint8_t byte)
{
    static const z_crc_t* table = get_crc_table();
    return table[(crc ^ byte) & 0xFF] ^ (crc >> 8);
}

} // namespace

PkwareKeys::PkwareKeys(std::string_view password) : m_keys{0x12345678u, 0x23456789u, 0x34567890u}
{
    for (char c : password)
        Update(static_cast<std::uint8_t>(c));
}

std::uint8_t PkwareKeys::StreamByte() const
{
    std::uint32_t temp = (m_keys[2] | 2u) & 0xFFFFu;
    return static_cast<std::uint8_t>((temp * (temp ^ 1u)) >> 8);
}

void PkwareKeys::Update(std::uint8_t plain)
{
    m_keys[0] = Crc32Step(m_keys[0], plain);
    m_keys[1] = (m_keys[1] + (m_keys[0] & 0xFFu)) * 134775813u + 1u;
    m_keys[2] = Crc32Step(m_keys[2], static_cast<std::uint8_t>(m_keys[1] >> 24));
}

} // namespace platform
