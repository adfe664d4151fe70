// Sample sources read through libsndfile: WAV, Ogg Vorbis and FLAC.
#include "platform/audio/SampleSource.h"
#include "platform/files/Files.h"

#include <sndfile.h>

#include <algorithm>
#include <vector>

namespace platform::audio {
namespace {

// More than one long Vorbis block.
constexpr std::int64_t kPrimingFrames = 4096;

class SndfileSource : public SampleSource
{
public:
    SndfileSource(SNDFILE* file, const SF_INFO& info)
        : m_file(file), m_info(info)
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
        if (!IsSeekable())
            return false;
        // libsndfile's Vorbis decoder gives a few hundred wrong frames right
        // after a seek into the file (a click); decoding a stretch before
        // the wanted frame and dropping it primes the decoder.
        const bool lossy = (m_info.format & SF_FORMAT_SUBMASK) == SF_FORMAT_VORBIS ||
                           (m_info.format & SF_FORMAT_SUBMASK) == SF_FORMAT_OPUS;
        const std::int64_t from = lossy ? std::max<std::int64_t>(frame - kPrimingFrames, 0) : frame;
        if (sf_seek(m_file, from, SEEK_SET) != from)
            return false;
        if (from < frame)
        {
            m_wide.resize(std::size_t(frame - from) * m_info.channels);
            return sf_readf_float(m_file, m_wide.data(), frame - from) == frame - from;
        }
        return true;
    }

private:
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
    SF_INFO info{};
    SNDFILE* file = sf_open(ResolvePath(path).c_str(), SFM_READ, &info);
    if (!file)
        return nullptr;
    if (info.channels < 1 || info.samplerate <= 0)
    {
        sf_close(file);
        return nullptr;
    }
    return std::make_unique<SndfileSource>(file, info);
}

} // namespace platform::audio
