// The preloader's frame-rate gate.
#include "Brackwen/Engine/Preloader/CFrameRateGate.h"

#include <cstdint>
#include <numeric>

namespace Brackwen {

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
    const bool passes = average > m_threshold && m_samples.back() > std::uint64_t(m_threshold) + 5;
    if (passes)
        m_samples.clear();
    return passes;
}

} // namespace Brackwen
