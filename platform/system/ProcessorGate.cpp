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
    // A frame's drawing takes a few milliseconds of the 16.7 ms period at 60 frames a second.
    static ProcessorGate gate(std::chrono::milliseconds(8));
    return gate;
}

} // namespace platform
