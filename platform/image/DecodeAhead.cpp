// Pictures decoded ahead on worker threads, taken by the Decode of the same bytes.
#include "platform/image/DecodeAhead.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <system_error>
#include <thread>

namespace platform::image {

// One file's bytes and, once its worker is through, what decoding them gave.
struct SPicture
{
    std::vector<std::uint8_t> bytes;
    bool done = false;
    bool taken = false;
    bool decoded = false;
    Image image;
    std::string error;
};

struct PicturesAhead::Batch
{
    std::vector<SPicture> pictures;
    std::atomic<std::size_t> next{0};
    std::vector<std::thread> workers;
};

namespace {

// A few workers: the pictures of a start-up are many and small, and the caller's own thread and
// the drawing driver's threads want the other cores.
constexpr unsigned kMostWorkers = 3;

// The live batches and every picture's state, under one lock.
std::mutex aheadMutex;
std::condition_variable pictureDone;
std::vector<std::shared_ptr<PicturesAhead::Batch>> batches;

void Work(PicturesAhead::Batch& batch)
{
    for (std::size_t index; (index = batch.next++) < batch.pictures.size();)
    {
        SPicture& picture = batch.pictures[index];
        Image image;
        std::string error;
        const bool decoded = DecodeBytes(picture.bytes.data(), picture.bytes.size(), image, error);
        {
            const std::lock_guard<std::mutex> lock(aheadMutex);
            picture.decoded = decoded;
            picture.image = std::move(image);
            picture.error = std::move(error);
            picture.done = true;
        }
        pictureDone.notify_all();
    }
}

} // namespace

PicturesAhead::PicturesAhead(std::vector<std::vector<std::uint8_t>> files) : batch_(std::make_shared<Batch>())
{
    batch_->pictures.resize(files.size());
    for (std::size_t i = 0; i < files.size(); ++i)
        batch_->pictures[i].bytes = std::move(files[i]);
    {
        const std::lock_guard<std::mutex> lock(aheadMutex);
        batches.push_back(batch_);
    }
    const std::size_t workers = std::min<std::size_t>(kMostWorkers, batch_->pictures.size());
    try
    {
        for (std::size_t i = 0; i < workers; ++i)
            batch_->workers.emplace_back(Work, std::ref(*batch_));
    }
    catch (const std::system_error&)
    {
        // Without a worker the pictures left are decoded where they are asked for.
        if (batch_->workers.empty())
        {
            const std::lock_guard<std::mutex> lock(aheadMutex);
            batches.erase(std::find(batches.begin(), batches.end(), batch_));
        }
    }
}

PicturesAhead::~PicturesAhead()
{
    for (std::thread& worker : batch_->workers)
        worker.join();
    const std::lock_guard<std::mutex> lock(aheadMutex);
    const auto found = std::find(batches.begin(), batches.end(), batch_);
    if (found != batches.end())
        batches.erase(found);
}

bool TakeDecodedAhead(const void* data, size_t size, Image& image, std::string& error, bool& decoded)
{
    std::unique_lock<std::mutex> lock(aheadMutex);
    for (const std::shared_ptr<PicturesAhead::Batch>& batch : batches)
        for (SPicture& picture : batch->pictures)
        {
            if (picture.taken || picture.bytes.size() != size || std::memcmp(picture.bytes.data(), data, size) != 0)
                continue;
            // Its batch stays while this waits: the batch's owner waits for the workers first.
            const std::shared_ptr<PicturesAhead::Batch> keep = batch;
            picture.taken = true;
            pictureDone.wait(lock, [&picture] { return picture.done; });
            decoded = picture.decoded;
            image = std::move(picture.image);
            error = std::move(picture.error);
            return true;
        }
    return false;
}

} // namespace platform::image
