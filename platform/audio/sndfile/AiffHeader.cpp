// An AIFF file's COMM chunk found among its chunks, its 80-bit extended rate taken apart.
#include "platform/audio/sndfile/AiffHeader.h"
#include "platform/audio/SampleSource.h"
#include "platform/files/Files.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

namespace platform::audio {
namespace {

std::uint64_t BigEndian(const std::string& bytes, std::size_t at, int count)
{
    std::uint64_t value = 0;
    for (int i = 0; i < count; ++i)
        value = value << 8 | std::uint8_t(bytes[at + std::size_t(i)]);
    return value;
}

// The bytes of the COMM chunk's body up to the end of its rate: its channels (2 bytes), frames (4),
// sample size (2) and rate (10). Empty when the file has none.
std::string CommonChunk(const std::string& resolvedPath)
{
    std::FILE* file = platform::OpenRegularFileStream(resolvedPath);
    if (!file)
        return {};
    std::string bytes(18, '\0');
    std::string header(8, '\0');
    bool found = false;
    // Every step moves on by at least a chunk's header: the walk ends with the file.
    for (std::int64_t at = 12; !found && fseeko(file, off_t(at), SEEK_SET) == 0 &&
                               std::fread(header.data(), 1, 8, file) == 8;)
    {
        found = header.compare(0, 4, "COMM") == 0;
        const std::uint64_t size = BigEndian(header, 4, 4);
        at += 8 + std::int64_t(size) + std::int64_t(size & 1);  // chunks are padded to an even size
    }
    found = found && std::fread(bytes.data(), 1, bytes.size(), file) == bytes.size();
    std::fclose(file);
    return found ? bytes : std::string();
}

} // namespace

std::string UnplayableAiffRate(const std::string& resolvedPath, const std::string& head)
{
    if (head.size() < 12 || head.compare(0, 4, "FORM") != 0 ||
        (head.compare(8, 4, "AIFF") != 0 && head.compare(8, 4, "AIFC") != 0))
        return {};
    const std::string common = CommonChunk(resolvedPath);
    if (common.empty())
        return {};
    const std::size_t rate = 8;
    const std::uint64_t signAndExponent = BigEndian(common, rate, 2);
    const std::uint64_t mantissa = BigEndian(common, rate + 2, 8);
    const bool negative = (signAndExponent & 0x8000) != 0;
    // The largest exponent marks infinity, or with any fraction bit below the leading one, no number.
    if ((signAndExponent & 0x7FFF) == 0x7FFF && (mantissa << 1) != 0)
        return "NaN";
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
