// Sample sources read through libsndfile (WAV, FLAC and the other Ogg
// codecs), Ogg Vorbis through libvorbisfile.
#include "platform/audio/SampleSource.h"
#include "platform/audio/sndfile/SoundFileKind.h"
#include "platform/audio/sndfile/VorbisSource.h"
#include "platform/files/Files.h"

#include <sndfile.h>

#include <algorithm>
#include <cstdio>
#include <unistd.h>
#include <vector>

namespace platform::audio {
namespace {

// More than one long Opus frame.
constexpr std::int64_t kPrimingFrames = 4096;

// Lengths past this (over a day at 48 kHz) are libsndfile's "unknown"
// (SF_COUNT_MAX) or a damaged header, never a real sound.
constexpr sf_count_t kLongestKnownLength = sf_count_t(1) << 32;

// The first bytes of a file, to tell its format; false when it cannot be read or is not a
// regular file (a FIFO would block the decoder's own opening, a device never ends).
bool ReadHead(const std::string& resolvedPath, std::string& head)
{
    platform::ReadProblem problem;
    const int fd = platform::OpenRegularFile(resolvedPath, problem);
    std::FILE* file = fd >= 0 ? fdopen(fd, "rb") : nullptr;
    if (!file)
    {
        if (fd >= 0)
            close(fd);
        return false;
    }
    head.assign(64 * 1024, '\0');
    head.resize(std::fread(head.data(), 1, head.size(), file));
    std::fclose(file);
    return true;
}

SNDFILE* Open(const std::string& resolvedPath, SF_INFO& info)
{
    info = SF_INFO{};
    return sf_open(resolvedPath.c_str(), SFM_READ, &info);
}

// Closes `file` and opens it again at its start; false (and no file) when it
// cannot be opened or no longer has the same rate and channels.
bool Reopen(const std::string& resolvedPath, SNDFILE*& file, const SF_INFO& info)
{
    sf_close(file);
    SF_INFO fresh;
    file = Open(resolvedPath, fresh);
    if (file && fresh.channels == info.channels && fresh.samplerate == info.samplerate)
        return true;
    if (file)
        sf_close(file);
    file = nullptr;
    return false;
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

// True when the last frame the header promises can be read; the file is then
// back at its start. A failed seek may leave the decoder unusable.
bool ReachesItsEnd(SNDFILE* file, const SF_INFO& info)
{
    if (info.frames == 0)
        return true;
    std::vector<float> frame(std::size_t(info.channels));
    return sf_seek(file, info.frames - 1, SEEK_SET) == info.frames - 1 && sf_readf_float(file, frame.data(), 1) == 1 &&
           sf_seek(file, 0, SEEK_SET) == 0;
}

class SndfileSource : public SampleSource
{
public:
    SndfileSource(std::string resolvedPath, SNDFILE* file, const SF_INFO& info)
        : m_path(std::move(resolvedPath)), m_file(file), m_info(info)
    {
    }

    ~SndfileSource() override
    {
        if (m_file)
            sf_close(m_file);
    }

    int GetChannelCount() const override { return std::min(m_info.channels, 2); }
    int GetSampleRate() const override { return m_info.samplerate; }
    std::int64_t GetLength() const override { return m_info.frames; }
    bool IsSeekable() const override { return m_info.seekable != 0; }

    int Read(float* samples, int frames) override
    {
        if (frames <= 0 || !m_file)
            return 0;
        if (m_info.channels <= 2)
            return Frames(sf_readf_float(m_file, samples, frames));

        // Files with more channels go through a buffer and keep their first
        // two: WAV and FLAC put the front left and right first.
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
        if (frame < 0 || !m_file)
            return false;
        if (IsSeekable())
        {
            // libsndfile's Opus decoder gives a few hundred wrong frames right
            // after a seek into the file (a click); decoding a stretch before
            // the wanted frame and dropping it primes the decoder.
            const bool lossy = (m_info.format & SF_FORMAT_SUBMASK) == SF_FORMAT_OPUS;
            const std::int64_t from = lossy ? std::max<std::int64_t>(frame - kPrimingFrames, 0) : frame;
            if (sf_seek(m_file, from, SEEK_SET) == from)
                return Skip(frame - from);
            if (frame > m_info.frames)
                return false;  // past the end: not worth decoding the whole file to learn it
        }
        // A file libsndfile cannot seek in (some WAV codecs, FLAC behind an
        // ID3 tag), or whose seek failed and left the decoder unusable, is
        // read again from its start, so that it can still repeat and rewind.
        return Reopen(m_path, m_file, m_info) && Skip(frame);
    }

private:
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

    static int Frames(sf_count_t read) { return read > 0 ? int(read) : 0; }

    std::string m_path;
    SNDFILE* m_file;
    SF_INFO m_info;
    std::vector<float> m_wide;
};

// Why a file that could not be opened cannot be played.
std::string Refusal(const std::string& head, int sndfileError)
{
    const SoundFileKind kind = IdentifySoundFile(head);
    if (kind.name.empty())
        return "not a sound file of a format known here";
    if (!kind.decodable || sndfileError == SF_ERR_UNSUPPORTED_ENCODING)
        return kind.name + " is not supported";
    return "damaged " + kind.name + " file";
}

std::unique_ptr<SampleSource> OpenResolved(const std::string& resolved, std::string& error)
{
    std::string head;
    if (!ReadHead(resolved, head))
    {
        error = "the file is missing or cannot be read";
        return nullptr;
    }
    // libsndfile leaks its Vorbis decoder's state when the rest of a file it
    // took as Vorbis is damaged, so every Ogg file that could hold Vorbis goes
    // to libvorbisfile alone.
    if (MayBeOggVorbis(head))
    {
        std::unique_ptr<SampleSource> source = OpenVorbisSource(resolved);
        if (!source)
            error = Refusal(head, SF_ERR_MALFORMED_FILE);
        return source;
    }
    SF_INFO info;
    SNDFILE* file = Open(resolved, info);
    if (!file)
    {
        error = Refusal(head, sf_error(nullptr));
        return nullptr;
    }
    if (info.channels < 1 || info.channels > 256 || info.samplerate <= 0)
    {
        sf_close(file);
        error = Refusal(head, SF_ERR_MALFORMED_FILE);
        return nullptr;
    }
    // libsndfile takes a FLAC file with an ID3v2 tag in front as seekable, yet
    // every seek in it fails: such a file is read again from its start instead.
    const bool seekFailed = info.seekable && sf_seek(file, 0, SEEK_SET) != 0;
    const bool seekable = info.seekable && !seekFailed;
    // Ogg files with several metadata pages and FLAC files without a length
    // in their header come with none, and a FLAC file cut short keeps the
    // length its header promised: the frames are then counted by decoding the
    // file once, here on the caller's thread.
    const bool unknown = info.frames < 0 || info.frames > kLongestKnownLength;
    const bool cut = !unknown && seekable && !ReachesItsEnd(file, info);
    bool usable = true;
    if (cut)
        usable = Reopen(resolved, file, info);
    if (usable && (unknown || cut))
        info.frames = CountFrames(file, info.channels);
    // A file read to its end, or one whose seek failed, is opened afresh.
    if (usable && (seekFailed || unknown || cut))
        usable = Reopen(resolved, file, info);
    if (!usable)
    {
        error = Refusal(head, SF_ERR_MALFORMED_FILE);
        return nullptr;
    }
    info.seekable = seekable;
    return std::make_unique<SndfileSource>(resolved, file, info);
}

} // namespace

std::unique_ptr<SampleSource> OpenSampleSource(const std::string& path, std::string* error)
{
    std::string reason = "no file named";
    std::unique_ptr<SampleSource> source = path.empty() ? nullptr : OpenResolved(ResolvePath(path), reason);
    if (!source && error)
        *error = reason;
    return source;
}

} // namespace platform::audio
