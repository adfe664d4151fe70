/*
 * Checks how ProcessorGate behaves. Closings are counted, so each needs its own Open, and an Open
 * with no closing standing is dropped. Pass blocks a thread while the gate is closed and returns
 * when the gate opens, or after the hold the gate was built with. An open gate lets Pass through
 * at once.
 */
#include "platform/system/ProcessorGate.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

using platform::ProcessorGate;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

TEST(ProcessorGate, ClosingsNestAndAnOpenTooManyIsIgnored)
{
    ProcessorGate gate(1s);
    EXPECT_TRUE(gate.IsOpen());
    gate.Close();
    gate.Close();
    gate.Open();
    EXPECT_FALSE(gate.IsOpen()) << "one closing still stands";
    gate.Open();
    EXPECT_TRUE(gate.IsOpen());
    gate.Open();
    gate.Close();
    EXPECT_FALSE(gate.IsOpen()) << "the extra Open left no credit behind";
    gate.Open();
}

TEST(ProcessorGate, ThreadWaitsWhileClosedAndGoesOnWhenOpened)
{
    ProcessorGate gate(60s);
    gate.Close();
    std::atomic<bool> passed{false};
    std::thread worker([&] {
        gate.Pass();
        passed = true;
    });
    std::this_thread::sleep_for(50ms);
    EXPECT_FALSE(passed) << "held by the closed gate";
    const auto opened = Clock::now();
    gate.Open();
    worker.join();
    EXPECT_TRUE(passed);
    EXPECT_LT(Clock::now() - opened, 10s) << "woken by the opening, not by the hold's end";

    const auto start = Clock::now();
    gate.Pass();
    EXPECT_LT(Clock::now() - start, 10s) << "an open gate does not hold";
}

TEST(ProcessorGate, GateLeftClosedHoldsNoLongerThanItsLongestHold)
{
    ProcessorGate gate(20ms);
    gate.Close();
    const auto start = Clock::now();
    std::thread worker([&] { gate.Pass(); });
    worker.join();
    const auto held = Clock::now() - start;
    EXPECT_GE(held, 20ms);
    EXPECT_LT(held, 10s);
}
