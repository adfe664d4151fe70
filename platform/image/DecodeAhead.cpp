// Pictures decoded ahead on worker threads, taken by the Decode of the same bytes.
#include "platform/image/DecodeAhead.h"
#include "platform/startup/FastStart.h"
#include "platform/system/StartThread.h"
#include "platform/system/SystemInfo.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <new>
#include <thread>

namespace platform::image {

// One file's bytes and, once decoded (by a worker, or by its taker where no worker had begun it),
// what decoding them gave.
struct SPicture
{
    enum class EState { Waiting, Decoding, Done };

    std::vector<std::uint8_t> bytes;
    EState state = EState::Waiting;
    bool taken = false;
    bool decoded = false;
    Image image;
    std::string error;
};

struct PicturesAhead::Batch
{
    std::vector<SPicture> pictures;
    // Pictures decoded and not taken yet: the workers stop while there are this many, so that a
    // large group held in memory at once is its files' bytes, not its decoded pictures.
    std::size_t waitingToBeTaken = 0;
    bool ending = false;
    // Made to begin after the first frame, which has not been shown yet.
    bool held = false;
    std::vector<std::thread> workers;
};

namespace {

// A few workers, and no more than the processors the process may run on: the pictures of a
// start-up are many and small, and the caller's own thread and the drawing driver's threads want
// the other cores.
constexpr unsigned kMostWorkers = 3;

// The live batches and every picture's state, under one lock. The lock and the condition are never
// destroyed: an exit (a script's os.exit, say) runs the destructors of the program's statics while
// a worker may still wait on them, and destroying a condition a thread waits on blocks for ever.
std::mutex& aheadMutex = *new std::mutex;
std::condition_variable& pictureDone = *new std::condition_variable;
std::vector<std::shared_ptr<PicturesAhead::Batch>> batches;
// Set under the lock, read without it too: telling of the first frame again costs no lock.
std::atomic<bool> firstFrameShown{false};

// How many decoded pictures may wait for their takers.
constexpr std::size_t kMostWaiting = 2 * kMostWorkers;

// Pictures decoded to look at, kept for the Decode that makes them textures; under the lock. Never
// destroyed, as the lock: an exit during a scene's load leaves them to a taker on another thread.
struct SKept
{
    std::vector<std::uint8_t> bytes;
    Image image;
};
std::vector<SKept>& kept = *new std::vector<SKept>;
std::size_t keptPixels = 0;
int keepingScopes = 0;
// A scene's pictures, several times over; past it, the rest are decoded again where they are made.
constexpr std::size_t kMostKeptPixels = std::size_t(32) << 20;

// The next picture no one has begun, in the batch's order; null when the batch is ending or done.
SPicture* NextToDecode(PicturesAhead::Batch& batch, std::unique_lock<std::mutex>& lock)
{
    for (;;)
    {
        if (batch.ending)
            return nullptr;
        const auto waiting = std::find_if(batch.pictures.begin(), batch.pictures.end(), [](const SPicture& picture) {
            return picture.state == SPicture::EState::Waiting;
        });
        if (waiting == batch.pictures.end())
            return nullptr;
        if (batch.waitingToBeTaken < kMostWaiting)
        {
            waiting->state = SPicture::EState::Decoding;
            return &*waiting;
        }
        pictureDone.wait(lock);
    }
}

void Work(PicturesAhead::Batch& batch)
{
    std::unique_lock<std::mutex> lock(aheadMutex);
    while (SPicture* picture = NextToDecode(batch, lock))
    {
        lock.unlock();
        Image image;
        std::string error;
        const bool decoded = DecodeBytes(picture->bytes.data(), picture->bytes.size(), image, error);
        lock.lock();
        picture->decoded = decoded;
        picture->image = std::move(image);
        picture->error = std::move(error);
        picture->state = SPicture::EState::Done;
        if (!picture->taken)
            ++batch.waitingToBeTaken;
        pictureDone.notify_all();
    }
}

// Under the lock: a worker for each picture no one has begun, up to the few. Without a worker the
// pictures left are decoded where they are asked for.
void StartWorkers(PicturesAhead::Batch& batch)
{
    const auto waiting = std::count_if(batch.pictures.begin(), batch.pictures.end(), [](const SPicture& picture) {
        return picture.state == SPicture::EState::Waiting;
    });
    const std::size_t workers =
        std::min<std::size_t>({kMostWorkers, UsableProcessorCount(), static_cast<std::size_t>(waiting)});
    // A thread the system will not make leaves fewer workers, or none.
    while (batch.workers.size() < workers)
    {
        std::thread worker = StartThread([&batch] { Work(batch); });
        if (!worker.joinable())
            return;
        batch.workers.push_back(std::move(worker));
    }
}

const bool listening = startup::ListenForFirstFrame(&PicturesAhead::FirstFrameShown);

} // namespace

PicturesAhead::PicturesAhead(std::vector<std::vector<std::uint8_t>> files, EStart start)
    : batch_(std::make_shared<Batch>())
{
    batch_->pictures.resize(files.size());
    // A worker started is always kept: no allocation stands between its start and its place.
    batch_->workers.reserve(kMostWorkers);
    for (std::size_t i = 0; i < files.size(); ++i)
        batch_->pictures[i].bytes = std::move(files[i]);
    const std::lock_guard<std::mutex> lock(aheadMutex);
    batches.push_back(batch_);
    batch_->held = start == EStart::AfterFirstFrame && !firstFrameShown;
    if (!batch_->held)
        StartWorkers(*batch_);
}

void PicturesAhead::FirstFrameShown()
{
    if (firstFrameShown)
        return;
    const std::lock_guard<std::mutex> lock(aheadMutex);
    firstFrameShown = true;
    for (const std::shared_ptr<Batch>& batch : batches)
        if (batch->held)
        {
            batch->held = false;
            StartWorkers(*batch);
        }
}

PicturesAhead::~PicturesAhead()
{
    std::vector<std::thread> workers;
    {
        const std::lock_guard<std::mutex> lock(aheadMutex);
        batch_->ending = true;
        workers = std::move(batch_->workers);
    }
    pictureDone.notify_all();
    for (std::thread& worker : workers)
        worker.join();
    const std::lock_guard<std::mutex> lock(aheadMutex);
    const auto found = std::find(batches.begin(), batches.end(), batch_);
    if (found != batches.end())
        batches.erase(found);
}

KeptPictures::KeptPictures()
{
    const std::lock_guard<std::mutex> lock(aheadMutex);
    ++keepingScopes;
}

KeptPictures::~KeptPictures()
{
    std::vector<SKept> forgotten;
    const std::lock_guard<std::mutex> lock(aheadMutex);
    if (--keepingScopes > 0)
        return;
    forgotten.swap(kept);
    keptPixels = 0;
}

bool DecodeToKeep(const void* data, size_t size, int& width, int& height, std::string& error)
{
    bool keeping = false;
    {
        const std::lock_guard<std::mutex> lock(aheadMutex);
        keeping = keepingScopes > 0;
    }
    Image image;
    const bool decoded = keeping ? Decode(data, size, image, error) : DecodeBytes(data, size, image, error);
    width = image.width;
    height = image.height;
    if (!decoded || !keeping)
        return decoded;
    try
    {
        const auto* bytes = static_cast<const std::uint8_t*>(data);
        SKept picture{std::vector<std::uint8_t>(bytes, bytes + size), std::move(image)};
        const std::size_t pixels = picture.image.pixels.size();
        const std::lock_guard<std::mutex> lock(aheadMutex);
        if (keepingScopes > 0 && keptPixels + pixels <= kMostKeptPixels)
        {
            kept.push_back(std::move(picture));
            keptPixels += pixels;
        }
    }
    catch (const std::bad_alloc&)
    {
        // Keeping only saves time: without the memory for it, the picture is decoded again.
    }
    return true;
}

bool TakeDecodedAhead(const void* data, size_t size, Image& image, std::string& error, bool& decoded)
{
    std::unique_lock<std::mutex> lock(aheadMutex);
    for (auto picture = kept.begin(); picture != kept.end(); ++picture)
        if (picture->bytes.size() == size && std::memcmp(picture->bytes.data(), data, size) == 0)
        {
            keptPixels -= picture->image.pixels.size();
            image = std::move(picture->image);
            kept.erase(picture);
            decoded = true;
            return true;
        }
    for (const std::shared_ptr<PicturesAhead::Batch>& batch : batches)
        for (SPicture& picture : batch->pictures)
        {
            if (picture.taken || picture.bytes.size() != size || std::memcmp(picture.bytes.data(), data, size) != 0)
                continue;
            // A picture done before it is taken is counted as waiting for its taker.
            const bool counted = picture.state == SPicture::EState::Done;
            picture.taken = true;
            if (picture.state == SPicture::EState::Waiting)
            {
                // No worker has begun it (they may be waiting for takers): decoded here, at once.
                picture.state = SPicture::EState::Decoding;
                lock.unlock();
                decoded = DecodeBytes(data, size, image, error);
                return true;
            }
            // Its batch stays while this waits: the batch's owner waits for the workers first.
            const std::shared_ptr<PicturesAhead::Batch> keep = batch;
            pictureDone.wait(lock, [&picture] { return picture.state == SPicture::EState::Done; });
            decoded = picture.decoded;
            image = std::move(picture.image);
            error = std::move(picture.error);
            if (counted)
            {
                --batch->waitingToBeTaken;
                pictureDone.notify_all();
            }
            return true;
        }
    return false;
}

} // namespace platform::image
