// The lock and signals that a video manager's worker shares with the manager's clips.
#pragma once

#include <condition_variable>
#include <mutex>

namespace platform::video {

// One mutex guards every clip's queue and transport state; decoding itself runs outside it.
struct WorkerSync
{
    std::mutex mutex;
    // A clip may want decoding (a frame was taken, a seek asked for, the manager is closing).
    std::condition_variable work;
    // The worker finished a job: a frame or the end arrived, or a clip is no longer busy.
    std::condition_variable ready;
};

} // namespace platform::video
