// The video manager over Theora clips: opening them, and the pool of workers that keeps their
// queues full.
#include "platform/files/Files.h"
#include "platform/system/StartThread.h"
#include "platform/system/SystemInfo.h"
#include "platform/video/VideoManager.h"
#include "platform/video/theora/TheoraClip.h"
#include "platform/video/theora/WorkerSync.h"

#include <algorithm>

namespace platform::video {

namespace {

class TheoraVideoManager : public VideoManager
{
public:
    explicit TheoraVideoManager(ProcessorGate& gate) : gate_(gate)
    {
        // A worker started is always kept: no allocation stands between its start and its place.
        workers_.reserve(kMaxWorkers);
        SetWorkerCount(std::min<int>(kDefaultWorkers, static_cast<int>(UsableProcessorCount())));
    }

    ~TheoraVideoManager() override
    {
        {
            std::lock_guard<std::mutex> lock(sync_.mutex);
            for (auto& worker : workers_)
                worker->stop = true;
        }
        sync_.work.notify_all();
        for (auto& worker : workers_)
            worker->thread.join();
        for (auto& worker : retired_)
            worker->thread.join();
    }

    VideoClip* OpenClip(const std::string& path, DataSourceMode mode, std::string& error, FrameFormat format) override
    {
        auto source = OpenDataSource(ResolvePath(path), mode);
        if (!source) {
            error = "cannot open the file";
            return nullptr;
        }
        // Without a worker nothing would decode the clip's frames. The system may have a thread
        // for one again since the last try.
        if (GetWorkerCount() == 0)
            SetWorkerCount(wanted_);
        if (GetWorkerCount() == 0) {
            error = std::string(kNoWorkerRefusal) + " (" + noThreadReason_ + ")";
            return nullptr;
        }
        auto decoder = std::make_unique<TheoraDecoder>(std::move(source));
        std::int64_t frameCount = 0;
        double duration = 0.0;
        // Measuring starts the clip and leaves it at its start.
        if (!decoder->Measure(frameCount, duration, error))
            return nullptr;
        error = decoder->GetNotice();
        auto clip = std::make_unique<TheoraClip>(sync_, std::move(decoder), frameCount, duration, format);
        TheoraClip* opened = clip.get();
        {
            std::lock_guard<std::mutex> lock(sync_.mutex);
            clips_.push_back(std::move(clip));
        }
        sync_.work.notify_all();
        return opened;
    }

    // The clip is only set aside: a worker frees it and its frames, so that the game's thread never
    // pays for that. A clip that a worker is decoding waits until its frame is done.
    void DestroyClip(VideoClip* clip) override
    {
        std::lock_guard<std::mutex> lock(sync_.mutex);
        auto found =
            std::find_if(clips_.begin(), clips_.end(), [clip](const auto& owned) { return owned.get() == clip; });
        if (found == clips_.end())
            return;
        if ((*found)->IsBusy()) {
            doomed_.push_back(std::move(*found));
        } else {
            discarded_.push_back(std::move(*found));
            sync_.work.notify_one();
        }
        clips_.erase(found);
    }

    int GetClipCount() const override
    {
        std::lock_guard<std::mutex> lock(sync_.mutex);
        return static_cast<int>(clips_.size());
    }

    void SetWorkerCount(int count) override
    {
        count = std::clamp(count, 1, kMaxWorkers);
        wanted_ = count;
        std::vector<std::unique_ptr<Worker>> finished;
        {
            std::lock_guard<std::mutex> lock(sync_.mutex);
            // Workers that have left are joined at once; the others are asked to leave and joined
            // later, so that this never waits for a frame being decoded.
            auto gone = std::stable_partition(retired_.begin(), retired_.end(),
                                              [](const auto& worker) { return !worker->exited; });
            finished.insert(finished.end(), std::make_move_iterator(gone), std::make_move_iterator(retired_.end()));
            retired_.erase(gone, retired_.end());
            while (static_cast<int>(workers_.size()) > count) {
                workers_.back()->stop = true;
                retired_.push_back(std::move(workers_.back()));
                workers_.pop_back();
            }
            // A thread the system will not make leaves fewer workers.
            while (static_cast<int>(workers_.size()) < count) {
                auto worker = std::make_unique<Worker>();
                Worker* self = worker.get();
                worker->thread = StartThread([this, self] { Work(*self); }, &noThreadReason_);
                if (!worker->thread.joinable())
                    break;
                workers_.push_back(std::move(worker));
            }
        }
        sync_.work.notify_all();
        for (auto& worker : finished)
            worker->thread.join();
    }

    int GetWorkerCount() const override
    {
        std::lock_guard<std::mutex> lock(sync_.mutex);
        return static_cast<int>(workers_.size());
    }

    void WaitUntilIdle() override
    {
        std::unique_lock<std::mutex> lock(sync_.mutex);
        sync_.ready.wait(lock, [this] {
            if (!doomed_.empty() || !discarded_.empty())
                return false;
            return std::none_of(clips_.begin(), clips_.end(),
                                [](const auto& clip) { return clip->IsBusy() || clip->WantsWork(); });
        });
    }

private:
    struct Worker
    {
        std::thread thread;
        bool stop = false;    // guarded by sync_.mutex
        bool exited = false;  // guarded by sync_.mutex
    };

    // Clips take turns, one frame each, so a long decode of one does not starve the others.
    // `lowOnly` looks only at clips running low: those are decoded at once, gate or not (a start,
    // a seek, a caller waiting for a frame, or workers falling behind on a busy machine, where the
    // gate's holds would add up to frames dropped). The gate holds only the last quarter of the
    // decoding ahead, so that the frames in the queue still cover a stall of the machine.
    TheoraClip* NextJob(bool lowOnly)
    {
        for (std::size_t k = 0; k < clips_.size(); ++k) {
            TheoraClip* clip = clips_[(next_ + k) % clips_.size()].get();
            if (clip->WantsWork() && (!lowOnly || clip->IsRunningLow())) {
                next_ = (next_ + k + 1) % clips_.size();
                return clip;
            }
        }
        return nullptr;
    }

    void Work(Worker& self)
    {
        std::unique_lock<std::mutex> lock(sync_.mutex);
        // Whether this worker passed the gate since it last began a job or slept. The job is
        // chosen after the gate, so that it follows a seek or a destruction asked for meanwhile.
        bool passed = false;
        while (!self.stop) {
            if (!discarded_.empty()) {
                std::unique_ptr<TheoraClip> discarded = std::move(discarded_.back());
                discarded_.pop_back();
                lock.unlock();
                discarded.reset();
                lock.lock();
                sync_.ready.notify_all();
                continue;
            }
            TheoraClip* clip = NextJob(true);
            if (!clip) {
                if (std::none_of(clips_.begin(), clips_.end(), [](const auto& owned) { return owned->WantsWork(); })) {
                    passed = false;
                    sync_.work.wait(lock);
                    continue;
                }
                if (!passed) {
                    lock.unlock();
                    gate_.Pass();
                    lock.lock();
                    passed = true;
                    continue;
                }
                clip = NextJob(false);
            }
            passed = false;
            TheoraClip::Job job = clip->BeginJob();
            lock.unlock();
            clip->RunJob(job);
            lock.lock();
            clip->FinishJob(job);
            // This worker may go on with another clip; the frame it left room for is another's.
            if (clip->WantsWork())
                sync_.work.notify_one();
            auto doomed = std::find_if(doomed_.begin(), doomed_.end(),
                                       [clip](const auto& owned) { return owned.get() == clip; });
            if (doomed != doomed_.end()) {
                // Freed by the next turn of the loop, outside the lock.
                discarded_.push_back(std::move(*doomed));
                doomed_.erase(doomed);
            }
            sync_.ready.notify_all();
        }
        self.exited = true;
        // The others slept past the clip this one last decoded, while it was busy.
        sync_.work.notify_all();
    }

    ProcessorGate& gate_;
    mutable WorkerSync sync_;
    std::vector<std::unique_ptr<TheoraClip>> clips_;
    // Destroyed while a worker decoded them; that worker moves them to discarded_.
    std::vector<std::unique_ptr<TheoraClip>> doomed_;
    // Destroyed by the game; the next worker that looks for work frees them.
    std::vector<std::unique_ptr<TheoraClip>> discarded_;
    std::size_t next_ = 0;
    int wanted_ = 0;
    // Why the last worker that could not be started was not.
    std::string noThreadReason_;
    std::vector<std::unique_ptr<Worker>> workers_;
    // Asked to stop; joined once they have left, or by the destructor.
    std::vector<std::unique_ptr<Worker>> retired_;
};

} // namespace

std::unique_ptr<VideoManager> CreateVideoManager(ProcessorGate& gate)
{
    return std::make_unique<TheoraVideoManager>(gate);
}

} // namespace platform::video
