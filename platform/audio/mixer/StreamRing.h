// The decoded frames a streaming stream holds ahead of playback, in runs of
// consecutive source frames.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace platform::audio {

// One run of consecutive source frames. A run that starts a new pass through
// the file (after the decoder wrapped round to frame 0) is marked, so that
// playback can stop there when the stream does not repeat.
struct StreamRun
{
    std::int64_t start = 0;
    int frames = 0;
    bool newPass = false;
};

// One writer (the decoder) and one reader (the mixer); the owner serialises
// them with its lock.
class StreamRing
{
public:
    StreamRing(int channels, int capacityFrames);

    int GetFreeFrames() const;
    bool IsEmpty() const { return m_runCount == 0; }
    // Room for a run that does not continue the last one.
    bool HasRunSlot() const { return m_runCount < int(m_runs.size()); }

    void Push(const float* samples, int frames, std::int64_t start, bool newPass);

    // The run that plays next, or null when empty.
    StreamRun* Front() { return m_runCount ? &m_runs[m_runHead] : nullptr; }
    const StreamRun* Front() const { return m_runCount ? &m_runs[m_runHead] : nullptr; }
    // Copies `frames` frames of the front run as stereo and drops them.
    void PopStereo(float* stereo, int frames);
    void Clear();

private:
    int m_channels;
    int m_capacity;
    std::vector<float> m_samples;
    int m_head = 0;
    int m_count = 0;
    std::array<StreamRun, 32> m_runs;
    int m_runHead = 0;
    int m_runCount = 0;
};

} // namespace platform::audio
