// A clock for frame-loop tests: it moves only when told to or when the loop
// waits, and every wait takes at least a millisecond, so a loop that spins
// on it always gets to its next frame.
#pragma once

#include "platform/clock/Clock.h"

#include <vector>

class CSteppingClock : public platform::Clock
{
public:
    std::uint32_t Milliseconds() override { return m_now; }
    void Sleep(std::uint32_t ms) override
    {
        sleeps.push_back(ms);
        m_now += ms ? ms : 1;
    }
    void Advance(std::uint32_t ms) { m_now += ms; }

    std::vector<std::uint32_t> sleeps;  // every wait asked for, 0 for a spin

private:
    std::uint32_t m_now = 1000;
};
