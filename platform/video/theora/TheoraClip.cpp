// TheoraClip: the clock, the hand-out of due frames, and the decoding jobs of the workers.
#include "platform/video/theora/TheoraClip.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace platform::video {

TheoraClip::TheoraClip(WorkerSync& sync, std::unique_ptr<TheoraDecoder> decoder, std::int64_t frameCount,
                       double duration, FrameFormat format)
    : sync_(sync),
      width_(decoder->GetPictureWidth()),
      height_(decoder->GetPictureHeight()),
      frameRate_(decoder->GetFrameRate()),
      frameCount_(frameCount),
      duration_(duration),
      decoder_(std::move(decoder)),
      format_(format)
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
    RestartLocked(0, 0.0);
}

bool TheoraClip::IsPlaying() const
{
    std::lock_guard<std::mutex> lock(sync_.mutex);
    return playing_;
}

void TheoraClip::SeekToStart()
{
    std::lock_guard<std::mutex> lock(sync_.mutex);
    RestartLocked(0, 0.0);
}

void TheoraClip::Seek(double seconds)
{
    const double time = std::isfinite(seconds) ? std::clamp(seconds, 0.0, duration_) : 0.0;
    // The frame before the one due (when the time is on a frame's end, rounding may go either
    // way); GetFrameDue drops it if it is gone.
    const double last = static_cast<double>(std::max<std::int64_t>(0, frameCount_ - 1));
    const auto frame = static_cast<std::int64_t>(std::clamp(std::floor(time * frameRate_) - 1.0, 0.0, last));
    std::lock_guard<std::mutex> lock(sync_.mutex);
    RestartLocked(frame, time);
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

void TheoraClip::SetPrecachedFrames(int count)
{
    std::lock_guard<std::mutex> lock(sync_.mutex);
    precachedFrames_ = std::clamp(count, 1, kMaxPrecachedFrames);
    sync_.work.notify_all();
}

int TheoraClip::GetPrecachedFrames() const
{
    std::lock_guard<std::mutex> lock(sync_.mutex);
    return precachedFrames_;
}

void TheoraClip::SetFrameFormat(FrameFormat format)
{
    std::lock_guard<std::mutex> lock(sync_.mutex);
    format_ = format;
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

ClipStatistics TheoraClip::GetStatistics() const
{
    std::lock_guard<std::mutex> lock(sync_.mutex);
    return statistics_;
}

// Frames decoded for the old position carry the old generation and are dropped when they arrive.
void TheoraClip::RestartLocked(std::int64_t frame, double time)
{
    ++generation_;
    seekFrame_ = frame;
    for (Entry& entry : queue_)
        Recycle(std::move(entry.frame));
    queue_.clear();
    passEndsQueued_ = 0;
    finished_ = false;
    done_ = false;
    time_ = time;
    shownEnd_ = -1.0;
    lateNoted_ = false;
    WakeWorkerLocked();
}

// One worker is enough, since a clip is decoded by one at a time; the game's thread, which calls
// this for every frame it takes, then seldom wakes a worker that has nothing to do, or gives its
// processor to one.
void TheoraClip::WakeWorkerLocked()
{
    if (WantsWork())
        sync_.work.notify_one();
}

void TheoraClip::Recycle(std::unique_ptr<VideoFrame> frame)
{
    if (frame)
        spare_.push_back(std::move(frame));
}

VideoFrame* TheoraClip::TakeDueLocked(bool& missing)
{
    VideoFrame* frame = PopDueLocked(missing);
    WakeWorkerLocked();
    return frame;
}

VideoFrame* TheoraClip::PopDueLocked(bool& missing)
{
    missing = false;
    if (borrowed_ || done_ || time_ <= shownEnd_)
        return nullptr;
    for (;;) {
        if (queue_.empty()) {
            missing = true;
            return nullptr;
        }
        Entry& front = queue_.front();
        if (!front.frame) {
            const bool continues = front.continues;
            const double passEnd = front.passEnd;
            queue_.pop_front();
            --passEndsQueued_;
            // A pass without frames would wrap the clock forever. Looping switched off after the
            // workers went on into the next pass still ends the clip here.
            if (!looping_ || passEnd <= 0.0) {
                done_ = true;
                playing_ = false;
                return nullptr;
            }
            const double wrapped = std::fmod(std::max(0.0, time_ - passEnd), passEnd);
            if (!continues)
                RestartLocked(0, 0.0);  // looping was switched on after the workers had stopped
            time_ = wrapped;
            shownEnd_ = -1.0;
            continue;
        }
        std::unique_ptr<VideoFrame> frame = std::move(front.frame);
        queue_.pop_front();
        const bool late = frame->endTime < time_;
        // A frame whose time went by is dropped when a later one is waiting; the newest one the
        // workers have made is shown all the same, so that a clip decoded slower than it plays
        // still moves.
        if (late && !queue_.empty()) {
            ++statistics_.dropped;
            Recycle(std::move(frame));
            continue;
        }
        ++statistics_.shown;
        if (late)
            ++statistics_.late;
        // A gap counts once; a late frame ends the count of the gap it fills.
        lateNoted_ = late;
        shownEnd_ = frame->endTime;
        borrowed_ = std::move(frame);
        return borrowed_.get();
    }
}

VideoFrame* TheoraClip::GetFrameDue()
{
    std::lock_guard<std::mutex> lock(sync_.mutex);
    bool missing = false;
    VideoFrame* frame = TakeDueLocked(missing);
    if (missing && !lateNoted_) {
        ++statistics_.late;
        lateNoted_ = true;
    }
    return frame;
}

VideoFrame* TheoraClip::WaitFrameDue(std::chrono::milliseconds limit)
{
    const auto start = std::chrono::steady_clock::now();
    const auto deadline = start + limit;
    std::unique_lock<std::mutex> lock(sync_.mutex);
    bool missing = false;
    VideoFrame* frame = TakeDueLocked(missing);
    while (!frame && missing && sync_.ready.wait_until(lock, deadline) == std::cv_status::no_timeout)
        frame = TakeDueLocked(missing);
    if (!frame && missing)
        frame = TakeDueLocked(missing);
    statistics_.waitedSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return frame;
}

void TheoraClip::ReturnFrame(const VideoFrame* frame)
{
    std::lock_guard<std::mutex> lock(sync_.mutex);
    if (frame && borrowed_.get() == frame)
        Recycle(std::move(borrowed_));
}

bool TheoraClip::WantsWork() const
{
    return !busy_ && !finished_ && static_cast<int>(queue_.size()) < precachedFrames_;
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
    job.seekFrame = seekFrame_;
    job.looping = looping_;
    job.format = format_;
    // Once a pass has ended in the queue, the frames decoded belong to the next pass, whose
    // times start again from 0.
    job.lateBefore = passEndsQueued_ > 0 ? -std::numeric_limits<double>::infinity() : time_;
    return job;
}

void TheoraClip::RunJob(Job& job)
{
    std::string error;
    if (job.generation != decoderGeneration_) {
        decoderGeneration_ = job.generation;
        decoderSeekFrame_ = job.seekFrame;
        skippedInARow_ = 0;
        const bool placed = job.seekFrame > 0 ? decoder_->SeekToFrame(job.seekFrame, error) : decoder_->Restart(error);
        if (!placed)
            return;  // the end, without frames
    }
    std::int64_t index = 0;
    double endTime = 0.0;
    if (decoder_->DecodePacket(index, endTime)) {
        job.produced = true;
        job.frame->index = index;
        job.frame->endTime = endTime;
        // Catching up: a frame already gone by is decoded (the next ones build on it) but not
        // converted; every few are converted all the same, so that the picture still moves when
        // the decoding cannot keep up at all.
        if (index < decoderSeekFrame_)
            return;
        if (endTime >= job.lateBefore || skippedInARow_ >= kMaxSkippedInARow) {
            if (job.format == FrameFormat::YCbCr)
                decoder_->CopyPlanes(*job.frame);
            else
                decoder_->ConvertPicture(*job.frame);
            job.converted = true;
            skippedInARow_ = 0;
        } else {
            ++skippedInARow_;
        }
        return;
    }
    job.passEnd = decoder_->GetLastEndTime();
    job.continues = job.looping && decoder_->Restart(error);
    decoderSeekFrame_ = 0;
}

void TheoraClip::FinishJob(Job& job)
{
    busy_ = false;
    if (job.generation != generation_) {
        Recycle(std::move(job.frame));
        return;
    }
    if (job.produced) {
        if (!job.converted) {
            // The frame before a seek's target only helps to find it.
            if (job.frame->index > seekFrame_ || seekFrame_ == 0)
                ++statistics_.dropped;
            Recycle(std::move(job.frame));
            return;
        }
        Entry entry;
        entry.frame = std::move(job.frame);
        queue_.push_back(std::move(entry));
        return;
    }
    Recycle(std::move(job.frame));
    Entry entry;
    entry.continues = job.continues;
    entry.passEnd = job.passEnd;
    finished_ = !job.continues;
    ++passEndsQueued_;
    queue_.push_back(std::move(entry));
}

} // namespace platform::video
