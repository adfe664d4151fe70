// The smoothed frame time and the period rounded to a whole count per second.
#include "engine/FramePacer.h"

#include <cmath>

int CFramePacer::Next(std::uint32_t elapsedMs, int fixedFrameMs)
{
    float d = static_cast<float>(elapsedMs);
    float a = m_average;
    float gain = 0.05f;
    if (a * 1.1f < d && a > 15.0f)
        gain = 0.4f;
    else if (a > d && a * 0.75f < d)
        gain = 0.001f;
    a += gain * (d - a);
    m_average = a;

    // Periods up to a second are stretched so that a whole number of them
    // fills a second. A slower frame has nothing to round to (1000 mod g
    // would be 1000 and the division one by zero), so it is taken as it is.
    double g = std::trunc(a);
    if (g >= 1.0 && g <= 1000.0)
        g = std::trunc(g / (1.0 - std::fmod(1000.0, g) / 1000.0));
    int period = static_cast<int>(std::fmin(g, 1e9));
    return period > fixedFrameMs ? period - fixedFrameMs : 0;
}
