// The millisecond clock behind the engine's timer values, frame pacing and
// seeding, with a hand-stepped clock for tests.
#pragma once

#include <cstdint>

namespace platform {

class Clock
{
public:
    virtual ~Clock() = default;

    // Milliseconds since an arbitrary start. The count wraps around after 49
    // days, so callers only ever take differences (unsigned).
    virtual std::uint32_t Milliseconds() = 0;

    // Waits about `ms` milliseconds; 0 gives the processor away for a fraction of a millisecond.
    virtual void Sleep(std::uint32_t ms) = 0;
};

// The process's monotonic clock; it never goes back when the wall clock is set.
Clock& MonotonicClock();

// A clock that moves only when told to: tests step frames, timers and
// pacing through it instead of waiting.
class ManualClock : public Clock
{
public:
    explicit ManualClock(std::uint32_t start = 0) : m_now(start) {}

    std::uint32_t Milliseconds() override { return m_now; }
    void Sleep(std::uint32_t ms) override { m_now += ms; }
    void Advance(std::uint32_t ms) { m_now += ms; }

private:
    std::uint32_t m_now;
};

} // namespace platform
