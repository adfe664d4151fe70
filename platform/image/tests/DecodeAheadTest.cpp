// Pictures decoded ahead on worker threads and taken by the Decode of the same bytes.
#include "platform/image/DecodeAhead.h"
#include "platform/startup/FastStart.h"
#include "platform/system/StartThread.h"
#include "platform/system/SystemInfo.h"
#include "platform/image/tests/ImageFixtures.h"

#include <algorithm>
#include <dirent.h>
#include <thread>

#include <gtest/gtest.h>

using namespace platform::image;

namespace {

struct SOutcome
{
    bool taken = false;
    bool decoded = false;
    Image image;
    std::string error;
};

SOutcome Take(const fixtures::Bytes& bytes)
{
    SOutcome outcome;
    outcome.taken = TakeDecodedAhead(bytes.data(), bytes.size(), outcome.image, outcome.error, outcome.decoded);
    return outcome;
}

// A picture of its own for each index, so that no two files of a batch have the same bytes.
fixtures::Bytes NumberedPng(int number)
{
    std::vector<uint32_t> pixels = fixtures::SamplePixels();
    pixels[0] = 0xFF000000u | static_cast<uint32_t>(number);
    return fixtures::MakePng(pixels, 3, 2);
}

// The threads of this process.
int ThreadCount()
{
    int count = 0;
    if (DIR* tasks = opendir("/proc/self/task"))
    {
        while (const dirent* entry = readdir(tasks))
            count += entry->d_name[0] != '.';
        closedir(tasks);
    }
    return count;
}

std::vector<fixtures::Bytes> NumberedPngs(int count)
{
    std::vector<fixtures::Bytes> files;
    for (int i = 0; i < count; ++i)
        files.push_back(NumberedPng(i));
    return files;
}

} // namespace

// What is taken is what decoding the bytes here gives: the picture, or the failure with its reason.
TEST(platform_PicturesAhead, GiveWhatDecodingHereGives)
{
    const fixtures::Bytes picture = NumberedPng(1);
    const fixtures::Bytes garbage = {'B', 'M', 1, 2, 3};
    const fixtures::Bytes truncated(picture.begin(), picture.begin() + picture.size() / 2);
    const PicturesAhead ahead({picture, garbage, truncated});
    for (const fixtures::Bytes* bytes : {&picture, &garbage, &truncated})
    {
        Image image;
        std::string error;
        const bool decoded = DecodeBytes(bytes->data(), bytes->size(), image, error);
        const SOutcome outcome = Take(*bytes);
        ASSERT_TRUE(outcome.taken);
        EXPECT_EQ(outcome.decoded, decoded);
        EXPECT_EQ(outcome.error, error);
        EXPECT_EQ(outcome.image.width, image.width);
        EXPECT_EQ(outcome.image.pixels, image.pixels);
    }
    EXPECT_EQ(Take(picture).taken, false) << "a picture is taken once";
}

// Only the same bytes match, and only while the batch lives; Decode takes from it.
TEST(platform_PicturesAhead, MatchTheSameBytesWhileTheyLive)
{
    const fixtures::Bytes first = NumberedPng(1);
    const fixtures::Bytes other = NumberedPng(2);
    {
        const PicturesAhead ahead({first, other});
        EXPECT_FALSE(Take(NumberedPng(3)).taken);
        Image image;
        std::string error;
        ASSERT_TRUE(Decode(first.data(), first.size(), image, error)) << error;
        EXPECT_EQ(image.pixels[0], 0xFF000001u);
        EXPECT_FALSE(Take(first).taken) << "Decode took it";
    }
    EXPECT_FALSE(Take(other).taken) << "its batch is gone";
}

// Many pictures on the few workers, taken in the opposite order from several threads at once:
// each taker waits for its own picture (the threaded builds see a race or a lost wake-up).
TEST(platform_PicturesAhead, TakersWaitForTheirPictures)
{
    constexpr int kPictures = 24;
    const std::vector<fixtures::Bytes> files = NumberedPngs(kPictures);
    const PicturesAhead ahead(files);
    std::vector<std::thread> takers;
    std::vector<int> found(kPictures, -1);
    for (int part = 0; part < 2; ++part)
        takers.emplace_back([&, part] {
            for (int i = kPictures - 1 - part; i >= 0; i -= 2)
            {
                const SOutcome outcome = Take(files[i]);
                if (outcome.taken && outcome.decoded)
                    found[i] = static_cast<int>(outcome.image.pixels[0] & 0xFF);
            }
        });
    for (std::thread& taker : takers)
        taker.join();
    for (int i = 0; i < kPictures; ++i)
        EXPECT_EQ(found[i], i);
}

// The workers stop while a few decoded pictures wait for their takers; a picture they have not
// begun is decoded by its taker, so taking only the last of many neither waits for ever nor
// keeps the batch from ending.
TEST(platform_PicturesAhead, PictureNoWorkerBeganIsDecodedByItsTaker)
{
    constexpr int kPictures = 40;
    const std::vector<fixtures::Bytes> files = NumberedPngs(kPictures);
    const PicturesAhead ahead(files);
    const SOutcome last = Take(files.back());
    ASSERT_TRUE(last.taken);
    ASSERT_TRUE(last.decoded) << last.error;
    EXPECT_EQ(last.image.pixels[0] & 0xFF, static_cast<uint32_t>(kPictures - 1));
    const SOutcome first = Take(files.front());
    ASSERT_TRUE(first.taken && first.decoded) << first.error;
    EXPECT_EQ(first.image.pixels[0] & 0xFF, 0u);
}

// Where the system gives fewer threads than the batch wants (none, or one), the takers decode what
// no worker does: every picture is taken, decoded.
TEST(platform_PicturesAhead, FewerThreadsLeaveThePicturesToTheirTakers)
{
    constexpr int kPictures = 12;
    const std::vector<fixtures::Bytes> files = NumberedPngs(kPictures);
    const int threads = ThreadCount();
    for (int allowed : {0, 1})
    {
        SCOPED_TRACE(allowed);
        const platform::ThreadStartLimit limit(allowed);
        const PicturesAhead ahead(files);
        EXPECT_LE(ThreadCount(), threads + allowed);
        for (int i = 0; i < kPictures; ++i)
        {
            const SOutcome outcome = Take(files[i]);
            ASSERT_TRUE(outcome.taken && outcome.decoded) << i << ": " << outcome.error;
            EXPECT_EQ(outcome.image.pixels[0] & 0xFF, static_cast<uint32_t>(i));
        }
    }
}

// A batch for after the first frame starts no worker before it is shown: a picture taken meanwhile
// is decoded by its taker. Then its workers begin (and, with many pictures untaken, stay waiting
// for takers), and a batch made after the first frame begins at once.
TEST(platform_PicturesAhead, ABatchForAfterTheFirstFrameWaitsForIt)
{
    constexpr int kPictures = 40;
    const std::vector<fixtures::Bytes> files = NumberedPngs(kPictures);
    const int threads = ThreadCount();
    // A batch's workers are as many as the processors it may run on, three at most.
    const int workers = static_cast<int>(std::min(3u, platform::UsableProcessorCount()));
    const PicturesAhead ahead(files, PicturesAhead::EStart::AfterFirstFrame);
    EXPECT_EQ(ThreadCount(), threads);
    const SOutcome early = Take(files[5]);
    ASSERT_TRUE(early.taken && early.decoded) << early.error;
    EXPECT_EQ(early.image.pixels[0] & 0xFF, 5u);
    EXPECT_EQ(ThreadCount(), threads);

    // As the window's device tells it.
    platform::startup::FirstFramePresented();
    EXPECT_EQ(ThreadCount(), threads + workers);
    const SOutcome later = Take(files[0]);
    ASSERT_TRUE(later.taken && later.decoded) << later.error;
    EXPECT_EQ(later.image.pixels[0] & 0xFF, 0u);

    std::vector<fixtures::Bytes> more;
    for (int i = kPictures; i < 2 * kPictures; ++i)
        more.push_back(NumberedPng(i));
    {
        const PicturesAhead after(more, PicturesAhead::EStart::AfterFirstFrame);
        EXPECT_EQ(ThreadCount(), threads + 2 * workers);
        const SOutcome taken = Take(more[1]);
        ASSERT_TRUE(taken.taken && taken.decoded) << taken.error;
        EXPECT_EQ(taken.image.pixels[0] & 0xFF, static_cast<uint32_t>(kPictures + 1));
    }
    EXPECT_EQ(ThreadCount(), threads + workers) << "the ended batch's workers are gone";
}

// A picture decoded to look at its size is kept for the Decode of the same bytes only while a scope
// of keeping lives, and taken once: outside one nothing is kept and a picture decoded ahead stays
// for its own taker; inside one the picture decoded ahead is taken and kept in turn. A picture that
// cannot be decoded gives its reason and keeps nothing, and the pictures nobody took are forgotten
// when the outermost scope ends.
TEST(platform_KeptPictures, KeepWhatWasDecodedForTheDecodeThatFollows)
{
    const fixtures::Bytes picture = NumberedPng(1);
    const fixtures::Bytes aheadToo = NumberedPng(2);
    const fixtures::Bytes untaken = NumberedPng(3);
    const fixtures::Bytes cut(picture.begin(), picture.begin() + picture.size() / 2);
    auto sizeOf = [](const fixtures::Bytes& bytes, std::string& error) {
        int width = -1, height = -1;
        const bool decoded = DecodeToKeep(bytes.data(), bytes.size(), width, height, error);
        return decoded ? std::make_pair(width, height) : std::make_pair(0, 0);
    };
    std::string error;
    EXPECT_EQ(sizeOf(picture, error), std::make_pair(3, 2)) << error;
    EXPECT_FALSE(Take(picture).taken) << "kept with no scope";
    {
        const PicturesAhead ahead({aheadToo});
        EXPECT_EQ(sizeOf(aheadToo, error), std::make_pair(3, 2)) << error;
        EXPECT_TRUE(Take(aheadToo).taken) << "the picture decoded ahead stays for its taker";
    }

    const PicturesAhead ahead({aheadToo});
    {
        const KeptPictures scope;
        EXPECT_EQ(sizeOf(cut, error), std::make_pair(0, 0));
        EXPECT_FALSE(error.empty());
        EXPECT_FALSE(Take(cut).taken) << "a failure is not kept";
        {
            const KeptPictures nested;
            for (const fixtures::Bytes* bytes : {&picture, &aheadToo, &untaken})
                EXPECT_EQ(sizeOf(*bytes, error), std::make_pair(3, 2)) << error;
        }
        for (const auto& [bytes, number] : {std::make_pair(&picture, 1u), std::make_pair(&aheadToo, 2u)})
        {
            const SOutcome kept = Take(*bytes);
            ASSERT_TRUE(kept.taken && kept.decoded) << number;
            EXPECT_EQ(kept.image.pixels[0], 0xFF000000u | number);
            EXPECT_EQ(kept.image.width, 3);
            EXPECT_FALSE(Take(*bytes).taken) << number << " is taken once";
        }
    }
    EXPECT_FALSE(Take(untaken).taken) << "forgotten when the outermost scope ended";
}
