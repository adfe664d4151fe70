// Sample sources read through libsndfile (WAV, FLAC and the other Ogg
// codecs), Ogg Vorbis through libvorbisfile.
#include "platform/audio/SampleSource.h"
#include "platform/audio/sndfile/VorbisSource.h"
#include "platform/files/Files.h"

#include <sndfile.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace platform::audio {
namespace {

// More than one long Opus frame.
constexpr std::int64_t kPrimingFrames = 4096;

// Lengths past this (over a day at 48 kHz) are libsndfile's "unknown"
// (SF_COUNT_MAX) or a damaged header, never a real sound.
constexpr sf_count_t kLongestKnownLength = sf_count_t(1) << 32;

// True for an Ogg file that libsndfile could take as Vorbis: it then leaks
// its decoder state when the rest is damaged, so such files go to
// libvorbisfile alone. Only Ogg files that plainly hold Opus or FLAC (and no
// Vorbis header) are left to libsndfile.
bool IsOggVorbisFile(const std::string& resolvedPath)
{
    std::string head(64 * 1024, '\0');
    std::FILE* file = std::fopen(resolvedPath.c_str(), "rb");
    if (!file)
        return false;
    head.resize(std::fread(head.data(), 1, head.size(), file));
    std::fclose(file);
    if (head.compare(0, 4, "OggS") != 0)
        return false;
    if (head.find("\x01vorbis") != std::string::npos)
        return true;
    return head.find("OpusHead") == std::string::npos && head.find("\x7f" "FLAC") == std::string::npos;
}

SNDFILE* Open(const std::string& resolvedPath, SF_INFO& info)
{
    info = SF_INFO{};
    return sf_open(resolvedPath.c_str(), SFM_READ, &info);
}

// Frames counted by decoding the whole file once; the file is left at its end.
sf_count_t CountFrames(SNDFILE* file, int channels)
{
    std::vector<float> block(std::size_t(4096) * channels);
    sf_count_t total = 0;
    for (sf_count_t read; (read = sf_readf_float(file, block.data(), 4096)) > 0;)
        total += read;
    return total;
}

class SndfileSource : public SampleSource
{
public:
    SndfileSource(std::string resolvedPath, SNDFILE* file, const SF_INFO& info)
        : m_path(std::move(resolvedPath)), m_file(file), m_info(info)
    {
    }

    ~SndfileSource() override { sf_close(m_file); }

    int GetChannelCount() const override { return std::min(m_info.channels, 2); }
    int GetSampleRate() const override { return m_info.samplerate; }
    std::int64_t GetLength() const override { return m_info.frames; }
    bool IsSeekable() const override { return m_info.seekable != 0; }

    int Read(float* samples, int frames) override
    {
        if (frames <= 0)
            return 0;
        if (m_info.channels <= 2)
            return Frames(sf_readf_float(m_file, samples, frames));

        // Files with more channels go through a buffer and keep their first two.
        m_wide.resize(std::size_t(frames) * m_info.channels);
        const int read = Frames(sf_readf_float(m_file, m_wide.data(), frames));
        for (int i = 0; i < read; ++i)
        {
            samples[2 * i] = m_wide[std::size_t(i) * m_info.channels];
            samples[2 * i + 1] = m_wide[std::size_t(i) * m_info.channels + 1];
        }
        return read;
    }

    bool SetPosition(std::int64_t frame) override
    {
        if (frame < 0)
            return false;
        if (!IsSeekable())
            return Reopen() && Skip(frame);
        // libsndfile's Opus decoder gives a few hundred wrong frames right
        // after a seek into the file (a click); decoding a stretch before
        // the wanted frame and dropping it primes the decoder.
        const bool lossy = (m_info.format & SF_FORMAT_SUBMASK) == SF_FORMAT_OPUS;
        const std::int64_t from = lossy ? std::max<std::int64_t>(frame - kPrimingFrames, 0) : frame;
        if (sf_seek(m_file, from, SEEK_SET) != from)
            return false;
        return Skip(frame - from);
    }

private:
    // A file libsndfile cannot seek in (some WAV codecs) is read again from
    // its start, so that it can still repeat and be rewound.
    bool Reopen()
    {
        SF_INFO info;
        SNDFILE* file = Open(m_path, info);
        if (!file)
            return false;
        if (info.channels != m_info.channels || info.samplerate != m_info.samplerate)
        {
            sf_close(file);
            return false;
        }
        sf_close(m_file);
        m_file = file;
        return true;
    }

    // Decodes and drops `frames` frames.
    bool Skip(std::int64_t frames)
    {
        constexpr std::int64_t kBlock = 4096;
        m_wide.resize(std::size_t(std::min(frames, kBlock)) * m_info.channels);
        while (frames > 0)
        {
            const sf_count_t wanted = std::min(frames, kBlock);
            if (sf_readf_float(m_file, m_wide.data(), wanted) != wanted)
                return false;
            frames -= wanted;
        }
        return true;
    }

    std::string m_path;
    static int Frames(sf_count_t read) { return read > 0 ? int(read) : 0; }

    SNDFILE* m_file;
    SF_INFO m_info;
    std::vector<float> m_wide;
};

} // namespace

std::unique_ptr<SampleSource> OpenSampleSource(const std::string& path)
{
    if (path.empty())
        return nullptr;
    const std::string resolved = ResolvePath(path);
    if (IsOggVorbisFile(resolved))
        return OpenVorbisSource(resolved);
    SF_INFO info;
    SNDFILE* file = Open(resolved, info);
    if (!file)
        return nullptr;
    if (info.channels < 1 || info.channels > 256 || info.samplerate <= 0)
    {
        sf_close(file);
        return nullptr;
    }
    // Ogg files with several metadata pages and FLAC files without a length
    // in their header come with none: the length is found by decoding the
    // file once, here on the caller's thread, and the file is opened afresh.
    if (info.frames < 0 || info.frames > kLongestKnownLength)
    {
        const sf_count_t frames = CountFrames(file, info.channels);
        sf_close(file);
        file = Open(resolved, info);
        if (!file)
            return nullptr;
        info.frames = frames;
    }
    return std::make_unique<SndfileSource>(resolved, file, info);
}

} // namespace platform::audio
