// Frame pacing: the frame period follows the smoothed time the frame and
// render callbacks need, rising fast when frames get slower and falling slowly.
#pragma once

#include <cstdint>

class CFramePacer
{
public:
    // Takes the time the callbacks of one frame took and returns how many
    // milliseconds the next frame waits beyond the fixed frame time.
    int Next(std::uint32_t elapsedMs, int fixedFrameMs);

    float Average() const { return m_average; }

private:
    float m_average = 0.0f;  // the smoothed frame time in ms
};
