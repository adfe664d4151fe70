// The monotonic clock on the C++ steady clock.
#include "platform/clock/Clock.h"

#include <chrono>
#include <thread>

namespace platform {
namespace {

class SteadyClock : public Clock
{
public:
    std::uint32_t Milliseconds() override
    {
        auto elapsed = std::chrono::steady_clock::now().time_since_epoch();
        // Truncating to 32 bits gives the wrapping millisecond count callers expect.
        return static_cast<std::uint32_t>(
            std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
    }

    void Sleep(std::uint32_t ms) override
    {
        // The frame loop waits out the last milliseconds before a frame in waits of 0; returning
        // at once, they would keep a processor spinning that the renderer's and the decoders'
        // threads could use. A tenth of a millisecond is well inside the clock's resolution.
        if (ms == 0)
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    }
};

} // namespace

Clock& MonotonicClock()
{
    static SteadyClock clock;
    return clock;
}

} // namespace platform
