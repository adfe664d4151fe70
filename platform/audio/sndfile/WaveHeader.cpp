// The chunks of a RIFF WAVE file up to its data, read from the file itself.
#include "platform/audio/sndfile/WaveHeader.h"
#include "platform/files/Files.h"

#include <algorithm>
#include <cstdio>

namespace platform::audio {
namespace {

constexpr std::uint16_t kPcm = 0x0001;
constexpr std::uint16_t kFloat = 0x0003;
constexpr std::uint16_t kALaw = 0x0006;
constexpr std::uint16_t kMuLaw = 0x0007;
constexpr std::uint16_t kExtensible = 0xFFFE;

std::uint32_t Le(const std::string& bytes, std::size_t at, int size)
{
    std::uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i)
        value = value << 8 | std::uint8_t(bytes[at + std::size_t(i)]);
    return value;
}

std::string LeBytes(std::uint32_t value, int size)
{
    std::string bytes;
    for (int i = 0; i < size; ++i)
        bytes += char(value >> (8 * i));
    return bytes;
}

class Reader
{
public:
    explicit Reader(std::FILE* file) : m_file(file) {}

    // `size` bytes at `at`, or empty where the file ends before them.
    std::string At(std::int64_t at, std::size_t size)
    {
        std::string bytes(size, '\0');
        if (fseeko(m_file, off_t(at), SEEK_SET) != 0 || std::fread(bytes.data(), 1, size, m_file) != size)
            return {};
        return bytes;
    }

private:
    std::FILE* m_file;
};

bool IsChunkName(const std::string& name)
{
    for (char c : name)
        if (c < 0x20 || c > 0x7E)
            return false;
    return true;
}

struct Format
{
    std::uint16_t tag = 0;  // an extensible file's sub-format's
    bool extensible = false;
    int channels = 0;
    int blockAlign = 0;
    int bits = 0;
    std::uint32_t mask = 0;
    std::int64_t at = -1;
    std::uint32_t size = 0;
};

Format ReadFormat(const std::string& body, std::int64_t at)
{
    Format format;
    format.at = at;
    format.size = std::uint32_t(body.size());
    format.tag = std::uint16_t(Le(body, 0, 2));
    format.channels = int(Le(body, 2, 2));
    format.blockAlign = int(Le(body, 12, 2));
    format.bits = int(Le(body, 14, 2));
    if (format.tag == kExtensible && body.size() >= 40 && Le(body, 16, 2) >= 22)
    {
        format.extensible = true;
        format.mask = Le(body, 20, 4);
        format.tag = std::uint16_t(Le(body, 24, 2));  // the sub-format's first two bytes
    }
    return format;
}

} // namespace

WaveReading ReadWaveHeader(const std::string& resolvedPath)
{
    WaveReading reading;
    std::FILE* file = platform::OpenRegularFileStream(resolvedPath);
    if (!file)
        return reading;
    Reader reader(file);
    const bool measured = fseeko(file, 0, SEEK_END) == 0;
    const std::int64_t fileSize = measured ? std::int64_t(ftello(file)) : -1;
    const std::string riff = reader.At(0, 12);
    Format format;
    std::int64_t at = 12;
    // Chunks are walked to the data, which the chunks a player needs come before.
    while (riff.size() == 12 && riff.compare(0, 4, "RIFF") == 0 && riff.compare(8, 4, "WAVE") == 0 &&
           at + 8 <= fileSize)
    {
        const std::string chunk = reader.At(at, 8);
        if (chunk.empty())
            break;
        const std::uint32_t size = Le(chunk, 4, 4);
        if (chunk.compare(0, 4, "fmt ") == 0 && size >= 16 && size <= 1024)
        {
            const std::string body = reader.At(at + 8, size);
            if (body.empty())
                break;
            format = ReadFormat(body, at + 8);
        }
        else if (chunk.compare(0, 4, "fact") == 0 && size >= 4)
        {
            const std::string body = reader.At(at + 8, 4);
            if (!body.empty())
                reading.factFrames = Le(body, 0, 4);
        }
        else if (chunk.compare(0, 4, "data") == 0)
        {
            reading.isWave = format.at >= 0 && format.channels > 0;
            // A size of 0 with sound after it: the writer never went back to write it. What
            // follows is sound unless it is a chunk that ends within the file.
            const std::string next = reader.At(at + 8, 8);
            const bool chunkFollows =
                !next.empty() && IsChunkName(next.substr(0, 4)) && at + 16 + Le(next, 4, 4) <= fileSize;
            if (reading.isWave && size == 0 && fileSize - (at + 8) >= std::max(format.blockAlign, 1) &&
                !chunkFollows)
                reading.patches.push_back({at + 4, LeBytes(0xFFFFFFFF, 4)});
            break;
        }
        at += 8 + std::int64_t(size) + (size & 1);
    }
    std::fclose(file);
    if (!reading.isWave)
        return {};
    reading.channelMask = format.extensible ? format.mask : 0;
    // Samples of fewer bits than their slots hold, in the slots' low bits (as sound cards give
    // 24-bit samples in 4 bytes, and recorders write them under the extensible header or the plain
    // PCM one alike): libsndfile reads whole slots, shifted up here. It would read the plain header
    // as samples packed in as many bytes as their bits fill.
    const int slot = format.blockAlign % format.channels == 0 ? format.blockAlign / format.channels : 0;
    if (format.tag == kPcm && slot >= 2 && slot <= 4 && format.bits > 0 && (format.bits + 7) / 8 < slot)
    {
        const std::string slotBits = LeBytes(std::uint32_t(8 * slot), 2);
        reading.patches.push_back({format.at + 14, slotBits});  // bits a sample
        if (format.extensible)
            reading.patches.push_back({format.at + 18, slotBits});  // valid bits
        reading.lowBitsShift = 8 * slot - format.bits;
    }
    const bool compressed = format.tag != kPcm && format.tag != kFloat && format.tag != kALaw && format.tag != kMuLaw;
    if (!compressed)
        reading.factFrames = -1;
    return reading;
}

} // namespace platform::audio
