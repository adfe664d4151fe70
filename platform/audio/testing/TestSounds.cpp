// Sound files that tests and benchmarks write for themselves with libsndfile.
#include "platform/audio/testing/TestSounds.h"

#include <FLAC/stream_encoder.h>
#include <sndfile.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

namespace platform::audio::testing {
namespace {

// Reads the whole file as raw bytes; a file that cannot be opened gives an empty string.
std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

} // namespace

bool WriteSine(const std::string& path, const SineParams& params)
{
    SF_INFO info{};
    info.samplerate = params.sampleRate;
    info.channels = params.channels;
    switch (params.format)
    {
    case SoundFormat::Wav: info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16; break;
    case SoundFormat::Ogg: info.format = SF_FORMAT_OGG | SF_FORMAT_VORBIS; break;
    case SoundFormat::Flac: info.format = SF_FORMAT_FLAC | SF_FORMAT_PCM_16; break;
    case SoundFormat::WavG721: info.format = SF_FORMAT_WAV | SF_FORMAT_G721_32; break;
    case SoundFormat::FlacBehindId3: info.format = SF_FORMAT_FLAC | SF_FORMAT_PCM_16; break;
    case SoundFormat::WavGsm: info.format = SF_FORMAT_WAV | SF_FORMAT_GSM610; break;
    }
    // A speaker list overrides the chosen format: the file is always extensible WAV with 16-bit
    // PCM, since only that format stores the channel mask.
    if (!params.speakers.empty())
        info.format = SF_FORMAT_WAVEX | SF_FORMAT_PCM_16;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!file)
        return false;
    // A copy is needed because sf_command takes a non-const pointer to the map it writes.
    std::vector<int> speakers = params.speakers;
    if (!speakers.empty() &&
        !sf_command(file, SFC_SET_CHANNEL_MAP_INFO, speakers.data(), int(speakers.size() * sizeof(int))))
    {
        sf_close(file);
        return false;
    }
    // The buffer starts zeroed, so silent leading frames and the channels other than onlyChannel
    // need no writes.
    std::vector<float> samples(std::size_t(params.frames) * params.channels);
    // Radians per frame: at 440 Hz and 44100 Hz this is about 0.0627, about 100 frames per cycle.
    const double step = 2.0 * M_PI * params.frequency / params.sampleRate;
    // The phase of a glide: the frequency rises linearly, the phase by its integral.
    const double glide = params.endFrequency > 0.0f
                             ? M_PI * (params.endFrequency - params.frequency) / params.sampleRate / params.frames
                             : 0.0;
    // Frames are interleaved, so sample (i, c) sits at i * channels + c. With a glide, the phase's
    // slope at frame i is step + 2 * glide * i, which reaches the end frequency's step at i =
    // frames.
    for (int i = 0; i < params.frames; ++i)
        for (int c = 0; c < params.channels; ++c)
            if ((params.onlyChannel < 0 || params.onlyChannel == c) && i >= params.silentFrames)
                samples[std::size_t(i) * params.channels + c] =
                    float(params.amplitude * std::sin(step * i + glide * double(i) * i));
    // A short write still reaches sf_close, so the file is closed before false is returned.
    const bool written = sf_writef_float(file, samples.data(), params.frames) == params.frames;
    if (sf_close(file) != 0 || !written)
        return false;
    // The tag is only added after libsndfile has closed a complete FLAC file; the whole file is
    // then rewritten with the tag in front.
    if (params.format != SoundFormat::FlacBehindId3)
        return true;
    // An ID3v2.3 tag of 100 bytes of padding (its size in 7-bit groups).
    std::string bytes = ReadBytes(path);
    // The 10-byte header is followed by the 100 zero bytes its size field counts, so the FLAC
    // stream starts 110 bytes in.
    std::string tag("ID3\x03\x00\x00\x00\x00\x00\x64", 10);
    tag.append(100, '\0');
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << tag << bytes;
    return bool(out);
}

bool WriteFlac(const std::string& path, int sampleRate, int channels, int bits, const std::vector<int>& samples)
{
    FLAC__StreamEncoder* encoder = FLAC__stream_encoder_new();
    if (!encoder)
        return false;
    // Samples that do not fill a whole frame are dropped: 16001 stereo samples give 8000 frames.
    const unsigned frames = unsigned(samples.size() / std::size_t(channels));
    bool written = FLAC__stream_encoder_set_channels(encoder, unsigned(channels)) &&
                   FLAC__stream_encoder_set_bits_per_sample(encoder, unsigned(bits)) &&
                   FLAC__stream_encoder_set_sample_rate(encoder, unsigned(sampleRate)) &&
                   FLAC__stream_encoder_set_total_samples_estimate(encoder, frames) &&
                   FLAC__stream_encoder_init_file(encoder, path.c_str(), nullptr, nullptr) ==
                       FLAC__STREAM_ENCODER_INIT_STATUS_OK;
    written = written && FLAC__stream_encoder_process_interleaved(encoder, samples.data(), frames);
    // Finish runs even after a failed set-up or encode, so the encoder is always finished and then
    // deleted; both results must hold.
    written = FLAC__stream_encoder_finish(encoder) && written;
    FLAC__stream_encoder_delete(encoder);
    return written;
}

bool WriteChainedOgg(const std::string& path, const std::vector<SineParams>& links)
{
    std::string chain;
    for (std::size_t i = 0; i < links.size(); ++i)
    {
        // Each link is written to its own file beside the target, and its bytes are appended, so
        // the links' Ogg streams follow one another.
        const std::string link = path + ".link" + std::to_string(i);
        SineParams params = links[i];
        params.format = SoundFormat::Ogg;
        if (!WriteSine(link, params))
            return false;
        chain += ReadBytes(link);
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << chain;
    return bool(out);
}

bool WriteTruncatedCopy(const std::string& from, const std::string& to, std::size_t bytes)
{
    std::ifstream in(from, std::ios::binary);
    std::string contents((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Reading to the end sets eof, which is not an error; any other failed state, such as a file
    // that would not open, makes the copy fail.
    if (!in && !in.eof())
        return false;
    // A count larger than the file copies it whole.
    contents.resize(std::min(bytes, contents.size()));
    std::ofstream out(to, std::ios::binary | std::ios::trunc);
    out << contents;
    return bool(out);
}

bool WriteGarbage(const std::string& path, std::size_t bytes)
{
    std::string contents(bytes, '\0');
    // A fixed seed gives the same bytes on every run; each byte is taken from the state's higher
    // bits.
    unsigned state = 12345;
    for (char& c : contents)
    {
        state = state * 1103515245u + 12345u;
        c = char(state >> 16);
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << contents;
    return bool(out);
}

std::string ReadFileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::string> OggPages(const std::string& bytes)
{
    std::vector<std::string> pages;
    // Pages are cut while a 27-byte header fits. A page's size is 27, plus its segment count (byte
    // 26), plus the sum of its lacing values: lacing 255 and 10 give 27 + 2 + 265 = 294.
    for (std::size_t at = 0; at + 27 <= bytes.size();)
    {
        const std::size_t segments = std::uint8_t(bytes[at + 26]);
        std::size_t size = 27 + segments;
        for (std::size_t i = 0; i < segments; ++i)
            size += std::uint8_t(bytes[at + 27 + i]);
        pages.push_back(bytes.substr(at, size));
        at += size;
    }
    return pages;
}

std::string OggJoined(const std::vector<std::string>& pages, const std::map<std::size_t, std::string>& replaced)
{
    std::string bytes;
    for (std::size_t i = 0; i < pages.size(); ++i)
        bytes += replaced.count(i) ? replaced.at(i) : pages[i];
    return bytes;
}

void SetOggChecksum(std::string& page)
{
    // The checksum covers the whole page with its own four bytes zero.
    page.replace(22, 4, 4, '\0');
    std::uint32_t crc = 0;
    for (unsigned char byte : page)
    {
        // Ogg's CRC-32 is computed most significant bit first, starting from 0 with no final XOR,
        // and stored little-endian at bytes 22 to 25.
        crc ^= std::uint32_t(byte) << 24;
        for (int bit = 0; bit < 8; ++bit)
            crc = crc & 0x80000000u ? crc << 1 ^ 0x04C11DB7u : crc << 1;
    }
    for (int i = 0; i < 4; ++i)
        page[22 + i] = char(crc >> (8 * i));
}

std::int64_t OggGranule(const std::string& page)
{
    std::int64_t value = 0;
    // The granule position is 8 little-endian bytes from offset 6; the loop starts at the top
    // byte.
    for (int i = 7; i >= 0; --i)
        value = value << 8 | std::uint8_t(page[std::size_t(6 + i)]);
    return value;
}

void SetOggGranule(std::string& page, std::int64_t granule)
{
    for (int i = 0; i < 8; ++i)
        page[std::size_t(6 + i)] = char(std::uint64_t(granule) >> (8 * i));
    // The checksum is rewritten, or a reader would reject the page as damaged.
    SetOggChecksum(page);
}

std::string ScratchPath(const std::string& name)
{
    const char* folder = std::getenv("ORB_TEST_TMP");
    return std::string(folder ? folder : "/tmp") + "/" + name;
}

} // namespace platform::audio::testing
