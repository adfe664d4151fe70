// Scheduling priority of the calling thread.
#pragma once

namespace platform {

enum class ThreadPriority
{
    Background,    // runs only when the machine has time to spare
    TimeCritical,  // ahead of the other threads of ordinary programs
};

// Applies to the calling thread only. False when the system refuses (raising a
// priority usually needs a privilege); the thread then keeps its priority.
bool SetCurrentThreadPriority(ThreadPriority priority);

} // namespace platform
