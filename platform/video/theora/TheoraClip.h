// A clip over a Theora decoder: the queue of decoded frames, the clock, and the jobs the worker runs.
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
    // One decoding step, prepared and finished under the lock and run without it.
    struct Job
    {
        std::unique_ptr<VideoFrame> frame;
        unsigned generation = 0;
        bool looping = false;
        bool produced = false;
        // At the end: whether the decoder already went back to the first frame, and the end time
        // of the pass that ended.
        bool continues = false;
        double passEnd = 0.0;
    };

    // `decoder` is restarted and measured; the worker decodes ahead from its first frame.
    TheoraClip(WorkerSync& sync, std::unique_ptr<TheoraDecoder> decoder, std::int64_t frameCount, double duration);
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
    void SetLooping(bool looping) override;
    bool IsLooping() const override;
    bool IsDone() const override;
    void Advance(double seconds) override;
    double GetTime() const override;
    const VideoFrame* GetFrameDue() override;
    void ReturnFrame(const VideoFrame* frame) override;

    // The worker's side: RunJob without the lock, the others with it held.
    bool WantsWork() const;
    bool IsBusy() const { return busy_; }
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

    static constexpr std::size_t kQueueLength = 4;

    void RestartLocked();
    void Recycle(std::unique_ptr<VideoFrame> frame);

    WorkerSync& sync_;
    const int width_;
    const int height_;
    const double frameRate_;
    const std::int64_t frameCount_;
    const double duration_;

    // The worker's alone.
    std::unique_ptr<TheoraDecoder> decoder_;
    unsigned decoderGeneration_ = 0;

    // Guarded by sync_.mutex.
    std::deque<Entry> queue_;
    std::vector<std::unique_ptr<VideoFrame>> spare_;
    std::unique_ptr<VideoFrame> borrowed_;
    unsigned generation_ = 0;
    bool busy_ = false;
    bool finished_ = false;  // the worker queued the end of the last pass
    bool looping_ = false;
    bool playing_ = false;
    bool done_ = false;
    double time_ = 0.0;
    double shownEnd_ = -1.0;  // the end time of the frame handed out last
};

} // namespace platform::video
