// The schedule of display-paced frames.
#include "engine/DisplayPacer.h"

#include <cmath>

namespace {

// A frame that lasts this share of a refresh period or more was held by the
// driver's wait for the vertical blank (or is slower than the display).
// Waiting on top of that would drift against the display's own clock and
// now and then miss a blank.
constexpr double kHeldShare = 0.9;

} // namespace

void CDisplayPacer::SetRefreshRate(int hertz)
{
    m_hertz = hertz > 0 ? hertz : 0;
    m_started = false;
}

std::uint32_t CDisplayPacer::Wait(std::uint32_t nowMs) const
{
    if (m_hertz == 0 || !m_started || m_heldByDisplay)
        return 0;
    const double due = Period() - m_lateMs;
    const double since = static_cast<double>(nowMs - m_lastStartMs);
    return since >= due ? 0 : static_cast<std::uint32_t>(std::ceil(due - since));
}

void CDisplayPacer::FrameStarted(std::uint32_t nowMs)
{
    if (m_hertz == 0)
        return;
    const double period = Period();
    const double late = m_started ? static_cast<double>(nowMs - m_lastStartMs) - (period - m_lateMs) : 0.0;
    // More than a period behind, the schedule starts anew from here: frames
    // lost to a stall are not made up for with a burst.
    m_lateMs = late > 0.0 && late < period ? late : 0.0;
    m_lastStartMs = nowMs;
    m_started = true;
}

void CDisplayPacer::FrameEnded(std::uint32_t nowMs)
{
    if (m_hertz == 0 || !m_started)
        return;
    m_heldByDisplay = static_cast<double>(nowMs - m_lastStartMs) >= kHeldShare * Period();
}
