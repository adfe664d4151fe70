// The preloader's frame-rate gate: a full buffer of comfortable rates.
#include "Brackwen/Engine/Preloader/CFrameRateGate.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Brackwen::CFrameRateGate;

struct SGateCase
{
    const char* name;
    unsigned bufferSize, threshold;
    std::vector<unsigned> samples;  // oldest first
    bool passes;
};

TEST(CFrameRateGate, PassesOnlyWithAFullBufferAboveTheThreshold)
{
    const std::vector<unsigned> nine50(9, 50);
    auto with = [&](std::vector<unsigned> head, unsigned newest) {
        head.push_back(newest);
        return head;
    };
    const SGateCase cases[] = {
        {"newest 46 passes", 10, 40, with(nine50, 46), true},
        {"newest 45 fails", 10, 40, with(nine50, 45), false},
        {"nine samples never pass", 10, 40, nine50, false},
        {"average at the threshold fails", 2, 40, {34, 47}, false},  // (34 + 47) / 2 = 40
        {"average just above passes", 2, 40, {35, 47}, true},
        {"older samples than the buffer drop out", 2, 40, {0, 0, 0, 50, 50}, true},
        {"off: nothing needed", 0, 40, {}, true},
        {"off: even slow frames", 0, 40, {1, 1}, true},
    };
    for (const SGateCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        CFrameRateGate gate;
        gate.SetBufferSize(c.bufferSize);
        gate.SetThreshold(c.threshold);
        for (unsigned sample : c.samples)
            gate.AddSample(sample);
        EXPECT_EQ(gate.Passes(), c.passes);
    }
}

// Frames paced by the display come no faster than its refresh rate, and measure a little short of
// it: at any usual rate a game that keeps up with its display loads, and one that slows down to
// two thirds of its pace (at 60 Hz and below) does not. Without a pace, or at a fast display, the
// threshold holds as set.
TEST(CFrameRateGate, TheThresholdFollowsTheDisplaysPace)
{
    struct SPaceCase
    {
        unsigned pace, effective;
    };
    const SPaceCase cases[] = {{0, 40}, {144, 40}, {75, 40}, {60, 40}, {50, 33}, {48, 32}, {30, 20}, {25, 16},
                               {24, 16}, {15, 8}, {10, 3}, {7, 0}, {1, 0}};
    for (const SPaceCase& c : cases)
    {
        SCOPED_TRACE("pace " + std::to_string(c.pace));
        CFrameRateGate gate;
        gate.SetPace(c.pace);
        EXPECT_EQ(gate.EffectiveThreshold(), c.effective);
        if (c.pace < 8)
            continue;
        auto steady = [&](unsigned fps) {
            for (int i = 0; i < 10; ++i)
                gate.AddSample(fps);
            return gate.Passes();
        };
        EXPECT_TRUE(steady(c.pace - 1)) << "keeping up with the display";
        EXPECT_FALSE(steady(c.effective)) << "no faster than the threshold";
    }
}

TEST(CFrameRateGate, PassingEmptiesTheBuffer)
{
    CFrameRateGate gate;  // 10 samples over 40 by default
    for (int i = 0; i < 10; ++i)
        gate.AddSample(60);
    EXPECT_TRUE(gate.Passes());
    EXPECT_FALSE(gate.Passes());
    for (int i = 0; i < 9; ++i)
        gate.AddSample(60);
    EXPECT_FALSE(gate.Passes());
    gate.AddSample(60);
    EXPECT_TRUE(gate.Passes());
}

TEST(CFrameRateGate, AShrunkBufferFitsItsNewSizeAtTheNextSample)
{
    CFrameRateGate gate;
    for (int i = 0; i < 10; ++i)
        gate.AddSample(60);
    gate.SetBufferSize(8);
    EXPECT_FALSE(gate.Passes());  // ten held
    gate.AddSample(60);
    EXPECT_TRUE(gate.Passes());
}

} // namespace
