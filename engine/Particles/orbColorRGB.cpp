// orbColorRGB's 32-bit form.
#include "engine/Particles/orbColorRGB.h"

#include <cstdint>

// The lanes are unsigned, so a full alpha shifts into the top bit without
// overflowing a signed int. Components outside 0..1 are not clamped: their
// bits spill into the neighbouring byte as they always have.
std::uint32_t orbColorLane(float component)
{
    const float scaled = component * 255.0f;
    if (!(scaled > -2147483648.0f && scaled < 2147483648.0f))
        return 0;
    return static_cast<std::uint32_t>(static_cast<std::int32_t>(scaled));
}

std::uint32_t orbColorRGB::GetHWColor() const
{
    return (orbColorLane(a) << 24) + (orbColorLane(r) << 16) + (orbColorLane(g) << 8) + orbColorLane(b);
}
