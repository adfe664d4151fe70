// The decoded frames a streaming stream holds ahead of playback.
#include "platform/audio/mixer/StreamRing.h"

#include <algorithm>
#include <cassert>

namespace platform::audio {

StreamRing::StreamRing(int channels, int capacityFrames)
    : m_channels(channels), m_capacity(capacityFrames),
      m_samples(std::size_t(channels) * capacityFrames)
{
}

int StreamRing::GetFreeFrames() const
{
    return m_capacity - m_count;
}

void StreamRing::Push(const float* samples, int frames, std::int64_t start, bool newPass)
{
    assert(frames <= GetFreeFrames());
    StreamRun* last = m_runCount ? &m_runs[(m_runHead + m_runCount - 1) % m_runs.size()] : nullptr;
    // A push continues the last run only when it starts at the frame right after that run and
    // opens no new pass. For example, a run at 100 with 50 frames and a push at 150 give one run
    // of 100 frames at 100.
    if (last && !newPass && last->start + last->frames == start)
        last->frames += frames;
    else
    {
        assert(HasRunSlot());
        m_runs[(m_runHead + m_runCount) % m_runs.size()] = StreamRun{start, frames, newPass};
        ++m_runCount;
    }

    // The write index wraps, so a push copies in at most two parts. For example, with capacity 8,
    // head 6, count 1 and 3 frames pushed, 1 frame goes to slot 7 and 2 to slots 0 and 1.
    int tail = (m_head + m_count) % m_capacity;
    int done = 0;
    while (done < frames)
    {
        const int part = std::min(frames - done, m_capacity - tail);
        std::copy(samples + std::size_t(done) * m_channels, samples + std::size_t(done + part) * m_channels,
                  m_samples.begin() + std::size_t(tail) * m_channels);
        done += part;
        tail = (tail + part) % m_capacity;
    }
    m_count += frames;
}

void StreamRing::PopStereo(float* stereo, int frames)
{
    // Only the front run is read, so a pop never crosses into the next run.
    StreamRun& run = m_runs[m_runHead];
    assert(frames <= run.frames);
    for (int i = 0; i < frames; ++i)
    {
        const float* frame = &m_samples[std::size_t(m_head) * m_channels];
        stereo[2 * i] = frame[0];
        // The last channel gives the right side, so a mono frame fills both sides.
        stereo[2 * i + 1] = frame[m_channels - 1];
        m_head = m_head + 1 == m_capacity ? 0 : m_head + 1;
    }
    m_count -= frames;
    // The run's start stays the source frame that plays next, and its newPass mark is cleared once
    // its first frame has gone.
    run.start += frames;
    run.frames -= frames;
    run.newPass = false;
    if (run.frames == 0)
    {
        m_runHead = (m_runHead + 1) % int(m_runs.size());
        --m_runCount;
    }
}

void StreamRing::Clear()
{
    // The sample buffer is kept; only the indices are reset.
    m_head = m_count = 0;
    m_runHead = m_runCount = 0;
}

} // namespace platform::audio
