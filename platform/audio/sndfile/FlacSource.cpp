// FLAC sample sources through libFLAC: every sample size from 4 to 32 bits, the channels mixed
// down by FLAC's channel order, and lengths that hold. A header whose sample count is wrong (too
// small, too large, or none) has it replaced, as the decoder reads it, by the count of frames the
// stream really holds, so that seeks reach every frame and stop at the last.
#include "platform/audio/sndfile/FlacSource.h"
#include "platform/files/Files.h"
#include "platform/audio/sndfile/Downmix.h"
#include "platform/audio/sndfile/SoundFileKind.h"

#include <FLAC/stream_decoder.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace platform::audio {
namespace {

// More frames than this (a day at 192 kHz) no sound holds: counting stops there.
constexpr std::int64_t kMaxFrames = std::int64_t(1) << 34;

// Calls into the decoder that deliver nothing before the stream is taken as ended.
constexpr int kMaxIdleSteps = 1 << 16;

class FlacSource : public SampleSource
{
public:
    // `sampleCountAt`: where in the file the stream information's sample count is.
    FlacSource(std::FILE* file, std::int64_t sampleCountAt) : m_file(file), m_sampleCountAt(sampleCountAt) {}

    ~FlacSource() override
    {
        if (m_decoder)
            FLAC__stream_decoder_delete(m_decoder);
        std::fclose(m_file);
    }

    // Reads the stream information and counts the frames; false when the file cannot be decoded.
    bool Open()
    {
        m_decoder = FLAC__stream_decoder_new();
        if (!m_decoder ||
            FLAC__stream_decoder_init_stream(m_decoder, ReadBytes, SeekBytes, TellBytes, FileLength, AtEnd,
                                             TakeFrame, TakeMetadata, NoteError,
                                             this) != FLAC__STREAM_DECODER_INIT_STATUS_OK ||
            !FLAC__stream_decoder_process_until_end_of_metadata(m_decoder) || !m_haveInfo)
            return false;
        m_length = CountFrames();
        // A header that promises frames where there are none: a file cut short, not an empty sound.
        if (m_length == 0 && m_statedLength > 0)
            return false;
        if (m_length == m_statedLength)
            return Restart();
        m_replacedLength = m_length;
        m_haveInfo = false;
        return Restart() && m_haveInfo;
    }

    int GetChannelCount() const override { return m_outChannels; }
    int GetSampleRate() const override { return m_rate; }
    std::int64_t GetLength() const override { return m_length; }
    bool IsSeekable() const override { return true; }

    int Read(float* samples, int frames) override
    {
        int done = 0;
        while (done < frames && m_position < m_length)
        {
            if (m_decodedFrames == m_taken && !DecodeMore())
                break;
            const std::int64_t count = std::min({std::int64_t(frames - done), m_decodedFrames - m_taken,
                                                 m_length - m_position});
            std::copy_n(m_decoded.begin() + std::ptrdiff_t(m_taken * m_outChannels), count * m_outChannels,
                        samples + std::size_t(done) * m_outChannels);
            done += int(count);
            m_taken += count;
            m_position += count;
        }
        return done;
    }

    bool SetPosition(std::int64_t frame) override
    {
        if (frame < 0 || frame > m_length)
            return false;
        Drop();
        if (frame == m_length)
        {
            m_position = frame;
            return true;
        }
        // libFLAC delivers the frame that holds the sample from that sample on.
        if (FLAC__stream_decoder_seek_absolute(m_decoder, FLAC__uint64(frame)) && !m_failed)
        {
            m_position = frame;
            return true;
        }
        // A seek that failed leaves the decoder to be started again: the frames are then decoded
        // from the start.
        return Restart() && Skip(frame);
    }

private:
    // Counts the frames by decoding from the last one the header states, or from the start when
    // the header states none or that one cannot be reached; the decoder is left anywhere.
    std::int64_t CountFrames()
    {
        std::int64_t from = 0;
        if (m_statedLength > 0 && FLAC__stream_decoder_seek_absolute(m_decoder, m_statedLength - 1) && !m_failed)
            from = m_statedLength - 1;
        else if (!Restart())
            return 0;
        // The seek has decoded the block that holds its frame.
        std::int64_t end = from + m_decodedFrames;
        while (end < kMaxFrames && DecodeMore())
            end += m_decodedFrames;
        Drop();
        return std::min(end, kMaxFrames);
    }

    // Back at the first frame, the decoder fresh.
    bool Restart()
    {
        Drop();
        m_position = 0;
        m_failed = false;
        return FLAC__stream_decoder_reset(m_decoder) && FLAC__stream_decoder_process_until_end_of_metadata(m_decoder);
    }

    // Decodes and drops `frames` frames.
    bool Skip(std::int64_t frames)
    {
        while (frames > 0)
        {
            if (m_decodedFrames == m_taken && !DecodeMore())
                return false;
            const std::int64_t count = std::min(frames, m_decodedFrames - m_taken);
            m_taken += count;
            m_position += count;
            frames -= count;
        }
        return true;
    }

    void Drop()
    {
        m_decoded.clear();
        m_decodedFrames = 0;
        m_taken = 0;
    }

    // Decodes the next block into the buffer; false at the end of the stream or where it cannot go on.
    bool DecodeMore()
    {
        Drop();
        for (int step = 0; step < kMaxIdleSteps && m_decodedFrames == 0; ++step)
        {
            const FLAC__StreamDecoderState state = FLAC__stream_decoder_get_state(m_decoder);
            if (m_failed || state == FLAC__STREAM_DECODER_END_OF_STREAM ||
                state >= FLAC__STREAM_DECODER_OGG_ERROR || !FLAC__stream_decoder_process_single(m_decoder))
                return false;
        }
        return m_decodedFrames > 0;
    }

    void Take(const FLAC__Frame& frame, const FLAC__int32* const* channels)
    {
        const int count = int(frame.header.blocksize);
        if (int(frame.header.channels) != m_channels || int(frame.header.bits_per_sample) != m_bits)
        {
            m_failed = true;  // a frame the stream information does not describe: the stream ends here
            return;
        }
        const float scale = float(std::ldexp(1.0, 1 - m_bits));
        m_planes.resize(std::size_t(m_channels));
        std::vector<const float*> planes;
        for (int c = 0; c < m_channels; ++c)
        {
            std::vector<float>& plane = m_planes[std::size_t(c)];
            plane.resize(std::size_t(count));
            for (int i = 0; i < count; ++i)
                plane[std::size_t(i)] = float(channels[c][i]) * scale;
            planes.push_back(plane.data());
        }
        const std::size_t from = m_decoded.size();
        m_decoded.resize(from + std::size_t(count) * m_outChannels);
        Downmix(planes.data(), m_channels, count, m_weights, m_outChannels, m_decoded.data() + from);
        m_decodedFrames += count;
    }

    void TakeInfo(const FLAC__StreamMetadata_StreamInfo& info)
    {
        // libFLAC reads 4 to 32 bits a sample and up to 8 channels.
        if (info.channels < 1 || info.channels > 8 || info.bits_per_sample < 4 || info.bits_per_sample > 32 ||
            info.sample_rate == 0 || std::int64_t(info.total_samples) > kMaxFrames)
            return;
        m_haveInfo = true;
        m_channels = int(info.channels);
        m_bits = int(info.bits_per_sample);
        m_rate = int(info.sample_rate);
        m_statedLength = std::int64_t(info.total_samples);
        m_outChannels = std::min(m_channels, 2);
        m_weights = WaveDownmixWeights(m_channels, 0, m_outChannels);
    }

    static FLAC__StreamDecoderReadStatus ReadBytes(const FLAC__StreamDecoder*, FLAC__byte buffer[], size_t* bytes,
                                                   void* self)
    {
        FlacSource& source = *static_cast<FlacSource*>(self);
        const std::int64_t at = ftello(source.m_file);
        *bytes = std::fread(buffer, 1, *bytes, source.m_file);
        source.ReplaceSampleCount(at, buffer, *bytes);
        if (*bytes > 0)
            return FLAC__STREAM_DECODER_READ_STATUS_CONTINUE;
        return std::ferror(source.m_file) ? FLAC__STREAM_DECODER_READ_STATUS_ABORT
                                          : FLAC__STREAM_DECODER_READ_STATUS_END_OF_STREAM;
    }

    // Writes the counted length into the header's sample count (36 bits, from the low half of its
    // first byte) where `buffer` holds it.
    void ReplaceSampleCount(std::int64_t at, FLAC__byte* buffer, std::size_t bytes) const
    {
        if (m_replacedLength < 0 || at < 0)
            return;
        for (int i = 0; i < 5; ++i)
        {
            const std::int64_t offset = m_sampleCountAt + i - at;
            if (offset < 0 || offset >= std::int64_t(bytes))
                continue;
            const std::uint8_t value = std::uint8_t(m_replacedLength >> (8 * (4 - i)));
            buffer[offset] = i == 0 ? FLAC__byte((buffer[offset] & 0xF0) | (value & 0x0F)) : value;
        }
    }

    static FLAC__StreamDecoderSeekStatus SeekBytes(const FLAC__StreamDecoder*, FLAC__uint64 offset, void* self)
    {
        return fseeko(static_cast<FlacSource*>(self)->m_file, off_t(offset), SEEK_SET) == 0
                   ? FLAC__STREAM_DECODER_SEEK_STATUS_OK
                   : FLAC__STREAM_DECODER_SEEK_STATUS_ERROR;
    }

    static FLAC__StreamDecoderTellStatus TellBytes(const FLAC__StreamDecoder*, FLAC__uint64* offset, void* self)
    {
        const off_t at = ftello(static_cast<FlacSource*>(self)->m_file);
        if (at < 0)
            return FLAC__STREAM_DECODER_TELL_STATUS_ERROR;
        *offset = FLAC__uint64(at);
        return FLAC__STREAM_DECODER_TELL_STATUS_OK;
    }

    static FLAC__StreamDecoderLengthStatus FileLength(const FLAC__StreamDecoder*, FLAC__uint64* length, void* self)
    {
        std::FILE* file = static_cast<FlacSource*>(self)->m_file;
        const off_t at = ftello(file);
        const bool found = at >= 0 && fseeko(file, 0, SEEK_END) == 0;
        const off_t end = found ? ftello(file) : -1;
        if (at < 0 || fseeko(file, at, SEEK_SET) != 0 || end < 0)
            return FLAC__STREAM_DECODER_LENGTH_STATUS_ERROR;
        *length = FLAC__uint64(end);
        return FLAC__STREAM_DECODER_LENGTH_STATUS_OK;
    }

    static FLAC__bool AtEnd(const FLAC__StreamDecoder*, void* self)
    {
        std::FILE* file = static_cast<FlacSource*>(self)->m_file;
        return std::feof(file) || std::ferror(file);
    }

    static FLAC__StreamDecoderWriteStatus TakeFrame(const FLAC__StreamDecoder*, const FLAC__Frame* frame,
                                                    const FLAC__int32* const buffer[], void* self)
    {
        FlacSource& source = *static_cast<FlacSource*>(self);
        source.Take(*frame, buffer);
        return source.m_failed ? FLAC__STREAM_DECODER_WRITE_STATUS_ABORT : FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE;
    }

    static void TakeMetadata(const FLAC__StreamDecoder*, const FLAC__StreamMetadata* metadata, void* self)
    {
        if (metadata->type == FLAC__METADATA_TYPE_STREAMINFO)
            static_cast<FlacSource*>(self)->TakeInfo(metadata->data.stream_info);
    }

    // Damaged frames are skipped (libFLAC finds the next one, or plays silence for a frame whose
    // checksum fails).
    static void NoteError(const FLAC__StreamDecoder*, FLAC__StreamDecoderErrorStatus, void*) {}

    std::FILE* m_file;
    std::int64_t m_sampleCountAt;
    FLAC__StreamDecoder* m_decoder = nullptr;
    bool m_haveInfo = false;
    int m_channels = 0;
    int m_bits = 0;
    int m_rate = 0;
    int m_outChannels = 1;
    std::vector<float> m_weights;
    std::int64_t m_statedLength = 0;
    std::int64_t m_replacedLength = -1;
    std::int64_t m_length = 0;
    std::int64_t m_position = 0;
    bool m_failed = false;
    // The frames of the last decoded block, mixed down and interleaved; m_taken of them read.
    std::vector<float> m_decoded;
    std::int64_t m_decodedFrames = 0;
    std::int64_t m_taken = 0;
    std::vector<std::vector<float>> m_planes;
};

} // namespace

std::unique_ptr<SampleSource> OpenFlacSource(const std::string& resolvedPath, const std::string& head)
{
    std::FILE* file = platform::OpenRegularFileStream(resolvedPath);
    if (!file)
        return nullptr;
    // "fLaC", the stream information block's 4-byte header, then its count from byte 13.
    auto source = std::make_unique<FlacSource>(file, std::int64_t(Id3Size(head)) + 4 + 4 + 13);
    if (!source->Open())
        return nullptr;
    return source;
}

} // namespace platform::audio
