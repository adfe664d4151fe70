// A clip over a Theora decoder: the queue of decoded frames, the clock, and the jobs the workers run.
#pragma once

#include "platform/video/VideoClip.h"
#include "platform/video/theora/TheoraDecoder.h"
#include "platform/video/theora/WorkerSync.h"

#include <deque>
#include <memory>
#include <vector>

namespace platform::video {

class TheoraClip : public VideoClip
{
public:
    // One decoding step of one frame, prepared and finished under the lock and run without it.
    struct Job
    {
        std::unique_ptr<VideoFrame> frame;
        unsigned generation = 0;
        std::int64_t seekFrame = 0;  // where the decoder goes first when the generation is new
        bool looping = false;
        FrameFormat format = FrameFormat::Bgra;
        // Frames that stop being due before this time are late: they are not converted.
        double lateBefore = 0.0;
        bool produced = false;
        bool converted = false;
        // At the end: whether the decoder already went back to the first frame, and the end time
        // of the pass that ended.
        bool continues = false;
        double passEnd = 0.0;
    };

    static constexpr int kDefaultPrecachedFrames = 8;
    static constexpr int kMaxPrecachedFrames = 32;
    static constexpr int kMaxSkippedInARow = 3;

    // `decoder` is restarted and measured; the workers decode ahead from its first frame.
    TheoraClip(WorkerSync& sync, std::unique_ptr<TheoraDecoder> decoder, std::int64_t frameCount, double duration,
               FrameFormat format);
    ~TheoraClip() override;

    int GetWidth() const override { return width_; }
    int GetHeight() const override { return height_; }
    double GetFrameRate() const override { return frameRate_; }
    std::int64_t GetFrameCount() const override { return frameCount_; }
    double GetDuration() const override { return duration_; }

    void Play() override;
    void Pause() override;
    void Stop() override;
    bool IsPlaying() const override;
    void SeekToStart() override;
    void Seek(double seconds) override;
    void SetLooping(bool looping) override;
    bool IsLooping() const override;
    bool IsDone() const override;
    void SetPrecachedFrames(int count) override;
    int GetPrecachedFrames() const override;
    void SetFrameFormat(FrameFormat format) override;
    void Advance(double seconds) override;
    double GetTime() const override;
    VideoFrame* GetFrameDue() override;
    VideoFrame* WaitFrameDue(std::chrono::milliseconds limit) override;
    void ReturnFrame(const VideoFrame* frame) override;
    ClipStatistics GetStatistics() const override;

    // The workers' side: RunJob without the lock, the others with it held.
    bool WantsWork() const;
    bool IsBusy() const { return busy_; }
    // Less than three quarters of the frames it keeps decoded ahead wait in the queue.
    bool IsRunningLow() const { return static_cast<int>(queue_.size()) * 4 < precachedFrames_ * 3; }
    Job BeginJob();
    void RunJob(Job& job);
    void FinishJob(Job& job);

private:
    struct Entry
    {
        std::unique_ptr<VideoFrame> frame;  // null for the end of a pass
        bool continues = false;
        double passEnd = 0.0;
    };

    // Goes to frame `frame` (0: the start) at clock time `time`.
    void RestartLocked(std::int64_t frame, double time);
    // The frame due now, or null; `missing` tells whether one is due and not decoded yet. Wakes a
    // worker when the clip has room for more frames.
    VideoFrame* TakeDueLocked(bool& missing);
    VideoFrame* PopDueLocked(bool& missing);
    // Wakes a worker when the clip wants one.
    void WakeWorkerLocked();
    void Recycle(std::unique_ptr<VideoFrame> frame);

    WorkerSync& sync_;
    const int width_;
    const int height_;
    const double frameRate_;
    const std::int64_t frameCount_;
    const double duration_;

    // The decoding worker's alone (one worker at a time: see busy_).
    std::unique_ptr<TheoraDecoder> decoder_;
    unsigned decoderGeneration_ = 0;
    std::int64_t decoderSeekFrame_ = 0;
    int skippedInARow_ = 0;  // late frames not converted since the last one converted

    // Guarded by sync_.mutex.
    std::deque<Entry> queue_;
    int passEndsQueued_ = 0;
    std::vector<std::unique_ptr<VideoFrame>> spare_;
    std::unique_ptr<VideoFrame> borrowed_;
    unsigned generation_ = 0;
    std::int64_t seekFrame_ = 0;
    int precachedFrames_ = kDefaultPrecachedFrames;
    FrameFormat format_;
    bool busy_ = false;
    bool finished_ = false;  // a worker queued the end of the last pass
    bool looping_ = false;
    bool playing_ = false;
    bool done_ = false;
    double time_ = 0.0;
    double shownEnd_ = -1.0;  // the end time of the frame handed out last
    bool lateNoted_ = false;  // the frame due now was already counted late
    ClipStatistics statistics_;
};

} // namespace platform::video
