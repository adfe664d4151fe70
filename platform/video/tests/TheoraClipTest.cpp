// Video clips decoded from movies the tests encode: sizes, which frame is due when, the end,
// loops, seeks, late frames, damaged files, several clips sharing the workers, fewer threads
// than workers, the gate the workers pass, and the sound stored in a movie.
#include "platform/audio/testing/SeekChecks.h"
#include "platform/audio/testing/TestSounds.h"
#include "platform/system/ProcessorGate.h"
#include "platform/system/StartThread.h"
#include "platform/system/SystemInfo.h"
#include "platform/video/MovieSound.h"
#include "platform/video/VideoManager.h"
#include "platform/video/testing/TestMovies.h"
#include "platform/video/theora/TheoraDecoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <thread>
#include <utility>
#include <vector>

using namespace platform::video;
using platform::audio::testing::ScratchPath;
using platform::video::testing::EightColours;
using platform::video::testing::kEightColours;
using platform::video::testing::Near;
namespace movies = platform::video::testing;

namespace {

class TheoraClipTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(movies::WriteMovie(eight, EightColours())); }

    VideoClip* Open(const std::string& path, DataSourceMode mode = DataSourceMode::Streaming)
    {
        std::string error;
        VideoClip* clip = manager->OpenClip(path, mode, error);
        EXPECT_NE(clip, nullptr) << error;
        return clip;
    }

    // The index of the frame handed out once the workers have caught up, -1 for none; checks
    // its colour and returns it. A look that finds the due frame missing sets the workers going
    // (after a jump past the queue), so a second look follows the first.
    std::int64_t TakeFrame(VideoClip& clip)
    {
        const VideoFrame* frame = nullptr;
        for (int look = 0; look < 2 && !frame; ++look) {
            manager->WaitUntilIdle();
            frame = clip.GetFrameDue();
        }
        if (!frame)
            return -1;
        const std::int64_t index = frame->index;
        EXPECT_TRUE(Near(frame->pixels[0], kEightColours[index % 8])) << std::hex << frame->pixels[0];
        EXPECT_TRUE(Near(frame->pixels.back(), kEightColours[index % 8])) << std::hex << frame->pixels.back();
        clip.ReturnFrame(frame);
        return index;
    }

    std::unique_ptr<VideoManager> manager = CreateVideoManager();
    const std::string eight = ScratchPath("eight.ogv");
};

TEST_F(TheoraClipTest, OpenedClipKnowsItsSizeRateAndLengthFromEitherSource)
{
    for (DataSourceMode mode : {DataSourceMode::Streaming, DataSourceMode::InMemory}) {
        VideoClip* clip = Open(eight, mode);
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip->GetWidth(), 64);
        EXPECT_EQ(clip->GetHeight(), 48);
        EXPECT_DOUBLE_EQ(clip->GetFrameRate(), 25.0);
        EXPECT_EQ(clip->GetFrameCount(), 8);
        EXPECT_NEAR(clip->GetDuration(), 0.32, 1e-9);
        EXPECT_FALSE(clip->IsPlaying());
        EXPECT_EQ(TakeFrame(*clip), 0) << "the first frame is due at time 0, even paused";
    }
    EXPECT_EQ(manager->GetClipCount(), 2);
}

// A frame is due from the end of the one before it until its own end (frame k: k/25 .. (k+1)/25).
TEST_F(TheoraClipTest, FrameDueFollowsTheClockAndSkipsFramesItPassed)
{
    VideoClip* clip = Open(eight);
    ASSERT_NE(clip, nullptr);
    clip->Play();
    struct Step
    {
        double advance;
        std::int64_t expected;  // -1: the frame shown stays
    };
    const Step steps[] = {{0.0, 0}, {0.03, -1}, {0.02, 1}, {0.01, -1}, {0.15, 5}, {0.005, -1}, {0.05, 6}, {0.05, 7}};
    double time = 0.0;
    for (const Step& step : steps) {
        clip->Advance(step.advance);
        time += step.advance;
        EXPECT_EQ(TakeFrame(*clip), step.expected) << "at " << time;
        EXPECT_NEAR(clip->GetTime(), time, 1e-9);
    }
    EXPECT_FALSE(clip->IsDone());

    clip->Pause();
    clip->Advance(1.0);
    EXPECT_NEAR(clip->GetTime(), time, 1e-9) << "a paused clock stands still";
    clip->Play();
    clip->Advance(0.01);
    EXPECT_EQ(TakeFrame(*clip), -1) << "past the last frame";
    EXPECT_TRUE(clip->IsDone());
    EXPECT_FALSE(clip->IsPlaying());

    clip->SeekToStart();
    EXPECT_FALSE(clip->IsDone());
    EXPECT_EQ(clip->GetTime(), 0.0);
    EXPECT_EQ(TakeFrame(*clip), 0);
    clip->Play();
    clip->Advance(0.13);
    EXPECT_EQ(TakeFrame(*clip), 3);
}

TEST_F(TheoraClipTest, BorrowedFrameBlocksTheNextUntilReturned)
{
    VideoClip* clip = Open(eight);
    ASSERT_NE(clip, nullptr);
    clip->Play();
    manager->WaitUntilIdle();
    const VideoFrame* first = clip->GetFrameDue();
    ASSERT_NE(first, nullptr);
    clip->Advance(0.05);
    EXPECT_EQ(clip->GetFrameDue(), nullptr);
    clip->ReturnFrame(first);
    EXPECT_EQ(TakeFrame(*clip), 1);
}

TEST_F(TheoraClipTest, LoopingClipWrapsItsClockAndStartsOver)
{
    VideoClip* clip = Open(eight, DataSourceMode::InMemory);
    ASSERT_NE(clip, nullptr);
    clip->SetLooping(true);
    clip->Play();
    EXPECT_EQ(TakeFrame(*clip), 0);
    clip->Advance(0.31);
    EXPECT_EQ(TakeFrame(*clip), 7);
    clip->Advance(0.03);  // 0.34: 0.02 into the second pass
    EXPECT_EQ(TakeFrame(*clip), 0);
    EXPECT_NEAR(clip->GetTime(), 0.02, 1e-9);
    clip->Advance(0.32 * 2 + 0.05);  // two whole passes skipped
    std::int64_t shown = TakeFrame(*clip);
    if (shown == 0)
        shown = TakeFrame(*clip);  // when the workers had made it, frame 0 comes first, late
    EXPECT_EQ(shown, 1);
    EXPECT_FALSE(clip->IsDone());

    // Switched off, the clip ends after the pass under way.
    clip->SetLooping(false);
    clip->Advance(0.5);
    TakeFrame(*clip);
    EXPECT_TRUE(clip->IsDone());

    // Switched on after the worker had stopped at the end, the clip starts over all the same.
    VideoClip* late = Open(eight);
    late->Play();
    late->Advance(0.3);
    EXPECT_EQ(TakeFrame(*late), 7);
    late->SetLooping(true);
    late->Advance(0.06);  // 0.36: 0.04 into the second pass
    EXPECT_EQ(TakeFrame(*late), 0);
}

TEST_F(TheoraClipTest, OnlyThePictureRegionOfTheCodedFrameIsShown)
{
    movies::MovieParams params;
    params.width = 60;
    params.height = 40;
    params.pictureX = 2;
    params.pictureY = 4;
    params.colours = {0xFF0000};
    params.lowerHalf = 0x0000FF;
    const std::string path = ScratchPath("offset.ogv");
    ASSERT_TRUE(movies::WriteMovie(path, params));

    VideoClip* clip = Open(path);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->GetWidth(), 60);
    EXPECT_EQ(clip->GetHeight(), 40);
    const VideoFrame* frame = clip->WaitFrameDue(std::chrono::seconds(5));
    ASSERT_NE(frame, nullptr);
    ASSERT_EQ(frame->pixels.size(), 60u * 40u);
    EXPECT_EQ(frame->pixels[0] >> 24, 0xFFu);
    EXPECT_TRUE(Near(frame->pixels[0], 0xFF0000)) << std::hex << frame->pixels[0];
    EXPECT_TRUE(Near(frame->pixels[18 * 60 + 59], 0xFF0000)) << std::hex << frame->pixels[18 * 60 + 59];
    EXPECT_TRUE(Near(frame->pixels[21 * 60], 0x0000FF)) << std::hex << frame->pixels[21 * 60];
    EXPECT_TRUE(Near(frame->pixels.back(), 0x0000FF)) << std::hex << frame->pixels.back();
    clip->ReturnFrame(frame);
}

// The planes are the picture the workers would otherwise convert, wherever the picture sits in the
// coded frame: where it does not start on a chroma sample, the chroma comes at full resolution.
TEST_F(TheoraClipTest, PlanesHoldThePictureThatConvertedFramesShow)
{
    const struct
    {
        int x, y;
        int shiftX, shiftY;
    } cases[] = {{0, 0, 1, 1}, {2, 4, 1, 1}, {3, 2, 0, 1}, {2, 5, 1, 0}, {1, 1, 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.x << ", " << c.y);
        movies::MovieParams params;
        params.width = 37;  // odd sizes: the last chroma sample covers one column and row only
        params.height = 23;
        params.pictureX = c.x;
        params.pictureY = c.y;
        params.colours = {0};
        params.picture = [](int, int x, int y) {
            return static_cast<std::uint32_t>((x * 7) << 16 | (y * 11) << 8 | ((x + y) * 5));
        };
        const std::string path = ScratchPath("planes.ogv");
        ASSERT_TRUE(movies::WriteMovie(path, params));
        std::string error;
        VideoClip* pixels = manager->OpenClip(path, DataSourceMode::InMemory, error, FrameFormat::Bgra);
        VideoClip* planes = manager->OpenClip(path, DataSourceMode::InMemory, error, FrameFormat::YCbCr);
        ASSERT_TRUE(pixels && planes) << error;
        const VideoFrame* converted = pixels->WaitFrameDue(std::chrono::seconds(5));
        VideoFrame* frame = planes->WaitFrameDue(std::chrono::seconds(5));
        ASSERT_TRUE(converted && frame);
        ASSERT_EQ(frame->format, FrameFormat::YCbCr);
        EXPECT_EQ(frame->planes.chromaShiftX, c.shiftX);
        EXPECT_EQ(frame->planes.chromaShiftY, c.shiftY);
        ASSERT_EQ(frame->planes.width, 37);
        ASSERT_EQ(frame->planes.height, 23);
        std::vector<std::uint32_t> argb(37 * 23);
        platform::image::ConvertToArgb(frame->planes, argb.data(), 37);
        EXPECT_EQ(argb, converted->pixels);
        pixels->ReturnFrame(converted);
        planes->ReturnFrame(frame);
        manager->DestroyClip(pixels);
        manager->DestroyClip(planes);
    }
}

TEST_F(TheoraClipTest, FramesDecodedAfterAFormatChangeComeInTheNewFormat)
{
    VideoClip* clip = Open(eight);
    ASSERT_NE(clip, nullptr);
    const VideoFrame* first = clip->WaitFrameDue(std::chrono::seconds(5));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->format, FrameFormat::Bgra);
    clip->ReturnFrame(first);
    clip->SetFrameFormat(FrameFormat::YCbCr);
    clip->SeekToStart();  // the frames queued in the old format go
    const VideoFrame* again = clip->WaitFrameDue(std::chrono::seconds(5));
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->index, 0);
    EXPECT_EQ(again->format, FrameFormat::YCbCr);
    EXPECT_EQ(again->planes.width, 64);
    clip->ReturnFrame(again);
}

TEST_F(TheoraClipTest, UnreadableFilesAreRefusedWithAReason)
{
    namespace sounds = platform::audio::testing;
    ASSERT_TRUE(sounds::WriteTruncatedCopy(eight, ScratchPath("headers-cut.ogv"), 200));
    ASSERT_TRUE(sounds::WriteTruncatedCopy(eight, ScratchPath("empty.ogv"), 0));
    ASSERT_TRUE(sounds::WriteGarbage(ScratchPath("garbage.ogv"), 20000));
    sounds::SineParams vorbis;
    vorbis.format = sounds::SoundFormat::Ogg;
    vorbis.frames = 4410;
    ASSERT_TRUE(sounds::WriteSine(ScratchPath("sound-only.ogg"), vorbis));
    movies::MovieParams wide;  // wider than any picture the clips take: its header alone is read
    wide.width = 4112;
    wide.height = 16;
    wide.colours = {0x808080};
    ASSERT_TRUE(movies::WriteMovie(ScratchPath("too-wide.ogv"), wide));

    struct Case
    {
        const char* file;
        const char* error;
        DataSourceMode mode = DataSourceMode::Streaming;
    };
    const Case cases[] = {
        {"missing.ogv", "cannot open the file"},
        {"empty.ogv", "not an Ogg file"},
        {"empty.ogv", "not an Ogg file", DataSourceMode::InMemory},
        {"garbage.ogv", "not an Ogg file"},
        {"headers-cut.ogv", "the file ends inside the Theora headers"},
        {"sound-only.ogg", "no Theora stream in the file"},
        {"too-wide.ogv", "the picture is too large", DataSourceMode::InMemory},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_EQ(manager->OpenClip(ScratchPath(c.file), c.mode, error), nullptr) << c.file;
        EXPECT_EQ(error, c.error) << c.file;
    }
    EXPECT_EQ(manager->GetClipCount(), 0);
}

// Where the system makes fewer threads than asked for, fewer workers decode and the clips still
// play; with none, a clip is refused with the reason, and one opens again once a thread can be had.
TEST_F(TheoraClipTest, FewerThreadsMeanFewerWorkersAndNoneRefusesTheClip)
{
    {
        const platform::ThreadStartLimit one(1);
        manager = CreateVideoManager();
        EXPECT_EQ(manager->GetWorkerCount(), 1);
    }
    VideoClip* clip = Open(eight);
    ASSERT_NE(clip, nullptr);
    clip->Play();
    clip->Advance(0.02);  // the looks fall in the middle of frames
    for (std::int64_t frame = 0; frame < 8; ++frame) {
        EXPECT_EQ(TakeFrame(*clip), frame);
        clip->Advance(0.04);
    }
    {
        const platform::ThreadStartLimit two(2);
        manager->SetWorkerCount(8);
        EXPECT_EQ(manager->GetWorkerCount(), 3);
    }

    {
        const platform::ThreadStartLimit none(0);
        manager = CreateVideoManager();
        EXPECT_EQ(manager->GetWorkerCount(), 0);
        std::string error;
        EXPECT_EQ(manager->OpenClip(eight, DataSourceMode::Streaming, error), nullptr);
        EXPECT_EQ(error, std::string(kNoWorkerRefusal) +
                             " (refused by a test's limit: Resource temporarily unavailable)");
    }
    clip = Open(eight);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(manager->GetWorkerCount(),
              std::min<int>(VideoManager::kDefaultWorkers, static_cast<int>(platform::UsableProcessorCount())));
    EXPECT_EQ(TakeFrame(*clip), 0);
}

TEST_F(TheoraClipTest, TruncatedMoviePlaysTheFramesItHoldsAndEnds)
{
    std::ifstream in(eight, std::ios::binary | std::ios::ate);
    const auto size = static_cast<std::size_t>(in.tellg());
    ASSERT_TRUE(platform::audio::testing::WriteTruncatedCopy(eight, ScratchPath("cut.ogv"), size - 40));
    VideoClip* clip = Open(ScratchPath("cut.ogv"));
    ASSERT_NE(clip, nullptr);
    EXPECT_LT(clip->GetFrameCount(), 8);
    clip->Play();
    std::int64_t last = TakeFrame(*clip);
    EXPECT_EQ(last, 0);
    // Steps shorter than a frame, so that none is skipped.
    for (int step = 0; step < 20 && !clip->IsDone(); ++step) {
        clip->Advance(0.03);
        const std::int64_t index = TakeFrame(*clip);
        if (index >= 0) {
            EXPECT_EQ(index, last + 1);
            last = index;
        }
    }
    EXPECT_TRUE(clip->IsDone());
    EXPECT_EQ(last + 1, clip->GetFrameCount());
}

// Several clips keep the one worker busy while the game thread seeks, loops and destroys them.
TEST_F(TheoraClipTest, ClipsShareTheWorkerAndCanBeDestroyedWhileItDecodes)
{
    std::vector<VideoClip*> clips;
    for (int n = 0; n < 4; ++n) {
        clips.push_back(Open(eight, n % 2 ? DataSourceMode::InMemory : DataSourceMode::Streaming));
        ASSERT_NE(clips.back(), nullptr);
        clips.back()->SetLooping(n < 2);
        clips.back()->Play();
    }
    for (int step = 0; step < 60; ++step) {
        for (VideoClip* clip : clips) {
            clip->Advance(0.03);
            TakeFrame(*clip);
            if (step == 16 || step == 33) {
                clip->SeekToStart();
                clip->Play();  // an ended clip has stopped playing
            }
        }
    }
    EXPECT_TRUE(clips[3]->IsDone());
    EXPECT_FALSE(clips[0]->IsDone());
    manager->DestroyClip(clips[1]);
    manager->DestroyClip(clips[2]);
    EXPECT_EQ(manager->GetClipCount(), 2);
    clips[0]->Advance(0.04);
    TakeFrame(*clips[0]);
    manager.reset();
}

// While the gate is closed the workers decode only for clips running low (less than three
// quarters of their frames ahead: a start, a seek, a frame awaited); the decoding further ahead
// waits for the gate to open, or for its longest hold.
TEST_F(TheoraClipTest, DecodingAheadWaitsAtTheGateForAtMostItsLongestHold)
{
    using namespace std::chrono_literals;
    std::string error;
    platform::ProcessorGate held(5s);
    held.Close();
    {
        std::unique_ptr<VideoManager> gated = CreateVideoManager(held);
        VideoClip* clip = gated->OpenClip(eight, DataSourceMode::Streaming, error);
        ASSERT_NE(clip, nullptr) << error;
        const VideoFrame* frame = clip->WaitFrameDue(4s);
        EXPECT_NE(frame, nullptr) << "the first frame comes though the gate is closed";
        clip->ReturnFrame(frame);
        // Frames 1 to 6 follow (three quarters of the 8 kept ahead); frame 7 waits at the gate,
        // so when it falls due the newest there is shows late.
        std::this_thread::sleep_for(200ms);
        clip->Play();
        clip->Advance(0.30);
        frame = clip->GetFrameDue();
        ASSERT_NE(frame, nullptr);
        EXPECT_LE(frame->index, 6);
        clip->ReturnFrame(frame);
        held.Open();
        gated->WaitUntilIdle();
        frame = clip->GetFrameDue();
        EXPECT_TRUE(frame && frame->index == 7) << "decoded on once the gate opened";
        clip->ReturnFrame(frame);
    }

    platform::ProcessorGate stuck(10ms);
    stuck.Close();
    std::unique_ptr<VideoManager> gated = CreateVideoManager(stuck);
    VideoClip* clip = gated->OpenClip(eight, DataSourceMode::InMemory, error);
    ASSERT_NE(clip, nullptr) << error;
    gated->WaitUntilIdle();  // the queue filled behind the gate left closed
    clip->Play();
    clip->Advance(0.02);  // the looks fall in the middle of frames
    for (std::int64_t index = 0; index < 8; ++index) {
        const VideoFrame* frame = clip->GetFrameDue();
        ASSERT_NE(frame, nullptr) << "frame " << index;
        EXPECT_EQ(frame->index, index);
        clip->ReturnFrame(frame);
        clip->Advance(0.04);
    }
}

// 150 frames of a moving picture whose frames carry their number, a keyframe every 16 frames,
// with a Vorbis tone multiplexed in, so that the pages of the two streams interleave.
class MovingClipTest : public TheoraClipTest
{
protected:
    static void SetUpTestSuite()
    {
        movies::MovieParams params;
        params.width = 48;
        params.height = 32;
        params.movingFrames = 150;
        params.keyframeEvery = 16;
        params.soundSeconds = 6.0;
        ASSERT_TRUE(movies::WriteMovie(ScratchPath("moving.ogv"), params));
    }

    // The number the frame handed out now carries (its index modulo 32), -1 for none.
    int Look(VideoClip& clip)
    {
        const VideoFrame* frame = nullptr;
        for (int look = 0; look < 2 && !frame; ++look) {
            manager->WaitUntilIdle();
            frame = clip.GetFrameDue();
        }
        if (!frame)
            return -1;
        const int number = movies::MovingFrameNumber(frame->pixels[0]);
        EXPECT_EQ(number, frame->index % 32) << "the picture belongs to its frame number";
        lastIndex = frame->index;
        clip.ReturnFrame(frame);
        return number;
    }

    const std::string moving = ScratchPath("moving.ogv");
    std::int64_t lastIndex = -1;
};

TEST_F(MovingClipTest, SeekShowsTheFrameDueAtTheTargetAndPlaysOnFromIt)
{
    for (DataSourceMode mode : {DataSourceMode::Streaming, DataSourceMode::InMemory}) {
        VideoClip* clip = Open(moving, mode);
        ASSERT_NE(clip, nullptr);
        ASSERT_EQ(clip->GetFrameCount(), 150);
        struct Case
        {
            double seconds;
            std::int64_t frame;
        };
        // Keyframes at 0, 16, 32, ...: targets on one, just after one, just before one, far
        // back, the last frame, outside the clip (clamped), and on the end of a frame (which is
        // still that frame's time).
        const Case cases[] = {{3.21, 80}, {3.86, 96}, {0.65, 16}, {4.41, 110}, {1.27, 31}, {0.0, 0},
                              {5.98, 149}, {-2.0, 0}, {1e9, 149}, {2.0, 49}, {2.01, 50}};
        for (const Case& c : cases) {
            clip->Seek(c.seconds);
            EXPECT_FALSE(clip->IsDone());
            EXPECT_EQ(Look(*clip), c.frame % 32) << "seek to " << c.seconds;
            EXPECT_EQ(lastIndex, c.frame) << "seek to " << c.seconds;
        }
        // Playing on from the last target goes through the following frames in order.
        clip->Play();
        for (std::int64_t next = 51; next < 56; ++next) {
            clip->Advance(0.04);
            EXPECT_EQ(Look(*clip), next % 32);
            EXPECT_EQ(lastIndex, next);
        }
        manager->DestroyClip(clip);
    }
}

TEST_F(MovingClipTest, SeekPausedKeepsTheClockAndSeekAtTheEndEnds)
{
    VideoClip* clip = Open(moving);
    ASSERT_NE(clip, nullptr);
    clip->Seek(2.5);
    EXPECT_NEAR(clip->GetTime(), 2.5, 1e-9);
    EXPECT_EQ(Look(*clip), 62 % 32);
    clip->Advance(1.0);
    EXPECT_NEAR(clip->GetTime(), 2.5, 1e-9) << "a paused clip stays where it was sought";
    EXPECT_EQ(Look(*clip), -1);

    clip->Play();
    clip->Seek(1e9);
    EXPECT_EQ(Look(*clip), 149 % 32);
    clip->Advance(0.05);
    EXPECT_EQ(Look(*clip), -1);
    EXPECT_TRUE(clip->IsDone());
    EXPECT_FALSE(clip->IsPlaying());
}

// Two movies one after the other in one file (a chained Ogg file, each movie with a picture and
// a sound stream of its own) play in turn as one clip: 32 frames, then 40 whose numbers run on.
class ChainedClipTest : public MovingClipTest
{
protected:
    static void SetUpTestSuite()
    {
        movies::MovieParams first;
        first.width = 48;
        first.height = 32;
        first.movingFrames = 32;
        first.keyframeEvery = 16;
        first.soundSeconds = 1.28;
        movies::MovieParams second = first;
        second.movingFrames = 40;
        second.soundSeconds = 1.6;
        second.serial = 3;
        movies::MovieParams other = second;
        other.width = 64;
        const std::string one = ScratchPath("chain-1.ogv");
        const std::string two = ScratchPath("chain-2.ogv");
        const std::string wide = ScratchPath("chain-wide.ogv");
        ASSERT_TRUE(movies::WriteMovie(one, first));
        ASSERT_TRUE(movies::WriteMovie(two, second));
        ASSERT_TRUE(movies::WriteMovie(wide, other));
        Concatenate({one, two}, ScratchPath("chained.ogv"));
        Concatenate({one, wide}, ScratchPath("chained-wide.ogv"));
    }

    static void Concatenate(const std::vector<std::string>& parts, const std::string& path)
    {
        std::ofstream out(path, std::ios::binary);
        for (const std::string& part : parts)
            out << std::ifstream(part, std::ios::binary).rdbuf();
    }

    const std::string chained = ScratchPath("chained.ogv");
};

TEST_F(ChainedClipTest, ChainedMoviesPlayInTurnAndSeekIntoEither)
{
    for (DataSourceMode mode : {DataSourceMode::Streaming, DataSourceMode::InMemory}) {
        VideoClip* clip = Open(chained, mode);
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip->GetFrameCount(), 72);
        EXPECT_NEAR(clip->GetDuration(), 72 / 25.0, 1e-9);

        // Every frame in order, across the join (looked at in the middle of its time).
        clip->Play();
        EXPECT_EQ(Look(*clip), 0);
        clip->Advance(0.02);
        for (std::int64_t next = 1; next < 72; ++next) {
            clip->Advance(0.04);
            ASSERT_EQ(Look(*clip), next % 32) << next;
            ASSERT_EQ(lastIndex, next);
        }
        clip->Advance(0.04);
        EXPECT_EQ(Look(*clip), -1);
        EXPECT_TRUE(clip->IsDone());

        // Seeks into the second movie, back into the first, onto the join and to the end.
        const std::pair<double, std::int64_t> cases[] = {{2.5, 62}, {0.5, 12}, {1.3, 32}, {1.27, 31},
                                                         {1.94, 48}, {2.87, 71}, {0.1, 2}};
        for (const auto& [seconds, frame] : cases) {
            clip->Seek(seconds);
            EXPECT_EQ(Look(*clip), frame % 32) << "seek to " << seconds;
            EXPECT_EQ(lastIndex, frame) << "seek to " << seconds;
        }

        // Looping goes from the second movie's last frame to the first movie's first.
        clip->Seek(2.85);
        clip->SetLooping(true);
        clip->Play();
        EXPECT_EQ(Look(*clip), 71 % 32);
        clip->Advance(0.05);
        EXPECT_EQ(Look(*clip), 0);
        EXPECT_EQ(lastIndex, 0);
        manager->DestroyClip(clip);
    }
}

// A following movie whose picture has another size cannot share the clip's picture: the clip
// ends with the first, and the decoder says that more was there.
TEST_F(ChainedClipTest, FollowingMovieOfAnotherSizeIsNamedNotPlayed)
{
    TheoraDecoder decoder(OpenDataSource(ScratchPath("chained-wide.ogv"), DataSourceMode::Streaming));
    std::string error;
    std::int64_t frames = 0;
    double duration = 0.0;
    ASSERT_TRUE(decoder.Restart(error) && decoder.Measure(frames, duration, error)) << error;
    EXPECT_EQ(frames, 32);
    EXPECT_NE(decoder.GetNotice().find("not played"), std::string::npos) << decoder.GetNotice();
    std::int64_t index = 0;
    double endTime = 0.0;
    std::int64_t decoded = 0;
    while (decoder.DecodePacket(index, endTime))
        ++decoded;
    EXPECT_EQ(decoded, 32);

    // The manager hands the notice on.
    VideoClip* clip = manager->OpenClip(ScratchPath("chained-wide.ogv"), DataSourceMode::Streaming, error);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->GetFrameCount(), 32);
    EXPECT_EQ(error, decoder.GetNotice());
    ASSERT_NE(manager->OpenClip(chained, DataSourceMode::Streaming, error), nullptr);
    EXPECT_EQ(error, "") << "every movie of this chain plays";
}

// With one frame precached the workers cannot run ahead, so what is late is known exactly.
TEST_F(MovingClipTest, LateFramesAreDroppedAndTheCountsSayWhatBecameOfThem)
{
    VideoClip* clip = Open(moving);
    ASSERT_NE(clip, nullptr);
    clip->SetPrecachedFrames(1);
    clip->SeekToStart();  // drops what was decoded ahead before
    clip->Play();
    EXPECT_EQ(Look(*clip), 0);
    manager->WaitUntilIdle();  // frame 1 decoded, and no further

    clip->Advance(0.13);  // frame 3 is due; 1 is late, 2 and 3 are not decoded yet
    const VideoFrame* stale = clip->GetFrameDue();
    ASSERT_NE(stale, nullptr) << "never waits for the decoder: the newest frame made, though late";
    EXPECT_EQ(stale->index, 1);
    clip->ReturnFrame(stale);
    ClipStatistics counts = clip->GetStatistics();
    EXPECT_EQ(counts.shown, 2);
    EXPECT_EQ(counts.late, 1);

    manager->WaitUntilIdle();  // 2 is decoded too late to be shown: it is not even converted
    const VideoFrame* frame = clip->GetFrameDue();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->index, 3);
    clip->ReturnFrame(frame);
    counts = clip->GetStatistics();
    EXPECT_EQ(counts.shown, 3);
    EXPECT_EQ(counts.dropped, 1);
    EXPECT_EQ(counts.late, 1);
    EXPECT_EQ(counts.waitedSeconds, 0.0);

    for (int count : {0, 40, -5, 7})
        clip->SetPrecachedFrames(count);
    EXPECT_EQ(clip->GetPrecachedFrames(), 7);
    clip->SetPrecachedFrames(1000);
    EXPECT_EQ(clip->GetPrecachedFrames(), 32);
}

TEST_F(MovingClipTest, WorkersComeAndGoWhileClipsPlay)
{
    std::vector<VideoClip*> clips;
    for (int n = 0; n < 3; ++n) {
        clips.push_back(Open(moving, n % 2 ? DataSourceMode::InMemory : DataSourceMode::Streaming));
        ASSERT_NE(clips.back(), nullptr);
        clips.back()->Play();
        clips.back()->Advance(0.02);  // the looks fall in the middle of frames
        EXPECT_EQ(Look(*clips.back()), 0);
    }
    EXPECT_EQ(manager->GetWorkerCount(),
              std::min<int>(VideoManager::kDefaultWorkers, static_cast<int>(platform::UsableProcessorCount())));
    const int counts[] = {1, 8, 0, 99, 2, 3};
    const int expected[] = {1, 8, 1, VideoManager::kMaxWorkers, 2, 3};
    for (int step = 0; step < 6; ++step) {
        manager->SetWorkerCount(counts[step]);
        EXPECT_EQ(manager->GetWorkerCount(), expected[step]);
        for (int frame = 0; frame < 10; ++frame) {
            for (VideoClip* clip : clips) {
                clip->Advance(0.04);
                Look(*clip);
            }
        }
    }
    for (VideoClip* clip : clips)
        EXPECT_EQ(clip->GetStatistics().dropped, 0) << "steps of one frame, and the workers caught up each time";
    // Destroyed while the workers decode: the clip goes at once, its worker finishes without it.
    clips[0]->Seek(4.0);
    manager->DestroyClip(clips[0]);
    EXPECT_EQ(manager->GetClipCount(), 2);
    manager->WaitUntilIdle();
}

TEST_F(MovingClipTest, SoundInsideTheMovieIsReadOnItsOwn)
{
    std::unique_ptr<platform::audio::SampleSource> sound = OpenMovieSound(moving);
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(sound->GetChannelCount(), 2);
    EXPECT_EQ(sound->GetSampleRate(), 44100);
    EXPECT_EQ(sound->GetLength(), 6 * 44100);
    EXPECT_TRUE(sound->IsSeekable());
    std::vector<float> samples(2 * 4410);
    ASSERT_EQ(sound->Read(samples.data(), 4410), 4410);
    float loudest = 0.0f;
    for (float sample : samples)
        loudest = std::max(loudest, std::abs(sample));
    EXPECT_NEAR(loudest, 0.25f, 0.05f) << "the tone, not silence";
    ASSERT_TRUE(sound->SetPosition(5 * 44100));
    EXPECT_EQ(sound->Read(samples.data(), 4410), 4410);
    samples.resize(2 * 44100);
    EXPECT_EQ(sound->Read(samples.data(), 44100), 44100 - 4410) << "to the end and no further";

    EXPECT_EQ(OpenMovieSound(eight), nullptr) << "a movie without sound";
    EXPECT_EQ(OpenMovieSound(ScratchPath("missing.ogv")), nullptr);
}

// A movie whose sound's header claims a rate no sound has keeps its sound out, and says the claim.
TEST_F(TheoraClipTest, SoundClaimingNoSoundsRateIsRefusedWithTheClaim)
{
    movies::MovieParams params = EightColours();
    params.soundSeconds = 0.3;
    params.claimedSoundRate = 268435456;
    const std::string path = ScratchPath("sound-rate.ogv");
    ASSERT_TRUE(movies::WriteMovie(path, params));
    std::string error;
    EXPECT_EQ(OpenMovieSound(path, &error), nullptr);
    EXPECT_NE(error.find("damaged Vorbis sound: it claims a sample rate of 268435456 Hz"), std::string::npos) << error;
}

// A movie whose sound fits on one page, which is then both the sound's first page and its last:
// the first pass from the start plays it, and a pass after a rewind plays the same frames.
TEST_F(TheoraClipTest, SoundOnASinglePageOfTheMoviePlaysFromTheFirstPass)
{
    movies::MovieParams params = EightColours();
    params.soundSeconds = 0.1;
    const std::string path = ScratchPath("sound-on-one-page.ogv");
    ASSERT_TRUE(movies::WriteMovie(path, params));
    std::unique_ptr<platform::audio::SampleSource> sound = OpenMovieSound(path);
    ASSERT_NE(sound, nullptr);
    ASSERT_EQ(sound->GetLength(), 4410);
    std::vector<float> first(2 * 5000), again(2 * 5000);
    ASSERT_EQ(sound->Read(first.data(), 5000), 4410);
    float loudest = 0.0f;
    for (float sample : first)
        loudest = std::max(loudest, std::abs(sample));
    EXPECT_NEAR(loudest, 0.25f, 0.05f) << "the tone, not silence";
    ASSERT_TRUE(sound->SetPosition(0));
    ASSERT_EQ(sound->Read(again.data(), 5000), 4410);
    EXPECT_EQ(first, again);
}

// The pages of a movie's Vorbis stream: their indices among the movie's pages.
std::vector<std::size_t> VorbisPages(const std::vector<std::string>& pages)
{
    auto serial = [](const std::string& page) { return page.substr(14, 4); };
    std::string vorbis;
    for (const std::string& page : pages)
        if (page.find("\x01vorbis") != std::string::npos)
            vorbis = serial(page);
    std::vector<std::size_t> sound;
    for (std::size_t i = 0; i < pages.size(); ++i)
        if (serial(pages[i]) == vorbis)
            sound.push_back(i);
    return sound;
}

// The page with its body changed and its checksum written again: a page no check finds damaged.
std::string Garbled(std::string page)
{
    for (std::size_t i = 27 + std::uint8_t(page[26]); i < page.size(); ++i)
        page[i] = char(page[i] * 7 + 13);
    platform::audio::testing::SetOggChecksum(page);
    return page;
}

// A movie whose sound lost pages plays silence in their place, as a sound file does, so that the
// picture, which the movie entity times by the sound played, stays with it; damage at the sound's
// end leaves a length that playing reaches. Seeks land where playing from the start is.
TEST_F(TheoraClipTest, SoundOfADamagedMoviePlaysWhatIsLeftInItsPlace)
{
    using namespace platform::audio::testing;
    movies::MovieParams params = EightColours();
    params.soundSeconds = 6.0;
    const std::string whole = ScratchPath("sound-whole.ogv");
    ASSERT_TRUE(movies::WriteMovie(whole, params));
    std::unique_ptr<platform::audio::SampleSource> undamaged = OpenMovieSound(whole);
    ASSERT_NE(undamaged, nullptr);
    const std::vector<float> wholeSamples = ReadStereo(*undamaged);
    const std::int64_t wholeLength = std::int64_t(wholeSamples.size()) / 2;
    ASSERT_EQ(wholeLength, 6 * 44100);
    const std::vector<std::string> pages = OggPages(ReadFileBytes(whole));
    std::vector<std::size_t> sound;  // the pages of sound, after the headers'
    for (std::size_t page : VorbisPages(pages))
        if (OggGranule(pages[page]) > 0)
            sound.push_back(page);
    ASSERT_GT(sound.size(), 12u);
    const std::size_t middle = sound.size() / 2;
    auto swappedLast = [&]() {
        return std::map<std::size_t, std::string>{{sound[sound.size() - 2], pages[sound.back()]},
                                                  {sound.back(), pages[sound[sound.size() - 2]]}};
    };
    auto lastAt = [&](std::int64_t granule) {
        std::string page = pages[sound.back()];
        SetOggGranule(page, granule);
        return std::map<std::size_t, std::string>{{sound.back(), page}};
    };
    // `damaged`: the pages of sound (by their place among them) whose frames are lost, and play as
    // silence when `silent`; `whole`: the sound keeps its length and every other frame.
    struct Case
    {
        const char* name;
        std::map<std::size_t, std::string> replaced;
        std::vector<std::size_t> damaged;
        bool silent;
        bool whole;
    } cases[] = {
        {"a page lost", {{sound[middle], ""}}, {middle}, true, true},
        {"three pages lost", {{sound[3], ""}, {sound[middle], ""}, {sound[sound.size() - 4], ""}},
         {3, middle, sound.size() - 4}, true, true},
        // The page after it is decoded at the positions its garbage left until its own granule
        // position puts the count right.
        {"a page of garbage with its checksum right", {{sound[middle], Garbled(pages[sound[middle]])}},
         {middle, middle + 1}, false, true},
        {"the last page's granule position -5", lastAt(-5), {}, false, false},
        {"the last page's granule position 2^40", lastAt(std::int64_t(1) << 40), {}, false, false},
        {"the last two pages swapped", swappedLast(), {}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = ScratchPath("sound-damaged.ogv");
        std::ofstream(path, std::ios::binary | std::ios::trunc) << OggJoined(pages, c.replaced);
        std::unique_ptr<platform::audio::SampleSource> source = OpenMovieSound(path);
        ASSERT_NE(source, nullptr);
        const std::vector<float> samples = ReadStereo(*source);
        const std::int64_t length = source->GetLength();
        ASSERT_EQ(std::int64_t(samples.size()) / 2, length) << "the stated length is what plays";
        if (c.whole)
            EXPECT_EQ(length, wholeLength);
        else
            EXPECT_GT(length, wholeLength / 2);
        for (std::size_t lost : c.silent ? c.damaged : std::vector<std::size_t>()) {
            // Silent where the lost page's frames were, but for the blocks that overlap it.
            const std::int64_t from = OggGranule(pages[sound[lost - 1]]);
            const std::int64_t to = OggGranule(pages[sound[lost]]);
            for (std::int64_t i = from + 2048; i < to - 2048; ++i)
                ASSERT_EQ(samples[std::size_t(2 * i)], 0.0f) << i;
        }
        // What the damage left alone plays at its own times.
        const std::size_t before = c.damaged.empty() ? sound.size() - 3 : c.damaged.front() - 1;
        const std::int64_t damageFrom = OggGranule(pages[sound[before]]);
        for (std::int64_t i = 0; i < damageFrom - 2048; ++i)
            ASSERT_NEAR(samples[std::size_t(2 * i)], wholeSamples[std::size_t(2 * i)], 1e-6) << i;
        if (!c.damaged.empty()) {
            const std::int64_t damageTo = OggGranule(pages[sound[c.damaged.back()]]);
            for (std::int64_t i = damageTo + 2048; i < length; ++i)
                ASSERT_NEAR(samples[std::size_t(2 * i)], wholeSamples[std::size_t(2 * i)], 1e-6) << i;
        }
        ASSERT_NO_FATAL_FAILURE(ExpectSeeksOverItAllLandOn(*source, samples, 23));
        ASSERT_TRUE(source->SetPosition(0));
        EXPECT_EQ(ReadStereo(*source), samples) << "a rewind plays the first pass again";
    }
}

// A movie whose sound's header pages are damaged says so, and its picture keeps its length: the
// pages of a sound whose first page was lost are no other movie that follows.
TEST_F(TheoraClipTest, DamagedSoundHeadersOfAMovieAreSaidAndLeaveItsPictureWhole)
{
    using namespace platform::audio::testing;
    movies::MovieParams params;
    params.movingFrames = 150;
    params.fpsNumerator = 15;
    params.soundSeconds = 10.0;
    const std::string whole = ScratchPath("sound-headers-whole.ogv");
    ASSERT_TRUE(movies::WriteMovie(whole, params));
    const std::vector<std::string> pages = OggPages(ReadFileBytes(whole));
    const std::vector<std::size_t> sound = VorbisPages(pages);
    ASSERT_GT(sound.size(), 2u);
    auto corrupt = [](std::string page) {
        page[page.size() / 2] = char(page[page.size() / 2] ^ 0x40);  // its checksum fails
        return page;
    };
    struct Case { const char* name; std::size_t page; std::string replacement; } cases[] = {
        {"the identification page damaged", sound[0], corrupt(pages[sound[0]])},
        {"the identification page lost", sound[0], ""},
        {"the page of the other headers damaged", sound[1], corrupt(pages[sound[1]])},
        {"the identification page's header garbage, its checksum right", sound[0], Garbled(pages[sound[0]])},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = ScratchPath("sound-headers-damaged.ogv");
        std::ofstream(path, std::ios::binary | std::ios::trunc) << OggJoined(pages, {{c.page, c.replacement}});
        std::string error;
        EXPECT_EQ(OpenMovieSound(path, &error), nullptr);
        EXPECT_EQ(error.rfind("damaged Vorbis sound", 0), 0u) << error;
        VideoClip* clip = Open(path);
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip->GetFrameCount(), 150);
        EXPECT_NEAR(clip->GetDuration(), 10.0, 1e-9);
        manager->DestroyClip(clip);
    }
}

// A movie's six-channel sound comes out on the sides the Vorbis order gives its channels.
TEST_F(TheoraClipTest, SurroundSoundInsideTheMovieKeepsItsSides)
{
    struct Case { int channel; bool left; bool right; } cases[] = {
        {0, true, false}, {1, true, true}, {2, false, true}, {5, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.channel);
        movies::MovieParams params = EightColours();
        params.soundSeconds = 0.3;
        params.soundChannels = 6;
        params.soundOnlyChannel = c.channel;
        const std::string path = ScratchPath("surround-" + std::to_string(c.channel) + ".ogv");
        ASSERT_TRUE(movies::WriteMovie(path, params));
        std::unique_ptr<platform::audio::SampleSource> sound = OpenMovieSound(path);
        ASSERT_NE(sound, nullptr);
        ASSERT_EQ(sound->GetChannelCount(), 2);
        std::vector<float> samples(2 * 8000);
        ASSERT_EQ(sound->Read(samples.data(), 8000), 8000);
        float left = 0.0f;
        float right = 0.0f;
        for (std::size_t i = 2000; i < 8000; ++i) {
            left = std::max(left, std::abs(samples[2 * i]));
            right = std::max(right, std::abs(samples[2 * i + 1]));
        }
        EXPECT_EQ(left > 0.05f, c.left) << left;
        EXPECT_EQ(right > 0.05f, c.right) << right;
    }
}

} // namespace
