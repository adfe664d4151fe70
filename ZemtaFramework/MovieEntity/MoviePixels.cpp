// The colour key and the soft borders of movie frames.
#include "ZemtaFramework/MovieEntity/MoviePixels.h"

#include <algorithm>

namespace ZemtaFramework {

std::uint32_t KeyPixel(std::uint32_t argb, int channel, int threshold, int offset, int upperLimit)
{
    // Byte positions of red, green and blue in the word.
    static const int kShift[3] = {16, 8, 0};
    const int key = (argb >> kShift[channel]) & 0xFF;
    const int p = (argb >> kShift[(channel + 1) % 3]) & 0xFF;
    const int q = (argb >> kShift[(channel + 2) % 3]) & 0xFF;
    if (key <= p || key <= q)
        return argb;
    const int mean = (p + q) / 2;
    const int excess = key - mean;
    std::uint32_t alpha = argb >> 24;
    if (excess > threshold)
        alpha = 255 - (excess > upperLimit ? 255 : std::min(excess + offset, 255));
    const std::uint32_t keyMask = 0xFFu << kShift[channel];
    return (alpha << 24) | (argb & 0x00FFFFFF & ~keyMask) | static_cast<std::uint32_t>(mean) << kShift[channel];
}

int SoftEdgeAlpha(int x, int y, int width, int height, int softWidth, int softHeight, int alpha)
{
    const bool left = x < softWidth;
    const bool right = x > width - softWidth;
    const bool top = y < softHeight;
    const bool bottom = y > height - softHeight;
    if ((left || right) && (top || bottom)) {
        // 64-bit: with wide borders the products pass the range of int, and a wrapped divisor
        // of 0 would end the process.
        const std::int64_t across = left ? x : width - x;
        const std::int64_t down = top ? y : height - y;
        const std::int64_t area = static_cast<std::int64_t>(softWidth) * softHeight;
        return static_cast<int>(across * down * 255 / area);
    }
    if (left)
        alpha = x * 255 / softWidth;
    else if (right)
        alpha = (width - x) * 255 / softWidth;
    else if (top)
        alpha = y * 255 / softHeight;
    else if (bottom)
        alpha = (height - y) * 255 / softHeight;
    return alpha > 240 ? 255 : alpha;
}

} // namespace ZemtaFramework
