// The preloader's frame-rate gate: a full buffer of comfortable rates.
#include "Brackwen/Engine/Preloader/CFrameRateGate.h"

#include <gtest/gtest.h>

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
