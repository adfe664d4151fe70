// Reading the preset record field by field, whatever the host's byte order and padding.
#include "engine/Particles/orbParticleSystemInfo.h"

#include <cstdint>
#include <cstring>

namespace {

// Assembles four bytes low first, so 01 02 03 04 reads as 0x04030201 on any host.
std::uint32_t ReadU32(const unsigned char* bytes, std::size_t offset)
{
    const unsigned char* p = bytes + offset;
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

// The assembled bits are copied into a float unchanged, which avoids alignment and aliasing
// problems.
float ReadFloat(const unsigned char* bytes, std::size_t offset)
{
    const std::uint32_t bits = ReadU32(bytes, offset);
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// Same as ReadFloat but into a 32-bit signed int, so the top bit gives the sign.
int ReadInt(const unsigned char* bytes, std::size_t offset)
{
    const std::uint32_t bits = ReadU32(bytes, offset);
    std::int32_t value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// Four floats, red, green, blue and alpha, at offset, +4, +8 and +12, so 16 bytes in all.
orbColorRGB ReadColor(const unsigned char* bytes, std::size_t offset)
{
    return orbColorRGB(ReadFloat(bytes, offset), ReadFloat(bytes, offset + 4), ReadFloat(bytes, offset + 8),
                       ReadFloat(bytes, offset + 12));
}

} // namespace

// bytes must hold at least kFileSize bytes; the constructor checks this first. The last field, at
// 124, ends at exactly 128.
void orbParticleSystemInfo::ReadPreset(const unsigned char* bytes)
{
    // Offset 0 holds the file's unused sprite slot; 29..31 are padding.
    nEmission = ReadInt(bytes, 4);
    fLifetime = ReadFloat(bytes, 8);
    fParticleLifeMin = ReadFloat(bytes, 12);
    fParticleLifeMax = ReadFloat(bytes, 16);
    fDirection = ReadFloat(bytes, 20);
    fSpread = ReadFloat(bytes, 24);
    // A single byte, where any non-zero value means true.
    bRelative = bytes[28] != 0;
    fSpeedMin = ReadFloat(bytes, 32);
    fSpeedMax = ReadFloat(bytes, 36);
    fGravityMin = ReadFloat(bytes, 40);
    fGravityMax = ReadFloat(bytes, 44);
    fRadialAccelMin = ReadFloat(bytes, 48);
    fRadialAccelMax = ReadFloat(bytes, 52);
    fTangentialAccelMin = ReadFloat(bytes, 56);
    fTangentialAccelMax = ReadFloat(bytes, 60);
    fSizeStart = ReadFloat(bytes, 64);
    fSizeEnd = ReadFloat(bytes, 68);
    fSizeVar = ReadFloat(bytes, 72);
    fSpinStart = ReadFloat(bytes, 76);
    fSpinEnd = ReadFloat(bytes, 80);
    fSpinVar = ReadFloat(bytes, 84);
    colColorStart = ReadColor(bytes, 88);
    colColorEnd = ReadColor(bytes, 104);
    fColorVar = ReadFloat(bytes, 120);
    fAlphaVar = ReadFloat(bytes, 124);
}
