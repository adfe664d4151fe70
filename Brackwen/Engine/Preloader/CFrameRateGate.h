// CFrameRateGate: the recent frame rates that let the preloader load only
// while the game runs comfortably fast.
#pragma once

#include <deque>

namespace Brackwen {

// Main thread only.
class CFrameRateGate
{
public:
    // 0 switches the gate off: it always passes.
    void SetBufferSize(unsigned samples) { m_bufferSize = samples; }
    void SetThreshold(unsigned fps) { m_threshold = fps; }

    // Appends the frame's rate; the oldest samples beyond the buffer's size go.
    void AddSample(unsigned fps);

    // Passes with a full buffer whose average (truncated) is above the
    // threshold and whose newest sample is more than 5 above it. Passing
    // empties the buffer, so the next pass needs a full buffer of new samples.
    bool Passes();

private:
    unsigned m_bufferSize = 10;
    unsigned m_threshold = 40;
    std::deque<unsigned> m_samples;  // oldest first
};

} // namespace Brackwen
