// Frames paced by the display: no more frames a second than it shows. Where
// the driver waits for the vertical blank, its wait already paces the frames
// and this adds none; where it does not, the frames are spaced by the
// refresh period on a schedule, so that a second holds exactly as many.
#pragma once

#include <cstdint>

class CDisplayPacer
{
public:
    // 0 or less: no limit.
    void SetRefreshRate(int hertz);
    int RefreshRate() const { return m_hertz; }

    // Milliseconds to wait before the next frame may start; 0 to start now.
    std::uint32_t Wait(std::uint32_t nowMs) const;
    // A frame starts, and ends (its picture presented); millisecond clock readings.
    void FrameStarted(std::uint32_t nowMs);
    void FrameEnded(std::uint32_t nowMs);

private:
    double Period() const { return 1000.0 / m_hertz; }

    int m_hertz = 0;
    bool m_started = false;
    std::uint32_t m_lastStartMs = 0;
    double m_lateMs = 0.0;       // how far behind its due time the last frame started
    bool m_heldByDisplay = false; // the last frame took about a period itself
};
