// Frames paced by the display: the schedule on its own, and the frame loop
// with ORB_FPS -1 (paced) and 0 (as fast as it goes), on an injected clock.
#include "engine/DisplayPacer.h"
#include "engine/headless/HeadlessEngine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

// Runs frames for a second of clock time: each frame's work moves the clock
// by `work` (which may also wait for a vertical blank). The frames begun
// within the second, and every wait the pacer asked for.
struct SSecond
{
    int frames = 0;
    std::vector<std::uint32_t> waits;
};

SSecond PaceOneSecond(int hertz, const std::function<std::uint32_t(std::uint32_t)>& work)
{
    CDisplayPacer pacer;
    pacer.SetRefreshRate(hertz);
    SSecond second;
    for (std::uint32_t now = 0; now < 1000;)
    {
        if (std::uint32_t wait = pacer.Wait(now))
        {
            second.waits.push_back(wait);
            now += wait;
            continue;
        }
        pacer.FrameStarted(now);
        ++second.frames;
        now = work(now);
        pacer.FrameEnded(now);
    }
    return second;
}

std::function<std::uint32_t(std::uint32_t)> Costing(std::uint32_t ms)
{
    return [ms](std::uint32_t now) { return now + ms; };
}

} // namespace

TEST(DisplayPacer, NoMoreFramesASecondThanTheDisplayShows)
{
    struct Case
    {
        int hertz;
        std::uint32_t workMs;
        int frames;
    } cases[] = {
        {60, 2, 60},
        {60, 0, 60},
        {144, 1, 144},
        {50, 3, 50},
        {75, 10, 75},
        {60, 25, 40},  // slower than the display: never held back
        {0, 2, 500},   // no limit
    };
    for (const Case& c : cases)
    {
        SSecond second = PaceOneSecond(c.hertz, Costing(c.workMs));
        EXPECT_EQ(second.frames, c.frames) << c.hertz << " Hz, " << c.workMs << " ms a frame";
    }
}

TEST(DisplayPacer, AFrameHeldByTheVerticalBlankIsFollowedAtOnce)
{
    // The driver's swap returns at the display's blanks, which come a little
    // faster than the rate the display reports: waiting on top would now and
    // then miss one.
    const double blank = 1000.0 / 60.2;
    auto toNextBlank = [blank](std::uint32_t now) {
        return static_cast<std::uint32_t>(std::ceil((std::floor((now + 2) / blank) + 1) * blank));
    };
    SSecond second = PaceOneSecond(60, toNextBlank);
    EXPECT_TRUE(second.waits.empty());
    EXPECT_EQ(second.frames, 61);
}

TEST(DisplayPacer, AStallIsNotMadeUpForWithABurst)
{
    CDisplayPacer pacer;
    pacer.SetRefreshRate(60);
    pacer.FrameStarted(0);
    pacer.FrameEnded(2);
    EXPECT_EQ(pacer.Wait(2), 15u);
    // A frame that starts 300 ms late starts the schedule anew.
    pacer.FrameStarted(300);
    pacer.FrameEnded(302);
    EXPECT_EQ(pacer.Wait(302), 15u);
}

namespace {

// The engine's frame loop running frames of `workMs` for a second of its clock.
struct SLoop
{
    int frames = 0;
    std::vector<std::uint32_t> sleeps;
};

SLoop RunLoopForASecond(int fps, int refreshRate, std::uint32_t workMs)
{
    static CHeadlessEngine* running = nullptr;
    static std::uint32_t work = 0;
    static std::uint32_t end = 0;
    static int frames = 0;
    CHeadlessEngine engine;
    engine.desktop.refreshRate = refreshRate;
    engine.System_SetStateInt(ORB_FPS, fps);
    running = &engine;
    work = workMs;
    frames = 0;
    engine.System_SetStateFunc(ORB_FRAMEFUNC, [] {
        ++frames;
        running->Clock().Advance(work);
        return running->Clock().Milliseconds() >= end;
    });
    EXPECT_TRUE(engine.Start());
    end = engine.Clock().Milliseconds() + 1000;
    engine.Clock().sleeps.clear();
    engine.System_Start();
    SLoop loop{frames, engine.Clock().sleeps};
    running = nullptr;
    return loop;
}

} // namespace

TEST(DisplayPacing, TheLoopKeepsToTheRefreshRateAsleep)
{
    struct Case
    {
        int fps, refreshRate;
        std::uint32_t workMs;
        int minFrames, maxFrames;
    } cases[] = {
        {-1, 60, 2, 60, 61},
        {-1, 144, 2, 144, 145},
        {-1, 0, 2, 60, 61},       // a display that does not tell: 60 Hz
        {0, 60, 2, 300, 500},     // benchmarks: as fast as it goes
    };
    for (const Case& c : cases)
    {
        SLoop loop = RunLoopForASecond(c.fps, c.refreshRate, c.workMs);
        const std::string which = "ORB_FPS " + std::to_string(c.fps) + ", " + std::to_string(c.refreshRate) + " Hz";
        EXPECT_GE(loop.frames, c.minFrames) << which;
        EXPECT_LE(loop.frames, c.maxFrames) << which;
        if (c.fps == -1)
        {
            // The waits between frames are sleeps, not a spinning loop.
            const auto spins = std::count(loop.sleeps.begin(), loop.sleeps.end(), 0u);
            EXPECT_LE(spins, loop.frames) << which;
        }
    }
}

// What the engine tells of its pace: the display's refresh rate while it paces the frames (60 Hz
// when the display does not say), ORB_FPS when that fixes the rate, nothing when nothing limits it.
TEST(DisplayPacing, TheEngineTellsItsPace)
{
    struct Case
    {
        int fps, refreshRate, pace;
    } cases[] = {{-1, 50, 50}, {-1, 30, 30}, {-1, 0, 60}, {25, 50, 25}, {0, 50, 0}};
    for (const Case& c : cases)
    {
        CHeadlessEngine engine;
        engine.desktop.refreshRate = c.refreshRate;
        engine.System_SetStateInt(ORB_FPS, c.fps);
        ASSERT_TRUE(engine.Start());
        EXPECT_EQ(engine.System_GetStateInt(ORB_FRAMEPACE), c.pace)
            << "ORB_FPS " << c.fps << ", " << c.refreshRate << " Hz";
    }
}
