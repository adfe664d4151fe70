// orbVector and InvSqrt.
#include "engine/Particles/orbVector.h"

#include <cmath>
#include <cstdint>
#include <cstring>

// The float's bits are copied, not reinterpreted through a pointer, and the
// arithmetic right shift of the signed bit pattern is spelled out on the
// unsigned one, so that nothing here is undefined or implementation-defined.
float InvSqrt(float x)
{
    std::uint32_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    const std::uint32_t halved = (bits >> 1) | (bits & 0x80000000u);
    bits = 0x5F3759DFu - halved;
    float y;
    std::memcpy(&y, &bits, sizeof y);
    return y * (1.5f - 0.4999f * x * y * y);
}

float orbVector::Length() const
{
    return std::sqrt(Dot(*this));
}

orbVector& orbVector::Normalize()
{
    const float factor = InvSqrt(x * x + y * y);
    x *= factor;
    y *= factor;
    return *this;
}

float orbVector::Angle() const
{
    return std::atan2(y, x);
}

float orbVector::Angle(const orbVector& v) const
{
    return std::atan2(x * v.y - y * v.x, x * v.x + y * v.y);
}

orbVector& orbVector::Rotate(float a)
{
    const float c = std::cos(a), s = std::sin(a);
    const float rx = x * c - y * s;
    const float ry = x * s + y * c;
    x = rx;
    y = ry;
    return *this;
}
