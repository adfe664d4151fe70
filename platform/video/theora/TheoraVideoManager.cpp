// The video manager over Theora clips: opening them, and the worker that keeps their queues full.
#include "platform/files/Files.h"
#include "platform/video/VideoManager.h"
#include "platform/video/theora/TheoraClip.h"
#include "platform/video/theora/WorkerSync.h"

#include <algorithm>
#include <thread>

namespace platform::video {

namespace {

class TheoraVideoManager : public VideoManager
{
public:
    TheoraVideoManager() : worker_([this] { Work(); }) {}

    ~TheoraVideoManager() override
    {
        {
            std::lock_guard<std::mutex> lock(sync_.mutex);
            quit_ = true;
        }
        sync_.work.notify_all();
        worker_.join();
    }

    VideoClip* OpenClip(const std::string& path, DataSourceMode mode, std::string& error) override
    {
        auto source = OpenDataSource(ResolvePath(path), mode);
        if (!source) {
            error = "cannot open the file";
            return nullptr;
        }
        auto decoder = std::make_unique<TheoraDecoder>(std::move(source));
        std::int64_t frameCount = 0;
        double duration = 0.0;
        if (!decoder->Restart(error) || !decoder->Measure(frameCount, duration, error))
            return nullptr;
        auto clip = std::make_unique<TheoraClip>(sync_, std::move(decoder), frameCount, duration);
        TheoraClip* opened = clip.get();
        {
            std::lock_guard<std::mutex> lock(sync_.mutex);
            clips_.push_back(std::move(clip));
        }
        sync_.work.notify_all();
        return opened;
    }

    void DestroyClip(VideoClip* clip) override
    {
        std::unique_lock<std::mutex> lock(sync_.mutex);
        auto found = std::find_if(clips_.begin(), clips_.end(), [clip](const auto& owned) { return owned.get() == clip; });
        if (found == clips_.end())
            return;
        sync_.ready.wait(lock, [&] { return !(*found)->IsBusy(); });
        clips_.erase(found);
    }

    int GetClipCount() const override
    {
        std::lock_guard<std::mutex> lock(sync_.mutex);
        return static_cast<int>(clips_.size());
    }

private:
    // Clips take turns, one frame each, so a long decode of one does not starve the others.
    TheoraClip* NextJob()
    {
        for (std::size_t k = 0; k < clips_.size(); ++k) {
            TheoraClip* clip = clips_[(next_ + k) % clips_.size()].get();
            if (clip->WantsWork()) {
                next_ = (next_ + k + 1) % clips_.size();
                return clip;
            }
        }
        return nullptr;
    }

    void Work()
    {
        std::unique_lock<std::mutex> lock(sync_.mutex);
        while (!quit_) {
            TheoraClip* clip = NextJob();
            if (!clip) {
                sync_.work.wait(lock);
                continue;
            }
            TheoraClip::Job job = clip->BeginJob();
            lock.unlock();
            clip->RunJob(job);
            lock.lock();
            clip->FinishJob(job);
            sync_.ready.notify_all();
        }
    }

    mutable WorkerSync sync_;
    std::vector<std::unique_ptr<TheoraClip>> clips_;
    std::size_t next_ = 0;
    bool quit_ = false;
    std::thread worker_;
};

} // namespace

std::unique_ptr<VideoManager> CreateVideoManager()
{
    return std::make_unique<TheoraVideoManager>();
}

} // namespace platform::video
