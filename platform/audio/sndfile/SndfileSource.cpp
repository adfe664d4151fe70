// Sample sources read through libsndfile (WAV, AIFF, MP3, Ogg Opus), Ogg
// Vorbis through libvorbisfile and FLAC through libFLAC.
#include "platform/audio/SampleSource.h"
#include "platform/audio/sndfile/AiffHeader.h"
#include "platform/audio/sndfile/Downmix.h"
#include "platform/audio/sndfile/FlacSource.h"
#include "platform/audio/sndfile/PatchedFile.h"
#include "platform/audio/sndfile/SoundFileKind.h"
#include "platform/audio/sndfile/VorbisSource.h"
#include "platform/audio/sndfile/WaveHeader.h"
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
    std::FILE* file = platform::OpenRegularFileStream(resolvedPath);
    if (!file)
        return false;
    head.assign(64 * 1024, '\0');
    head.resize(std::fread(head.data(), 1, head.size(), file));
    std::fclose(file);
    return true;
}

// libsndfile on the file, with the bytes that mend its header.
class FileOpener
{
public:
    FileOpener(std::string resolvedPath, WaveReading wave) : m_path(std::move(resolvedPath)), m_wave(std::move(wave))
    {
    }

    std::unique_ptr<PatchedFile> Open(SF_INFO& info) const { return PatchedFile::Open(m_path, m_wave.patches, info); }

    // Closes `file` and opens it again at its start; false (and no file) when it
    // cannot be opened or no longer has the same rate and channels.
    bool Reopen(std::unique_ptr<PatchedFile>& file, const SF_INFO& info) const
    {
        file.reset();
        SF_INFO fresh;
        file = Open(fresh);
        if (file && fresh.channels == info.channels && fresh.samplerate == info.samplerate)
            return true;
        file.reset();
        return false;
    }

    const WaveReading& Wave() const { return m_wave; }

private:
    std::string m_path;
    WaveReading m_wave;
};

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
    SndfileSource(FileOpener opener, std::unique_ptr<PatchedFile> file, const SF_INFO& info)
        : m_opener(std::move(opener)), m_file(std::move(file)), m_info(info),
          m_weights(WaveDownmixWeights(info.channels, m_opener.Wave().channelMask, GetChannelCount()))
    {
    }

    int GetChannelCount() const override { return std::min(m_info.channels, 2); }
    int GetSampleRate() const override { return m_info.samplerate; }
    std::int64_t GetLength() const override { return m_info.frames; }
    bool IsSeekable() const override { return m_info.seekable != 0; }

    int Read(float* samples, int frames) override
    {
        frames = int(std::min<std::int64_t>(frames, m_info.frames - m_position));
        if (frames <= 0 || !m_file)
            return 0;
        const int shift = m_opener.Wave().lowBitsShift;
        if (m_info.channels <= 2 && shift == 0)
            return Advance(sf_readf_float(m_file->Get(), samples, frames));

        const std::size_t count = std::size_t(frames) * m_info.channels;
        m_wide.resize(count);
        int read;
        if (shift > 0)
        {
            // libsndfile gives whole slots in the high bits of an int: the sample's bits go up to
            // the top.
            m_slots.resize(count);
            read = Advance(sf_readf_int(m_file->Get(), m_slots.data(), frames));
            for (std::size_t i = 0; i < std::size_t(read) * m_info.channels; ++i)
                m_wide[i] = float(std::int32_t(std::uint32_t(m_slots[i]) << shift)) * (1.0f / 2147483648.0f);
        }
        else
        {
            read = Advance(sf_readf_float(m_file->Get(), m_wide.data(), frames));
        }
        if (m_info.channels <= 2)
            std::copy_n(m_wide.begin(), std::size_t(read) * m_info.channels, samples);
        else
            DownmixInterleaved(m_wide.data(), m_info.channels, read, m_weights, GetChannelCount(), samples);
        return read;
    }

    bool SetPosition(std::int64_t frame) override
    {
        if (frame < 0 || frame > m_info.frames || !m_file)
            return false;
        if (IsSeekable())
        {
            // libsndfile's Opus decoder gives a few hundred wrong frames right
            // after a seek into the file (a click); decoding a stretch before
            // the wanted frame and dropping it primes the decoder.
            const bool lossy = (m_info.format & SF_FORMAT_SUBMASK) == SF_FORMAT_OPUS;
            const std::int64_t from = lossy ? std::max<std::int64_t>(frame - kPrimingFrames, 0) : frame;
            if (sf_seek(m_file->Get(), from, SEEK_SET) == from)
            {
                m_position = from;
                return Skip(frame - from);
            }
        }
        // A file libsndfile cannot seek in (some WAV codecs), or whose seek
        // failed and left the decoder unusable, is read again from its start,
        // so that it can still repeat and rewind.
        m_position = 0;
        return m_opener.Reopen(m_file, m_info) && Skip(frame);
    }

private:
    int Advance(sf_count_t read)
    {
        const int frames = read > 0 ? int(read) : 0;
        m_position += frames;
        return frames;
    }

    // Decodes and drops `frames` frames.
    bool Skip(std::int64_t frames)
    {
        constexpr std::int64_t kBlock = 4096;
        m_wide.resize(std::size_t(std::min(frames, kBlock)) * m_info.channels);
        while (frames > 0)
        {
            const sf_count_t wanted = std::min(frames, kBlock);
            if (Advance(sf_readf_float(m_file->Get(), m_wide.data(), wanted)) != wanted)
                return false;
            frames -= wanted;
        }
        return true;
    }

    FileOpener m_opener;
    std::unique_ptr<PatchedFile> m_file;
    SF_INFO m_info;
    std::vector<float> m_weights;
    std::int64_t m_position = 0;
    std::vector<float> m_wide;
    std::vector<int> m_slots;
};

// Why a file that could not be opened cannot be played.
std::string Refusal(const std::string& head, int sndfileError)
{
    const SoundFileKind kind = IdentifySoundFile(head);
    if (kind.name.empty())
        return "not a sound file this program reads";
    if (!kind.decodable || sndfileError == SF_ERR_UNSUPPORTED_ENCODING)
        return kind.name + " is not supported";
    return "damaged " + kind.name + " file";
}

// The decoder for the file whose first bytes are `head`.
std::unique_ptr<SampleSource> OpenDecoder(const std::string& resolved, const std::string& head, std::string& error)
{
    // libsndfile leaks its Vorbis decoder's state when the rest of a file it
    // took as Vorbis is damaged, so every Ogg file that could hold Vorbis goes
    // to libvorbisfile alone; and it reads FLAC of 8, 16 and 24 bits only.
    const bool vorbis = MayBeOggVorbis(head);
    if (vorbis || IsNativeFlac(head))
    {
        std::string problem;
        std::unique_ptr<SampleSource> source =
            vorbis ? OpenVorbisSource(resolved, head, &problem) : OpenFlacSource(resolved, head);
        if (!source)
            error = Refusal(head, SF_ERR_MALFORMED_FILE) + (problem.empty() ? "" : ": " + problem);
        return source;
    }
    const FileOpener opener(resolved, ReadWaveHeader(resolved));
    SF_INFO info;
    std::unique_ptr<PatchedFile> file = opener.Open(info);
    if (!file)
    {
        error = Refusal(head, sf_error(nullptr));
        return nullptr;
    }
    if (info.channels < 1 || info.channels > 256 || info.samplerate <= 0)
    {
        error = Refusal(head, SF_ERR_MALFORMED_FILE);
        return nullptr;
    }
    // libsndfile may take a file as seekable, yet every seek in it fails: such
    // a file is read again from its start instead.
    const bool seekFailed = info.seekable && sf_seek(file->Get(), 0, SEEK_SET) != 0;
    const bool seekable = info.seekable && !seekFailed;
    // Ogg Opus files with several metadata pages come without a length, and a
    // file cut short keeps the length its header promised: the frames are then
    // counted by decoding the file once, here on the caller's thread.
    const bool unknown = info.frames < 0 || info.frames > kLongestKnownLength;
    const bool cut = !unknown && seekable && !ReachesItsEnd(file->Get(), info);
    bool usable = true;
    if (cut)
        usable = opener.Reopen(file, info);
    if (usable && (unknown || cut))
        info.frames = CountFrames(file->Get(), info.channels);
    // A file read to its end, or one whose seek failed, is opened afresh.
    if (usable && (seekFailed || unknown || cut))
        usable = opener.Reopen(file, info);
    if (!usable)
    {
        error = Refusal(head, SF_ERR_MALFORMED_FILE);
        return nullptr;
    }
    // A compressed WAV file's fact chunk gives its length; libsndfile counts
    // the whole of its last block.
    const std::int64_t factFrames = opener.Wave().factFrames;
    if (factFrames > 0 && factFrames < info.frames)
        info.frames = factFrames;
    info.seekable = seekable;
    return std::make_unique<SndfileSource>(opener, std::move(file), info);
}

std::unique_ptr<SampleSource> OpenResolved(const std::string& resolved, std::string& error)
{
    std::string head;
    if (!ReadHead(resolved, head))
    {
        error = "the file is missing or cannot be read";
        return nullptr;
    }
    // libsndfile reports an AIFF file's rate capped (or refuses it): its own claim is said here.
    const std::string aiffRate = UnplayableAiffRate(resolved, head);
    if (!aiffRate.empty())
    {
        error = Refusal(head, SF_ERR_MALFORMED_FILE) + ": " + UnplayableRate(aiffRate);
        return nullptr;
    }
    std::unique_ptr<SampleSource> source = OpenDecoder(resolved, head, error);
    if (!source)
        return nullptr;
    // One damaged byte of a header can claim any rate; a stream would size its mixing from it.
    const std::string unplayable = UnplayableFormat(source->GetSampleRate(), source->GetChannelCount());
    if (!unplayable.empty())
    {
        error = Refusal(head, SF_ERR_MALFORMED_FILE) + ": " + unplayable;
        return nullptr;
    }
    return source;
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
