// The frame stamp and the render-state stack.
#include "engine/RenderContext.h"

#include <gtest/gtest.h>

using Brackwen::CRenderContext;

TEST(RenderContext, StampCountsToAThousandAndStartsAgainAtOne)
{
    CRenderContext context;
    EXPECT_EQ(context.GetFrame(), 0);
    int previous = context.GetFrame();
    for (int frame = 1; frame <= 1001; ++frame)
    {
        // AdvanceFrame reports true on every call, including the one that wraps.
        EXPECT_TRUE(context.AdvanceFrame());
        // Code that caches the stamp sees a change every frame, the wrap included.
        EXPECT_NE(context.GetFrame(), previous);
        previous = context.GetFrame();
        if (frame == 1000)
        {
            EXPECT_EQ(context.GetFrame(), 1000);
        }
    }
    // Advance 1000 gives 1000. Advance 1001 wraps to 1, not 0, so a new stamp never equals the
    // starting 0.
    EXPECT_EQ(context.GetFrame(), 1);
}

TEST(RenderContext, StackOfRectangles)
{
    CRenderContext context;
    EXPECT_EQ(context.Top(), nullptr);
    // On an empty stack, SetTop and Pop do nothing and Top stays null.
    context.SetTop(1, 2, 3, 4);
    context.Pop();
    EXPECT_EQ(context.Top(), nullptr);

    context.Push();
    ASSERT_NE(context.Top(), nullptr);
    // The first pushed entry starts with a null rectangle.
    EXPECT_TRUE(context.Top()->rect.IsNull());
    // SetTop's arguments land in the rectangle: 1 becomes x and 4 becomes height, as the checks
    // after the Pop show.
    context.SetTop(1, 2, 3, 4);
    context.Push();
    context.SetTop(5, 6, 7, 8);
    EXPECT_EQ(context.Top()->rect.x, 5);
    context.Pop();
    EXPECT_EQ(context.Top()->rect.x, 1);
    EXPECT_EQ(context.Top()->rect.height, 4);
    context.Pop();
    EXPECT_EQ(context.Top(), nullptr);
}

TEST(RenderContext, CurrentContextIsTheOneTheApplicationSets)
{
    // The current context is static and starts null. The test sets it back to null so later tests
    // find it as they expect.
    EXPECT_EQ(CRenderContext::GetCurrent(), nullptr);
    auto context = std::make_unique<CRenderContext>();
    CRenderContext::SetCurrent(context.get());
    EXPECT_EQ(CRenderContext::GetCurrent(), context.get());
    CRenderContext::SetCurrent(nullptr);
    EXPECT_EQ(CRenderContext::GetCurrent(), nullptr);
}
