// Frame steps with the stall guard, and the frame rate over half-second windows.
#include "engine/FrameTimer.h"

#include <cmath>

int CFrameTimer::FixedFrameMs(int fps)
{
    return fps >= 1 ? static_cast<int>(std::trunc(1000.0 / fps)) : 0;
}

void CFrameTimer::Reset(std::uint32_t nowMs)
{
    m_time = 0.0f;
    m_delta = 0.0f;
    m_fps = 0.0f;
    m_frames = 0;
    m_lastFrameMs = nowMs;
    m_lastRateMs = nowMs;
}

bool CFrameTimer::Step(std::uint32_t elapsedMs, std::uint32_t fixedFrameMs, std::uint32_t nowMs)
{
    m_delta = static_cast<float>(elapsedMs / 1000.0);
    // A stall (a dragged window, a breakpoint) never arrives as one long step.
    if (m_delta > kMaxDelta)
        m_delta = fixedFrameMs ? static_cast<float>(fixedFrameMs / 1000.0) : 0.01f;
    m_time += m_delta;
    ++m_frames;

    m_lastFrameMs = nowMs;
    std::uint32_t window = nowMs - m_lastRateMs;
    if (window < kRateWindowMs)
        return false;
    m_fps = static_cast<float>(m_frames * 1000.0 / window);
    m_frames = 0;
    m_lastRateMs = nowMs;
    return true;
}
