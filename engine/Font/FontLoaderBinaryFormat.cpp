// BMFont binary descriptors: "BMF", version 3, then typed blocks.
#include "engine/Font/FontLoaderBinaryFormat.h"

#include <cstdint>

namespace acGraphics {

namespace {

// Block type codes; Load refuses any outside 1..5 before ReadBlock sees it.
enum EBlockType
{
    BLOCK_INFO = 1,
    BLOCK_COMMON = 2,
    BLOCK_PAGES = 3,
    BLOCK_CHARS = 4,
    BLOCK_KERNING = 5,
};

// One type byte followed by a 32-bit little-endian size.
const size_t kBlockHeaderSize = 5;
const size_t kCommonSize = 10;  // up to and including the page count
// Id in 4 bytes, then x, y, width, height, x offset, y offset and x advance in 2 each, the page
// byte, and one byte that is not read.
const size_t kCharRecordSize = 20;
const size_t kKerningRecordSize = 10;

// Little-endian readers over a range the caller has checked.
unsigned U8(const std::string& b, size_t at)
{
    // Going through unsigned char keeps bytes of 0x80 and above from sign-extending.
    return static_cast<unsigned char>(b[at]);
}

unsigned U16(const std::string& b, size_t at)
{
    return U8(b, at) | U8(b, at + 1) << 8;
}

int S16(const std::string& b, size_t at)
{
    // The 16-bit signed cast turns 0xFFFF into -1.
    return static_cast<std::int16_t>(U16(b, at));
}

std::uint32_t U32(const std::string& b, size_t at)
{
    return U16(b, at) | static_cast<std::uint32_t>(U16(b, at + 2)) << 16;
}

} // namespace

int CFontLoaderBinaryFormat::Load()
{
    // At least four bytes: "BMF" and the version byte 3.
    if (m_bytes.size() < 4 || m_bytes.compare(0, 3, "BMF") != 0 || m_bytes[3] != 3)
    {
        Log("not a binary descriptor of version 3.");
        return -1;
    }
    size_t pos = 4;
    while (pos < m_bytes.size())
    {
        if (m_bytes.size() - pos < kBlockHeaderSize)
        {
            Log("the file ends inside a block header.");
            return -1;
        }
        int type = static_cast<int>(U8(m_bytes, pos));
        std::uint32_t size = U32(m_bytes, pos + 1);
        pos += kBlockHeaderSize;
        if (type < BLOCK_INFO || type > BLOCK_KERNING)
        {
            Log("unknown block type " + std::to_string(type) + "; reading stopped.");
            return -1;
        }
        size_t available = m_bytes.size() - pos;
        // A size past the end is read only up to the end, after which Load stops with -1; a chars
        // block claiming 100 bytes with 45 left still yields two records.
        bool cut = size > available;
        if (cut)
            Log("block " + std::to_string(type) + " claims " + std::to_string(size) + " bytes, the file holds " +
                std::to_string(available) + "; what is there is read.");
        // The whole records of a cut block are still worth reading.
        if (!ReadBlock(type, pos, cut ? available : size) || cut)
            return -1;
        // A block that fits moves pos exactly onto the next header; a size of 0 is an empty block.
        pos += size;
    }
    return 0;
}

bool CFontLoaderBinaryFormat::ReadBlock(int type, size_t offset, size_t size)
{
    switch (type)
    {
    case BLOCK_COMMON:
        if (size < kCommonSize)
        {
            Log("common block of " + std::to_string(size) + " bytes is too short; reading stopped.");
            return false;
        }
        // Line height sits at offset 0 and the page count at offset 8, both 16-bit; the bytes
        // between are not read.
        SetCommonInfo(static_cast<int>(U16(m_bytes, offset)), static_cast<int>(U16(m_bytes, offset + 8)));
        return true;

    case BLOCK_PAGES:
    {
        int id = 0;
        size_t end = offset + size;
        // Names lie zero-terminated back to back and are numbered from 0 in order; an empty block
        // adds none, and a name missing its zero takes the rest of the block.
        for (size_t at = offset; at < end; ++id)
        {
            size_t zero = m_bytes.find('\0', at);
            if (zero == std::string::npos || zero >= end)
            {
                Log("page name " + std::to_string(id) + " has no terminating zero.");
                zero = end;
            }
            AddPage(id, m_bytes.substr(at, zero - at));
            at = zero + 1;
        }
        return true;
    }

    case BLOCK_CHARS:
        if (size % kCharRecordSize != 0)
            Log("characters block of " + std::to_string(size) + " bytes is not a whole number of records; the rest is left out.");
        // Only whole records are read: 45 bytes give two records and the last 5 are skipped.
        for (size_t at = offset; at + kCharRecordSize <= offset + size; at += kCharRecordSize)
        {
            SCharDescriptor descriptor;
            descriptor.x = static_cast<int>(U16(m_bytes, at + 4));
            descriptor.y = static_cast<int>(U16(m_bytes, at + 6));
            descriptor.width = static_cast<int>(U16(m_bytes, at + 8));
            descriptor.height = static_cast<int>(U16(m_bytes, at + 10));
            descriptor.xOffset = S16(m_bytes, at + 12);
            descriptor.yOffset = S16(m_bytes, at + 14);
            descriptor.xAdvance = S16(m_bytes, at + 16);
            descriptor.page = static_cast<int>(U8(m_bytes, at + 18));
            // The id passes through int32, so ids of 2^31 or more turn negative and AddChar drops
            // them.
            AddChar(static_cast<std::int32_t>(U32(m_bytes, at)), descriptor);
        }
        return true;

    case BLOCK_KERNING:
        // Kerning pairs are not used by the font; only their framing is checked.
        if (size % kKerningRecordSize != 0)
            Log("kerning block of " + std::to_string(size) + " bytes is not a whole number of records.");
        return true;

    default:  // BLOCK_INFO: nothing in it is used
        return true;
    }
}

} // namespace acGraphics
