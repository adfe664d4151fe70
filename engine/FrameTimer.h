// The engine's frame timing: time, frame step and the measured frame rate.
#pragma once

#include <cstdint>

class CFrameTimer
{
public:
    // A step above this is a stall, replaced by the fixed step (or 10 ms).
    static constexpr float kMaxDelta = 0.2f;
    // The frame rate is measured over windows of at least this many milliseconds.
    static constexpr std::uint32_t kRateWindowMs = 500;

    // The fixed frame time of an ORB_FPS value: trunc(1000 / fps) ms for 1 and
    // more; 0 (none) for 0 and below, -1 (vertical sync) included.
    static int FixedFrameMs(int fps);

    // Starts from zero at `nowMs` (millisecond clock readings).
    void Reset(std::uint32_t nowMs);

    // Milliseconds since the last frame began.
    std::uint32_t SinceLastFrame(std::uint32_t nowMs) const { return nowMs - m_lastFrameMs; }

    // Counts one frame of `elapsedMs` that begins at `nowMs`; `fixedFrameMs`
    // is the fixed frame time (0 for none). True when the frame rate was
    // measured anew, which is when the loop also reads the power status.
    bool Step(std::uint32_t elapsedMs, std::uint32_t fixedFrameMs, std::uint32_t nowMs);

    float Time() const { return m_time; }
    float Delta() const { return m_delta; }
    float FPS() const { return m_fps; }

private:
    float m_time = 0.0f;
    float m_delta = 0.0f;
    float m_fps = 0.0f;
    std::uint32_t m_lastFrameMs = 0;
    std::uint32_t m_lastRateMs = 0;
    std::uint32_t m_frames = 0;
};
