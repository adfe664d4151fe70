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
