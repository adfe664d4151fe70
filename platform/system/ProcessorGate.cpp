// The processor gate: a count of closings and a signal when it drops to zero.
#include "platform/system/ProcessorGate.h"

namespace platform {

void ProcessorGate::Close()
{
    std::lock_guard<std::mutex> lock(mutex_);
    ++closings_;
}

void ProcessorGate::Open()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (closings_ == 0 || --closings_ > 0)
            return;
    }
    opened_.notify_all();
}

bool ProcessorGate::IsOpen() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return closings_ == 0;
}

void ProcessorGate::Pass()
{
    std::unique_lock<std::mutex> lock(mutex_);
    opened_.wait_for(lock, longestHold_, [this] { return closings_ == 0; });
}

ProcessorGate& RenderingGate()
{
    // A frame takes a few milliseconds of its 16.7 ms period at 60 frames a second, one with new
    // pictures to draw up to about three times that: holding for a whole period waits out every
    // frame that keeps the pace. Decoding that falls behind is not held at all.
    static ProcessorGate gate(std::chrono::milliseconds(16));
    return gate;
}

} // namespace platform
