// An AIFF file's COMM chunk found among its chunks, its 80-bit extended rate taken apart.
#include "platform/audio/sndfile/AiffHeader.h"
#include "platform/audio/SampleSource.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

namespace platform::audio {
namespace {

std::uint64_t BigEndian(const std::string& bytes, std::size_t at, int count)
{
    std::uint64_t value = 0;
    for (int i = 0; i < count; ++i)
        value = value << 8 | std::uint8_t(bytes[at + std::size_t(i)]);
    return value;
}

} // namespace

std::string UnplayableAiffRate(const std::string& head)
{
    if (head.size() < 12 || head.compare(0, 4, "FORM") != 0 ||
        (head.compare(8, 4, "AIFF") != 0 && head.compare(8, 4, "AIFC") != 0))
        return {};
    std::size_t at = 12;
    while (at + 8 <= head.size() && head.compare(at, 4, "COMM") != 0)
    {
        const std::uint64_t size = BigEndian(head, at + 4, 4);
        at += 8 + std::size_t(size) + std::size_t(size & 1);  // chunks are padded to an even size
    }
    // Channels (2 bytes), frames (4), sample size (2), then the rate (10).
    if (at + 8 + 18 > head.size())
        return {};
    const std::size_t rate = at + 8 + 8;
    const std::uint64_t signAndExponent = BigEndian(head, rate, 2);
    const std::uint64_t mantissa = BigEndian(head, rate + 2, 8);
    const bool negative = (signAndExponent & 0x8000) != 0;
    // The mantissa holds its leading bit: the value is mantissa * 2^(exponent - 16383 - 63).
    const int power = int(signAndExponent & 0x7FFF) - 16383 - 63;
    const long double value = std::ldexp(static_cast<long double>(mantissa), power);
    if (!negative && value >= kMinSampleRate && value <= kMaxSampleRate)
        return {};
    char text[64];
    if (power >= -63 && power <= 0 && (mantissa & ((std::uint64_t(1) << -power) - 1)) == 0)
        std::snprintf(text, sizeof text, "%s%llu", negative ? "-" : "",
                      static_cast<unsigned long long>(mantissa >> -power));
    else
        std::snprintf(text, sizeof text, "%s%.6Lg", negative ? "-" : "", value);
    return text;
}

} // namespace platform::audio
