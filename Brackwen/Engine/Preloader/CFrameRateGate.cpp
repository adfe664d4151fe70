// The preloader's frame-rate gate.
#include "Brackwen/Engine/Preloader/CFrameRateGate.h"

#include <algorithm>
#include <cstdint>
#include <numeric>

namespace Brackwen {
namespace {

// How far above the threshold the newest sample must be.
constexpr unsigned kNewestMargin = 5;
// Measured rates fall a little short of the pace (the second's count is truncated, a frame comes late).
constexpr unsigned kShortOfPace = 2;

} // namespace

unsigned CFrameRateGate::EffectiveThreshold() const
{
    if (m_pace == 0)
        return m_threshold;
    const unsigned reachable = m_pace > kNewestMargin + kShortOfPace ? m_pace - kNewestMargin - kShortOfPace : 0;
    return std::min({m_threshold, m_pace * 2 / 3, reachable});
}

void CFrameRateGate::AddSample(unsigned fps)
{
    m_samples.push_back(fps);
    // All the surplus goes, not one sample a frame: after the size shrank,
    // dropping one per added sample would keep the buffer over its size,
    // and the gate shut, for good.
    while (m_samples.size() > m_bufferSize)
        m_samples.pop_front();
}

bool CFrameRateGate::Passes()
{
    if (m_bufferSize == 0)
        return true;
    if (m_samples.size() != m_bufferSize)
        return false;
    const std::uint64_t sum = std::accumulate(m_samples.begin(), m_samples.end(), std::uint64_t(0));
    const std::uint64_t average = sum / m_samples.size();
    const unsigned threshold = EffectiveThreshold();
    const bool passes = average > threshold && m_samples.back() > std::uint64_t(threshold) + kNewestMargin;
    if (passes)
        m_samples.clear();
    return passes;
}

} // namespace Brackwen
