// TheoraClip: the clock, the hand-out of due frames, and the decoding jobs of the worker.
#include "platform/video/theora/TheoraClip.h"

#include <algorithm>

namespace platform::video {

TheoraClip::TheoraClip(WorkerSync& sync, std::unique_ptr<TheoraDecoder> decoder, std::int64_t frameCount,
                       double duration)
    : sync_(sync),
      width_(decoder->GetPictureWidth()),
      height_(decoder->GetPictureHeight()),
      frameRate_(decoder->GetFrameRate()),
      frameCount_(frameCount),
      duration_(duration),
      decoder_(std::move(decoder))
{
}

TheoraClip::~TheoraClip() = default;

void TheoraClip::Play()
{
    std::lock_guard<std::mutex> lock(sync_.mutex);
    playing_ = true;
}

void TheoraClip::Pause()
{
    std::lock_guard<std::mutex> lock(sync_.mutex);
    playing_ = false;
}

void TheoraClip::Stop()
{
    std::lock_guard<std::mutex> lock(sync_.mutex);
    playing_ = false;
    RestartLocked();
}

bool TheoraClip::IsPlaying() const
{
    std::lock_guard<std::mutex> lock(sync_.mutex);
    return playing_;
}

void TheoraClip::SeekToStart()
{
    std::lock_guard<std::mutex> lock(sync_.mutex);
    RestartLocked();
}

void TheoraClip::SetLooping(bool looping)
{
    std::lock_guard<std::mutex> lock(sync_.mutex);
    looping_ = looping;
}

bool TheoraClip::IsLooping() const
{
    std::lock_guard<std::mutex> lock(sync_.mutex);
    return looping_;
}

bool TheoraClip::IsDone() const
{
    std::lock_guard<std::mutex> lock(sync_.mutex);
    return done_;
}

void TheoraClip::Advance(double seconds)
{
    std::lock_guard<std::mutex> lock(sync_.mutex);
    if (playing_ && seconds > 0.0)
        time_ += seconds;
}

double TheoraClip::GetTime() const
{
    std::lock_guard<std::mutex> lock(sync_.mutex);
    return time_;
}

// Frames decoded before the seek carry the old generation and are dropped when they arrive.
void TheoraClip::RestartLocked()
{
    ++generation_;
    for (Entry& entry : queue_)
        Recycle(std::move(entry.frame));
    queue_.clear();
    finished_ = false;
    done_ = false;
    time_ = 0.0;
    shownEnd_ = -1.0;
    sync_.work.notify_all();
}

void TheoraClip::Recycle(std::unique_ptr<VideoFrame> frame)
{
    if (frame)
        spare_.push_back(std::move(frame));
}

const VideoFrame* TheoraClip::GetFrameDue()
{
    std::unique_lock<std::mutex> lock(sync_.mutex);
    if (borrowed_ || done_ || time_ <= shownEnd_)
        return nullptr;
    for (;;) {
        if (queue_.empty()) {
            sync_.work.notify_all();
            sync_.ready.wait(lock);
            continue;
        }
        Entry& front = queue_.front();
        if (!front.frame) {
            const bool continues = front.continues;
            const double passEnd = front.passEnd;
            queue_.pop_front();
            // A pass without frames would wrap the clock forever.
            if ((!continues && !looping_) || passEnd <= 0.0) {
                done_ = true;
                playing_ = false;
                return nullptr;
            }
            const double wrapped = std::max(0.0, time_ - passEnd);
            if (!continues)
                RestartLocked();  // looping was switched on after the worker had stopped
            time_ = wrapped;
            shownEnd_ = -1.0;
            continue;
        }
        std::unique_ptr<VideoFrame> frame = std::move(front.frame);
        queue_.pop_front();
        sync_.work.notify_all();
        if (frame->endTime < time_) {
            Recycle(std::move(frame));
            continue;
        }
        shownEnd_ = frame->endTime;
        borrowed_ = std::move(frame);
        return borrowed_.get();
    }
}

void TheoraClip::ReturnFrame(const VideoFrame* frame)
{
    std::lock_guard<std::mutex> lock(sync_.mutex);
    if (frame && borrowed_.get() == frame)
        Recycle(std::move(borrowed_));
}

bool TheoraClip::WantsWork() const
{
    return !busy_ && !finished_ && queue_.size() < kQueueLength;
}

TheoraClip::Job TheoraClip::BeginJob()
{
    busy_ = true;
    Job job;
    if (spare_.empty()) {
        job.frame = std::make_unique<VideoFrame>();
    } else {
        job.frame = std::move(spare_.back());
        spare_.pop_back();
    }
    job.generation = generation_;
    job.looping = looping_;
    return job;
}

void TheoraClip::RunJob(Job& job)
{
    std::string error;
    if (job.generation != decoderGeneration_) {
        decoderGeneration_ = job.generation;
        if (!decoder_->Restart(error))
            return;  // the end, without frames
    }
    if (decoder_->DecodeNext(*job.frame)) {
        job.produced = true;
        return;
    }
    job.passEnd = decoder_->GetLastEndTime();
    job.continues = job.looping && decoder_->Restart(error);
}

void TheoraClip::FinishJob(Job& job)
{
    busy_ = false;
    if (job.generation != generation_) {
        Recycle(std::move(job.frame));
        return;
    }
    Entry entry;
    if (job.produced) {
        entry.frame = std::move(job.frame);
    } else {
        Recycle(std::move(job.frame));
        entry.continues = job.continues;
        entry.passEnd = job.passEnd;
        finished_ = !job.continues;
    }
    queue_.push_back(std::move(entry));
}

} // namespace platform::video
