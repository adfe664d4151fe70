// The monotonic clock moves forward; the manual clock moves only when stepped.
#include "platform/clock/Clock.h"

#include <gtest/gtest.h>

#include <ctime>

TEST(MonotonicClock, SleepMovesItForwardByAtLeastTheTimeAsked)
{
    platform::Clock& clock = platform::MonotonicClock();
    std::uint32_t before = clock.Milliseconds();
    clock.Sleep(5);
    // Unsigned subtraction keeps the difference right even if the count wrapped between the two
    // reads; the 5000 bound only catches a clock that jumped.
    std::uint32_t elapsed = clock.Milliseconds() - before;
    EXPECT_GE(elapsed, 5u);
    EXPECT_LT(elapsed, 5000u);
}

TEST(MonotonicClock, SleepOfZeroGivesTheProcessorAwayForAMoment)
{
    platform::Clock& clock = platform::MonotonicClock();
    // std::clock counts processor time used by the process, so spinning through 50 wall
    // milliseconds would use about that much, while sleeping uses little.
    const std::clock_t cpuBefore = std::clock();
    const std::uint32_t before = clock.Milliseconds();
    int waits = 0;
    while (clock.Milliseconds() - before < 50)
    {
        clock.Sleep(0);
        ++waits;
    }
    const double cpuMs = 1000.0 * static_cast<double>(std::clock() - cpuBefore) / CLOCKS_PER_SEC;
    EXPECT_LT(cpuMs, 25.0) << "the waits slept rather than spun";
    // At a tenth of a millisecond per wait, 50 milliseconds allows up to about 500 waits; 10
    // leaves room for a coarse scheduler.
    EXPECT_GE(waits, 10) << "each wait is a fraction of a millisecond";
}

TEST(ManualClock, MovesOnlyWhenSteppedOrSleeping)
{
    platform::ManualClock clock(100);
    EXPECT_EQ(clock.Milliseconds(), 100u);
    EXPECT_EQ(clock.Milliseconds(), 100u);
    clock.Advance(16);
    // Sleep steps the manual clock just as Advance does: 100 + 16 + 1 = 117.
    clock.Sleep(1);
    EXPECT_EQ(clock.Milliseconds(), 117u);
}

TEST(ManualClock, DifferencesSurviveTheWrapAround)
{
    // Advancing by 0x20 wraps the count to 0x10, and 0x10 - 0xFFFFFFF0 is still 0x20 in 32-bit
    // unsigned arithmetic.
    platform::ManualClock clock(0xFFFFFFF0u);
    std::uint32_t before = clock.Milliseconds();
    clock.Advance(0x20);
    EXPECT_EQ(clock.Milliseconds() - before, 0x20u);
}
