// One output stream inside the mixer: frames, transport and resampler.
#include "platform/audio/mixer/StreamCore.h"

#include <algorithm>
#include <limits>

namespace platform::audio {
namespace {

// About a third of a second at 44.1 kHz: the decoder refills every few
// milliseconds, so this rides out a slow disk without a gap.
constexpr int kRingFrames = 16384;
constexpr int kDecodeFrames = 4096;
// Smaller gaps wait for the next round, so a file is not read in slivers.
constexpr int kMinDecodeFrames = 1024;
// The most frames a sound's header can make us reserve ahead: ten minutes at 48 kHz.
constexpr std::int64_t kReserveLimit = 48000 * 600;

void CopyStereo(const float* from, int channels, float* stereo, int frames)
{
    for (int i = 0; i < frames; ++i)
    {
        stereo[2 * i] = from[i * channels];
        stereo[2 * i + 1] = from[i * channels + channels - 1];
    }
}

} // namespace

StreamCore::StreamCore(std::mutex& mixerLock, int outputRate, std::unique_ptr<SampleSource> source, bool streaming)
    : m_mixerLock(mixerLock), m_streaming(streaming), m_channels(source->GetChannelCount()),
      m_step(double(source->GetSampleRate()) / outputRate), m_seekable(!streaming || source->IsSeekable()),
      m_length(streaming ? source->GetLength() : 0), m_ring(m_channels, streaming ? kRingFrames : 0),
      m_source(std::move(source)), m_decodeBuffer(std::size_t(kDecodeFrames) * m_channels)
{
}

std::int64_t StreamCore::GetLength()
{
    if (!m_streaming)
    {
        std::lock_guard<std::mutex> decode(m_decodeLock);
        DecodeIntoMemoryLocked();
    }
    std::lock_guard<std::mutex> lock(m_mixerLock);
    return m_length;
}

void StreamCore::Play()
{
    std::lock_guard<std::mutex> lock(m_mixerLock);
    if (!m_playing)
        m_gain = m_volume;
    m_playing = true;
}

void StreamCore::Stop()
{
    std::lock_guard<std::mutex> lock(m_mixerLock);
    m_playing = false;
}

bool StreamCore::IsPlaying() const
{
    std::lock_guard<std::mutex> lock(m_mixerLock);
    return m_playing;
}

void StreamCore::SetRepeat(bool repeat)
{
    std::lock_guard<std::mutex> lock(m_mixerLock);
    m_repeat = repeat;
}

bool StreamCore::GetRepeat() const
{
    std::lock_guard<std::mutex> lock(m_mixerLock);
    return m_repeat;
}

void StreamCore::SetVolume(float volume)
{
    std::lock_guard<std::mutex> lock(m_mixerLock);
    m_volume = std::clamp(volume, 0.0f, 1.0f);
}

float StreamCore::GetVolume() const
{
    std::lock_guard<std::mutex> lock(m_mixerLock);
    return m_volume;
}

std::int64_t StreamCore::GetPosition() const
{
    std::lock_guard<std::mutex> lock(m_mixerLock);
    // The resampler holds up to two frames it has taken but not yet passed.
    return std::max<std::int64_t>(0, m_readPos - m_heldCount);
}

void StreamCore::SetPosition(std::int64_t frame)
{
    if (!m_streaming)
    {
        std::lock_guard<std::mutex> decode(m_decodeLock);
        DecodeIntoMemoryLocked();
        std::lock_guard<std::mutex> lock(m_mixerLock);
        frame = std::clamp<std::int64_t>(frame, 0, m_length);
        m_readPos = frame;
        ResetResampler();
        return;
    }
    frame = std::clamp<std::int64_t>(frame, 0, std::max<std::int64_t>(m_length, 0));
    std::lock_guard<std::mutex> decode(m_decodeLock);
    SeekLocked(frame);
}

void StreamCore::SeekLocked(std::int64_t frame)
{
    {
        std::lock_guard<std::mutex> lock(m_mixerLock);
        // Rewinding a stream that ended, or one that never started, finds the
        // wanted frame decoded already.
        StreamRun* front = m_ring.Front();
        if (front && front->start == frame)
        {
            front->newPass = false;
            m_readPos = frame;
            ResetResampler();
            return;
        }
    }
    // A source that cannot seek can still start again from its beginning.
    if ((!m_seekable && frame != 0) || !m_source->SetPosition(frame))
        return;
    m_decodePos = frame;
    m_sourceAtEnd = false;
    m_newPass = false;
    m_passFromStart = frame == 0;
    m_passFrames = 0;
    {
        std::lock_guard<std::mutex> lock(m_mixerLock);
        m_ring.Clear();
        m_readPos = frame;
        m_exhausted = false;
        ResetResampler();
    }
    // The frames at the new position are there before the next mix.
    DecodeLocked(kDecodeFrames);
}

void StreamCore::DecodeAhead()
{
    std::lock_guard<std::mutex> decode(m_decodeLock);
    if (m_streaming)
        DecodeLocked(std::numeric_limits<int>::max());
    else
        DecodeIntoMemoryLocked();
}

void StreamCore::DecodeIntoMemoryLocked()
{
    if (!m_source)
        return;
    std::vector<float> samples;
    // A damaged header may claim any length: it only sizes the first guess.
    samples.reserve(std::size_t(std::clamp<std::int64_t>(m_source->GetLength(), 0, kReserveLimit)) * m_channels);
    while (const int read = m_source->Read(m_decodeBuffer.data(), kDecodeFrames))
        samples.insert(samples.end(), m_decodeBuffer.begin(),
                       m_decodeBuffer.begin() + std::size_t(read) * m_channels);
    m_source.reset();
    m_decodeBuffer = std::vector<float>();
    std::lock_guard<std::mutex> lock(m_mixerLock);
    m_length = std::int64_t(samples.size()) / m_channels;
    m_samples = std::move(samples);
    m_inMemory = true;
}

void StreamCore::DecodeFirstBlock()
{
    std::lock_guard<std::mutex> decode(m_decodeLock);
    DecodeLocked(kDecodeFrames);
}

void StreamCore::DecodeLocked(int wanted)
{
    for (int decoded = 0; decoded < wanted;)
    {
        if (m_sourceAtEnd)
        {
            // The decoder runs on into the next pass through the file, so
            // that a repeat, or a replay after the end, has its frames ready.
            // A file that gives no frames from its start has none to give.
            const bool empty = m_passFromStart && m_passFrames == 0;
            if (empty || !m_source->SetPosition(0))
            {
                std::lock_guard<std::mutex> lock(m_mixerLock);
                m_exhausted = true;
                return;
            }
            m_decodePos = 0;
            m_sourceAtEnd = false;
            m_newPass = true;
            m_passFromStart = true;
            m_passFrames = 0;
        }
        int room = 0;
        {
            std::lock_guard<std::mutex> lock(m_mixerLock);
            if (!m_newPass || m_ring.HasRunSlot())
                room = m_ring.GetFreeFrames();
        }
        if (room < kMinDecodeFrames)
            return;
        const int read = m_source->Read(m_decodeBuffer.data(), std::min(room, kDecodeFrames));
        if (read <= 0)
        {
            m_sourceAtEnd = true;
            continue;
        }
        {
            std::lock_guard<std::mutex> lock(m_mixerLock);
            m_ring.Push(m_decodeBuffer.data(), read, m_decodePos, m_newPass);
        }
        m_decodePos += read;
        m_passFrames += read;
        m_newPass = false;
        decoded += read;
    }
}

void StreamCore::ResetResampler()
{
    m_heldCount = 0;
    m_phase = 0.0;
    m_endReached = false;
}

void StreamCore::RewindAfterEnd()
{
    m_playing = false;
    // A streaming stream that ended has the next pass at its front already.
    const StreamRun* front = m_ring.Front();
    m_readPos = m_streaming && front ? front->start : 0;
    ResetResampler();
}

int StreamCore::Pull(float* stereo, int frames)
{
    int done = 0;
    while (done < frames && !m_endReached)
    {
        int part = 0;
        if (!m_streaming)
        {
            if (m_readPos >= m_length)
            {
                if (!m_repeat || m_length == 0)
                {
                    m_endReached = true;
                    break;
                }
                m_readPos = 0;
            }
            part = int(std::min<std::int64_t>(frames - done, m_length - m_readPos));
            CopyStereo(&m_samples[std::size_t(m_readPos) * m_channels], m_channels, stereo + 2 * done, part);
            m_readPos += part;
        }
        else
        {
            StreamRun* run = m_ring.Front();
            if (!run)
            {
                // Either the decoder is behind (the rest of this mix stays
                // silent and playback goes on later) or the file is spent.
                m_endReached = m_exhausted;
                break;
            }
            if (run->newPass && !m_repeat)
            {
                run->newPass = false;
                m_endReached = true;
                break;
            }
            part = std::min(frames - done, run->frames);
            m_readPos = run->start + part;
            m_ring.PopStereo(stereo + 2 * done, part);
        }
        done += part;
    }
    return done;
}

void StreamCore::Render(float* out, int frames, float* scratch, int scratchFrames)
{
    // A sound kept in memory starts once it is decoded; until then its position stays at its start.
    if (!m_playing || (!m_streaming && !m_inMemory))
        return;
    const float target = m_volume;
    const float gainStep = (target - m_gain) / float(frames);
    float gain = m_gain;
    int done = 0;
    while (done < frames)
    {
        // Linear interpolation between neighbouring source frames; the
        // scratch holds the frames still held from the last round, then the
        // ones pulled for this one.
        const int fit = int((scratchFrames - 3 - m_phase) / m_step);
        const int count = std::max(1, std::min(frames - done, fit));
        std::copy(m_held, m_held + 2 * m_heldCount, scratch);
        // Frames the decoder was behind with leave the phase up to a step ahead: what is pulled
        // never reaches past the scratch, whatever the ratio.
        const int want =
            std::min(int(m_phase + count * m_step) + 2 - m_heldCount, scratchFrames - m_heldCount);
        const int available = m_heldCount + (want > 0 ? Pull(scratch + 2 * m_heldCount, want) : 0);

        double phase = m_phase;
        int made = 0;
        for (; made < count; ++made)
        {
            const int i = int(phase);
            if (i + 1 >= available)
                break;
            const float t = float(phase - i);
            const float* a = scratch + 2 * i;
            gain += gainStep;
            float* o = out + 2 * (done + made);
            o[0] += (a[0] + (a[2] - a[0]) * t) * gain;
            o[1] += (a[1] + (a[3] - a[1]) * t) * gain;
            phase += m_step;
        }

        m_heldCount = std::clamp(available - int(phase), 0, 2);
        const int kept = available - m_heldCount;
        std::copy(scratch + 2 * kept, scratch + 2 * available, m_held);
        m_phase = phase - kept;
        done += made;
        if (made < count)
        {
            if (m_endReached)
                RewindAfterEnd();
            break;
        }
    }
    m_gain = target;
}

} // namespace platform::audio
