// orbVector, InvSqrt and orbColorRGB: the value types of the particle system.
#include "engine/Particles/orbColorRGB.h"
#include "engine/Particles/orbVector.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr float kPi = 3.14159265358979f;

// One Newton step from the bit-pattern guess is off by up to about 0.18 %
// (at 4 it gives 0.49920).
TEST(ParticleVector, InvSqrtIsWithinTwoTenthsOfAPerCent)
{
    EXPECT_NEAR(InvSqrt(4.0f), 0.5f, 0.001f);
    const float values[] = {1e-4f, 0.01f, 0.5f, 1.0f, 2.0f, 3.0f, 100.0f, 12345.6f, 1e6f, 3e9f};
    for (float x : values)
    {
        const float exact = 1.0f / std::sqrt(x);
        EXPECT_NEAR(InvSqrt(x) / exact, 1.0f, 0.002f) << "x = " << x;
    }
}

TEST(ParticleVector, ArithmeticAndNormalize)
{
    const orbVector a(3, 4), b(1, -2);
    EXPECT_EQ(a + b, orbVector(4, 2));
    EXPECT_EQ(a - b, orbVector(2, 6));
    EXPECT_EQ(-a, orbVector(-3, -4));
    EXPECT_EQ(a * 2.0f, orbVector(6, 8));
    EXPECT_EQ(a / 2.0f, orbVector(1.5f, 2));
    EXPECT_NE(a, b);
    EXPECT_EQ(a.Dot(b), -5.0f);
    EXPECT_EQ(a.Length(), 5.0f);
    orbVector c = a;
    c += b;
    c *= 0.5f;
    EXPECT_EQ(c, orbVector(2, 1));

    orbVector unit = a;
    unit.Normalize();
    EXPECT_NEAR(unit.x, 0.6f, 0.002f);
    EXPECT_NEAR(unit.y, 0.8f, 0.002f);
    // A particle exactly on its emitter has no direction; it must not become NaN.
    orbVector zero;
    zero.Normalize();
    EXPECT_EQ(zero, orbVector(0, 0));
}

TEST(ParticleVector, AnglesAndRotation)
{
    struct SCase
    {
        orbVector from, to;
        float angle;
    };
    // The signed angle from one vector to another, whatever their lengths.
    const SCase cases[] = {
        {{1, 0}, {0, 2}, kPi / 2},
        {{1, 0}, {0, -1}, -kPi / 2},
        {{2, 0}, {-3, 0}, kPi},
        {{0, 5}, {1, 1}, -kPi / 4},
    };
    for (const SCase& c : cases)
        EXPECT_NEAR(c.from.Angle(c.to), c.angle, 1e-6f) << c.from.x << "," << c.from.y;
    EXPECT_NEAR(orbVector(0, 1).Angle(), kPi / 2, 1e-6f);
    EXPECT_NEAR(orbVector(-1, 0).Angle(), kPi, 1e-6f);

    orbVector v(1, 0);
    orbVector& turned = v.Rotate(kPi / 2);
    EXPECT_EQ(&turned, &v);
    EXPECT_NEAR(v.x, 0.0f, 1e-6f);
    EXPECT_NEAR(v.y, 1.0f, 1e-6f);
    v.Rotate(kPi / 2);
    EXPECT_NEAR(v.x, -1.0f, 1e-6f);
    EXPECT_NEAR(v.y, 0.0f, 1e-6f);
}

TEST(ParticleColor, HardwareColorTruncatesEachComponentIntoItsByte)
{
    struct SCase
    {
        const char* name;
        orbColorRGB color;
        std::uint32_t expected;
    };
    const SCase cases[] = {
        {"half green truncated", {1, 0.5f, 0, 1}, 0xFFFF7F00},
        {"opaque white sets the top bit", {1, 1, 1, 1}, 0xFFFFFFFF},
        {"transparent black", {0, 0, 0, 0}, 0x00000000},
        {"mixed", {0.2f, 0.4f, 0.6f, 0.8f}, 0xCC336699},
        {"small negative truncates to 0", {-0.001f, 0, 0, 1}, 0xFF000000},
        // Not clamped: 2 * 255 = 0x1FE spills into the alpha byte, as it always has.
        {"out of range spills", {2, 0, 0, 1}, 0x00FE0000},
        {"far out of range gives no lane", {1e30f, 0, 0, 1}, 0xFF000000},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(c.color.GetHWColor(), c.expected) << c.name;
}

TEST(ParticleColor, AddAndScale)
{
    orbColorRGB color(0.25f, 0.5f, 0.75f, 1);
    color += orbColorRGB(0.25f, -0.5f, 0, -0.5f) * 0.5f;
    EXPECT_EQ(color.r, 0.375f);
    EXPECT_EQ(color.g, 0.25f);
    EXPECT_EQ(color.b, 0.75f);
    EXPECT_EQ(color.a, 0.75f);
    const orbColorRGB none;
    EXPECT_EQ(none.r + none.g + none.b + none.a, 0.0f);
}

} // namespace
