// Where a frame's drawing is handed to the renderer in parts.
#include "platform/graphics/gl/FrameParts.h"

#include <gtest/gtest.h>

#include <vector>

using platform::graphics::FrameParts;

namespace {

// Draws one frame of these batches and ends it; the primitives drawn so far in
// the frame at each hand-over.
std::vector<int> HandOvers(FrameParts& parts, const std::vector<int>& batches)
{
    std::vector<int> at;
    int drawn = 0;
    for (const int batch : batches)
    {
        drawn += batch;
        if (parts.Drawn(batch))
            at.push_back(drawn);
    }
    parts.FrameEnded();
    return at;
}

std::vector<int> Batches(int count, int size)
{
    return std::vector<int>(count, size);
}

} // namespace

TEST(FrameParts, ALargeFrameGoesInASmallFirstPartThenGrowingOnes)
{
    FrameParts parts;
    const auto tenThousand = Batches(10, 1000);
    EXPECT_EQ(HandOvers(parts, tenThousand), std::vector<int>{}) << "the first frame: nothing to go by";
    EXPECT_EQ(HandOvers(parts, tenThousand), (std::vector<int>{1000, 5000}))
        << "parts of 1000 and 4000; the last 5000 go with the frame";
    EXPECT_EQ(HandOvers(parts, Batches(30, 1000)), (std::vector<int>{1000, 5000, 21000}));
    // Parts end at the draw that fills them, and the next grows from what the part really held.
    EXPECT_EQ(HandOvers(parts, Batches(20, 700)), (std::vector<int>{1400, 7000}));
}

TEST(FrameParts, FramesAfterASmallFrameGoWhole)
{
    FrameParts parts;
    HandOvers(parts, Batches(10, 1000));
    const struct
    {
        const char* name;
        std::vector<int> batches;
        std::vector<int> handOvers;
    } frames[] = {
        // Decided by the frame before: a small one after a large one is still split.
        {"small, after a large frame", Batches(3, 500), {1000}},
        {"large, after a small frame", Batches(10, 1000), {}},
        {"after a large frame", Batches(4, 1000), {1000}},
        {"after a frame of just the size that splits", Batches(80, 50), {1000}},
        {"one draw larger than the first part", {3999}, {3999}},
        {"after a frame one short of the size that splits", Batches(2, 1000), {}},
    };
    for (const auto& frame : frames)
        EXPECT_EQ(HandOvers(parts, frame.batches), frame.handOvers) << frame.name;
}

TEST(FrameParts, OtherSizes)
{
    FrameParts everyDraw(FrameParts::Sizes{1, 0, 0});
    EXPECT_EQ(HandOvers(everyDraw, {3, 1, 2}), (std::vector<int>{3, 4, 6}));
    FrameParts never(FrameParts::Sizes{1, 0, 1 << 30});
    HandOvers(never, Batches(100, 1000));
    EXPECT_EQ(HandOvers(never, {3, 1, 2}), std::vector<int>{});
}
