// The clip rectangle: what it hands the engine core when drawing begins and ends, and its Lua class.
#include "Brackwen/Engine/Entity/RenderClipper.h"
#include "Brackwen/Engine/Entity/tests/ScriptFixture.h"
#include "engine/tests/HeadlessTestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

using Brackwen::CRenderClipper;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// The clip rectangles the device was given, in the order given. The windowed 1024 x 768 screen
// maps logical pixels one to one onto the back buffer.
class ClipTest : public ::testing::Test
{
protected:
    ClipTest() { StartEngine(engine, false); }

    template <typename Body>
    std::vector<std::string> ClipCalls(Body body)
    {
        EXPECT_TRUE(engine.Gfx_BeginScene());
        engine.Device().ClearRecords();
        body();
        std::vector<std::string> clips;
        for (const std::string& call : engine.Device().Calls())
            if (call.rfind("SetClipRect", 0) == 0)
                clips.push_back(call);
        engine.Gfx_EndScene();
        return clips;
    }

    CHeadlessEngine engine;
};

TEST_F(ClipTest, BeginClippingTruncatesTheFloatDifferences)
{
    struct Case
    {
        float x, y, width, height;
        const char* expected;
    };
    const Case cases[] = {
        {10, 20, 100, 50, "SetClipRect 10 20 100 50"},
        {10.9f, 20.9f, 99.5f, 49.5f, "SetClipRect 10 20 99 49"},
    };
    for (const Case& c : cases) {
        CRenderClipper clipper;
        clipper.SetClippingRect(c.x, c.y, c.width, c.height);
        EXPECT_THAT(ClipCalls([&] { clipper.BeginClipping(); }), ElementsAre(c.expected)) << c.expected;
    }
}

TEST_F(ClipTest, SetClippingRectStoresTheRightAndBottomEdges)
{
    CRenderClipper clipper;
    clipper.SetClippingRect(10, 20, 100, 50);
    const orbRect& rect = clipper.GetClippingRect();
    EXPECT_TRUE(clipper.IsClipping());
    EXPECT_FALSE(rect.bClean);
    EXPECT_FLOAT_EQ(rect.x1, 10);
    EXPECT_FLOAT_EQ(rect.y1, 20);
    EXPECT_FLOAT_EQ(rect.x2, 110);
    EXPECT_FLOAT_EQ(rect.y2, 70);
}

TEST_F(ClipTest, EndClippingGivesBackTheWholeScreen)
{
    CRenderClipper clipper;
    clipper.SetClippingRect(10, 20, 100, 50);
    const auto clips = ClipCalls([&] {
        clipper.BeginClipping();
        clipper.EndClipping();
    });
    ASSERT_EQ(clips.size(), 2u);
    EXPECT_EQ(clips[1], "SetClipRect 0 0 1024 768");
}

TEST_F(ClipTest, ADisabledClipperLeavesTheEnginesClipAlone)
{
    CRenderClipper outer;
    outer.SetClippingRect(0, 0, 500, 400);
    CRenderClipper inner;
    inner.SetClippingRect(10, 20, 100, 50);
    inner.ResetClippingRect();
    EXPECT_FALSE(inner.IsClipping());

    CRenderClipper neverSet;
    neverSet.SetVisibleRect(300, 200);
    EXPECT_FALSE(neverSet.IsClipping());

    const auto clips = ClipCalls([&] {
        outer.BeginClipping();
        inner.BeginClipping();
        inner.EndClipping();
        neverSet.BeginClipping();
        neverSet.EndClipping();
    });
    EXPECT_THAT(clips, ElementsAre("SetClipRect 0 0 500 400"));
}

TEST_F(ClipTest, AssignCopiesTheSwitchAndRectangleButNotTheVisibleSize)
{
    CRenderClipper source;
    source.SetClippingRect(5, 6, 70, 80);
    source.SetVisibleRect(300, 200);

    CRenderClipper target;
    target.SetClippingRect(1, 1, 1, 1);
    target.ResetClippingRect();
    target.AssignClippingRect(source);
    EXPECT_TRUE(target.IsClipping());
    EXPECT_FLOAT_EQ(target.GetVisibleWidth(), -1);
    EXPECT_FLOAT_EQ(target.GetVisibleHeight(), -1);
    EXPECT_THAT(ClipCalls([&] { target.BeginClipping(); }), ElementsAre("SetClipRect 5 6 70 80"));

    // From a clipper that was never set: an empty rectangle and clipping off.
    const CRenderClipper neverSet;
    target.AssignClippingRect(neverSet);
    EXPECT_FALSE(target.IsClipping());
    EXPECT_TRUE(target.GetClippingRect().bClean);
    EXPECT_FLOAT_EQ(target.GetClippingRect().x2, 0);
    EXPECT_THAT(ClipCalls([&] { target.BeginClipping(); }), IsEmpty());
}

// A clipper whose own SetClippingRect a script must reach.
class CDerivingClipper : public CRenderClipper
{
public:
    void SetClippingRect(float x, float y, float width, float height) override
    {
        ++calls;
        CRenderClipper::SetClippingRect(x, y, width, height);
    }
    int calls = 0;
};

class ClipLuaTest : public ScriptFixture
{
};

TEST_F(ClipLuaTest, ScriptsSetReadResetAndAssignTheRectangle)
{
    CDerivingClipper clipper;
    CRenderClipper other;
    other.SetClippingRect(1, 2, 3, 4);
    SetClipper("c", &clipper);
    SetClipper("other", &other);

    Run("c:SetClippingRect(10, 20, 100, 50)\n"
        "local r = c:GetClippingRect()\n"
        "x1, y1, x2, y2 = r.x1, r.y1, r.x2, r.y2\n"
        "c:SetVisibleRect(640, 480)");
    EXPECT_EQ(clipper.calls, 1);
    EXPECT_FLOAT_EQ(Number("x1"), 10);
    EXPECT_FLOAT_EQ(Number("y1"), 20);
    EXPECT_FLOAT_EQ(Number("x2"), 110);
    EXPECT_FLOAT_EQ(Number("y2"), 70);
    EXPECT_FLOAT_EQ(clipper.GetVisibleWidth(), 640);
    EXPECT_FLOAT_EQ(clipper.GetVisibleHeight(), 480);

    Run("c:ResetClippingRect()");
    EXPECT_FALSE(clipper.IsClipping());

    // Assigning nil leaves the clipper as it was.
    Run("c:AssignClippingRect(nil)");
    EXPECT_FALSE(clipper.IsClipping());
    EXPECT_FLOAT_EQ(clipper.GetClippingRect().x2, 110);

    Run("c:AssignClippingRect(other)");
    EXPECT_TRUE(clipper.IsClipping());
    EXPECT_FLOAT_EQ(clipper.GetClippingRect().x2, 4);
}

} // namespace
