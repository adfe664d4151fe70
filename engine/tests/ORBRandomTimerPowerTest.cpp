// The random generator's numbers, the frame timer and the power status code.
#include "engine/tests/EngineTestSupport.h"

#include "engine/FrameTimer.h"
#include "engine/PowerState.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

// The seed whose next step is `next`: the generator's multiplier is odd, so
// the step can be undone.
std::uint32_t SeedBefore(std::uint32_t next)
{
    std::uint32_t inverse = 214013u;  // Newton's iteration for the inverse modulo 2^32
    for (int i = 0; i < 5; ++i)
        inverse *= 2u - 214013u * inverse;
    return (next - 2531011u) * inverse;
}

} // namespace

TEST(ORBRandom, NumbersFollowTheGeneratorsConstants)
{
    EngineRef engine;
    engine->Random_Seed(1);
    EXPECT_EQ(engine->Random_Int(0, 9), 9);

    // Each step: seed = seed * 214013 + 2531011, r = seed ^ (seed >> 15).
    engine->Random_Seed(12345);
    std::uint32_t seed = 12345u;
    for (int i = 0; i < 5; ++i)
    {
        seed = seed * 214013u + 2531011u;
        EXPECT_EQ(engine->Random_Int(-100, 100), -100 + static_cast<int>((seed ^ (seed >> 15)) % 201u));
    }
    seed = seed * 214013u + 2531011u;
    EXPECT_FLOAT_EQ(engine->Random_Float(2.0f, 4.0f), 2.0f + 2.0f * (seed >> 16) * (1.0f / 65535.0f));
}

TEST(ORBRandom, BoundsAreReached)
{
    EngineRef engine;
    engine->Random_Seed(7);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(engine->Random_Int(5, 5), 5);

    engine->Random_Seed(static_cast<int>(SeedBefore(0xFFFF1234u)));
    EXPECT_EQ(engine->Random_Float(0.0f, 1.0f), 1.0f);
    engine->Random_Seed(static_cast<int>(SeedBefore(0x0000FFFFu)));
    EXPECT_EQ(engine->Random_Float(3.0f, 8.0f), 3.0f);
}

TEST(ORBRandom, BoundsTheWrongWayRoundOrTheWholeRangeStayDefined)
{
    EngineRef engine;
    engine->Random_Seed(99);
    for (int i = 0; i < 200; ++i)
    {
        int value = engine->Random_Int(10, 3);
        EXPECT_GE(value, 3);
        EXPECT_LE(value, 10);
    }
    // max - min + 1 wraps to 0 here; it must not divide by it.
    engine->Random_Seed(1);
    std::uint32_t seed = 1u * 214013u + 2531011u;
    EXPECT_EQ(engine->Random_Int(INT_MIN, INT_MAX), static_cast<int>((seed ^ (seed >> 15)) + 0x80000000u));
}

TEST(ORBRandom, SeedIsSharedByTheProcess)
{
    EngineRef engine;
    engine->Random_Seed(42);
    int first = engine->Random_Int(0, 1000000);
    engine->Random_Seed(42);
    {
        // A later engine object continues the same sequence.
        ORB* again = orbCreate();
        EXPECT_EQ(again->Random_Int(0, 1000000), first);
        again->Release();
    }
}

TEST(FrameTimer, StepsAndStallGuard)
{
    struct { std::uint32_t elapsed; int fps; float delta; } cases[] = {
        {16, 60, 0.016f}, {200, 0, 0.2f}, {250, 50, 0.02f}, {250, 0, 0.01f}, {5000, 300, 0.003f},
    };
    for (auto c : cases)
    {
        CFrameTimer timer;
        timer.Reset(1000);
        timer.Step(c.elapsed, CFrameTimer::FixedFrameMs(c.fps), 1000 + c.elapsed);
        EXPECT_FLOAT_EQ(timer.Delta(), c.delta) << c.elapsed << " ms at " << c.fps;
        EXPECT_FLOAT_EQ(timer.Time(), c.delta);
    }
}

TEST(FrameTimer, TimeSumsTheStepsAndRateIsMeasuredOverHalfSeconds)
{
    CFrameTimer timer;
    std::uint32_t now = 0xFFFFFF00u;  // across the clock's wrap-around
    timer.Reset(now);
    EXPECT_EQ(timer.FPS(), 0.0f);
    float time = 0.0f;
    bool measured = false;
    // 30 frames of 17 ms: 510 ms, the window closes with the 30th frame.
    for (int frame = 1; frame <= 30; ++frame)
    {
        now += 17;
        EXPECT_EQ(timer.SinceLastFrame(now), 17u);
        measured = timer.Step(17, 0, now);
        time += 0.017f;
        EXPECT_EQ(measured, frame == 30) << frame;
    }
    EXPECT_NEAR(timer.FPS(), 58.82f, 0.01f);
    EXPECT_NEAR(timer.Time(), time, 1e-4f);
    // The next window starts from zero frames.
    now += 20;
    EXPECT_FALSE(timer.Step(20, 0, now));
    EXPECT_NEAR(timer.FPS(), 58.82f, 0.01f);
}

TEST(ORBPower, StatusCodes)
{
    auto status = [](bool mains, bool battery, int percent) {
        return std::optional<platform::SPowerStatus>(platform::SPowerStatus{mains, battery, percent});
    };
    struct { std::optional<platform::SPowerStatus> status; int code; } cases[] = {
        {std::nullopt, -2},
        {status(true, true, 40), -1},
        {status(true, false, -1), -1},
        {status(false, false, -1), -2},
        {status(false, true, 40), 40},
        {status(false, true, 0), 0},
        {status(false, true, -1), 255},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PowerStatusCode(c.status), c.code);
}
