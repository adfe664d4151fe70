// orbColorRGB: a float colour (nominally 0..1 per component) and its 32-bit 0xAARRGGBB form.
#pragma once

#include <cstdint>

struct orbColorRGB
{
    float r = 0.0f, g = 0.0f, b = 0.0f, a = 0.0f;

    orbColorRGB() = default;
    orbColorRGB(float red, float green, float blue, float alpha) : r(red), g(green), b(blue), a(alpha) {}

    orbColorRGB& operator+=(const orbColorRGB& c)
    {
        r += c.r;
        g += c.g;
        b += c.b;
        a += c.a;
        return *this;
    }
    orbColorRGB operator*(float scalar) const { return orbColorRGB(r * scalar, g * scalar, b * scalar, a * scalar); }

    // Each component times 255, truncated toward zero and not clamped, in
    // its byte: (a << 24) + (r << 16) + (g << 8) + b.
    std::uint32_t GetHWColor() const;
};

// A component times 255, truncated toward zero, as an unsigned 32-bit lane
// ready to be shifted into place; a value outside the range of int gives 0.
std::uint32_t orbColorLane(float component);
