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
    // The most frames a second the game may draw (the display's refresh rate when it paces the
    // frames); 0 when nothing limits them.
    void SetPace(unsigned hertz) { m_pace = hertz; }

    // Appends the frame's rate; the oldest samples beyond the buffer's size go.
    void AddSample(unsigned fps);

    // Passes with a full buffer whose average (truncated) is above the
    // threshold and whose newest sample is more than 5 above it. Passing
    // empties the buffer, so the next pass needs a full buffer of new samples.
    bool Passes();

    // The threshold as it holds at the pace: a rate a slower display lets the
    // game reach comfortably is at most two thirds of its refresh rate (40 at
    // 60 Hz, 20 at 30 Hz), and leaves room below the pace for the newest
    // sample's margin. A threshold the pace never lets the frames pass would
    // keep the preloader shut for good.
    unsigned EffectiveThreshold() const;

private:
    unsigned m_bufferSize = 10;
    unsigned m_threshold = 40;
    unsigned m_pace = 0;
    std::deque<unsigned> m_samples;  // oldest first
};

} // namespace Brackwen
