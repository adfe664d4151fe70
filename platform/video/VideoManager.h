// The video manager: owns every video clip and the pool of worker threads that decode them ahead.
#pragma once

#include "platform/system/ProcessorGate.h"
#include "platform/video/VideoClip.h"

#include <memory>
#include <string>

namespace platform::video {

enum class DataSourceMode
{
    Streaming,  // read from the file as the decoder needs it
    InMemory,   // the whole file read once at opening
};

// OpenClip's error, followed by the system's reason, where the manager has no worker thread and
// the system would start none.
inline constexpr char kNoWorkerRefusal[] = "no thread to decode it";

// Decoded frames wait in a queue per clip; the workers top every queue up as frames are taken,
// one frame of one clip at a time, so that each clip is decoded in order and clips share the
// workers fairly. Every member is called from one thread (the game's), never from a worker.
class VideoManager
{
public:
    static constexpr int kDefaultWorkers = 4;
    static constexpr int kMaxWorkers = 16;

    virtual ~VideoManager() = default;

    // Opens an Ogg Theora file. The name may use "\" and any letter case, as the game's data
    // writes it. The clip belongs to the manager and starts paused at time 0. Null when the file
    // cannot be read or holds no playable Theora stream; `error` then says why. When the clip
    // opens, `error` is empty, or says what of the file will not play (a chained movie that
    // cannot follow the first). The workers decode its frames in `format` from the first. Where
    // the manager has no worker and none can be started, the clip is refused (kNoWorkerRefusal).
    virtual VideoClip* OpenClip(const std::string& path, DataSourceMode mode, std::string& error,
                                FrameFormat format = FrameFormat::Bgra) = 0;
    // Destroys a clip of this manager without waiting for a worker that is decoding it; a worker
    // frees its memory. The pointer and its frames are invalid afterwards.
    virtual void DestroyClip(VideoClip* clip) = 0;
    virtual int GetClipCount() const = 0;

    // 1 to kMaxWorkers; values outside are clamped. Workers beyond the count finish the frame
    // they decode and leave. Where the system makes fewer threads than asked for, fewer workers
    // run, none at the least; GetWorkerCount says how many.
    virtual void SetWorkerCount(int count) = 0;
    virtual int GetWorkerCount() const = 0;

    // Blocks until the workers have nothing left to do: every queue full or at its end, no seek
    // under way. For tests and tools that need a settled state; the game never calls it.
    virtual void WaitUntilIdle() = 0;
};

// A manager with kDefaultWorkers workers running, or one a processor when the process may run on
// fewer (or as many as the system would start); destroying it joins them and destroys its clips.
// The workers pass `gate` before each frame they decode for a clip that has three quarters of its
// precached frames or more; a clip with fewer is decoded at once, and a frame under way goes on.
std::unique_ptr<VideoManager> CreateVideoManager(ProcessorGate& gate = RenderingGate());

} // namespace platform::video
