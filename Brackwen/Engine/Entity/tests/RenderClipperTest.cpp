// The clip rectangle: what it hands the engine core when drawing begins and ends, and its Lua class.
#include "Brackwen/Engine/Entity/RenderClipper.h"
#include "Brackwen/Engine/Entity/tests/ScriptFixture.h"
#include "engine/tests/HeadlessTestSupport.h"
#include "ZemtaFramework/EntityManager/tests/GameLogCapture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <limits>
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
    // Each test gets its own started engine, so the screen-sized clip calls expected below come
    // from the 1024 x 768 screen the class comment describes.
    ClipTest() { StartEngine(engine, false); }

    // Returns only the "SetClipRect" calls made inside `body`, in order. It begins a scene, clears
    // the records, runs `body`, filters the calls, then ends the scene.
    template <typename Body>
    std::vector<std::string> ClipCalls(Body body)
    {
        EXPECT_TRUE(engine.Gfx_BeginScene());
        // Clearing after the scene begins drops whatever the scene start itself sent, so a test
        // sees only the calls its body causes.
        engine.Device().ClearRecords();
        body();
        std::vector<std::string> clips;
        for (const std::string& call : engine.Device().Calls())
            if (call.rfind("SetClipRect", 0) == 0)
                clips.push_back(call);
        // The calls are gathered before the scene ends, so anything ending the scene sends is left
        // out.
        engine.Gfx_EndScene();
        return clips;
    }

    CHeadlessEngine engine;
};

// The width sent is the difference of the stored edges, truncated. For example, x2 = 10.9 + 99.5 =
// 110.4, and 110.4 - 10.9 = 99.5 gives 99, not the 110 - 10 = 100 that truncating each edge first
// would give.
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
        // A fresh clipper per case, so no rectangle or switch carries over from the previous case.
        CRenderClipper clipper;
        clipper.SetClippingRect(c.x, c.y, c.width, c.height);
        EXPECT_THAT(ClipCalls([&] { clipper.BeginClipping(); }), ElementsAre(c.expected)) << c.expected;
    }
}

// An entity's rectangle is made from its position and scale, which may lie far off, be endless
// or be no number at all: it still becomes whole pixels defined. A side reaching past the screen
// covers it; one wholly far off, or of no number, holds nothing.
TEST_F(ClipTest, RectanglesFarOffEndlessOrOfNoNumberClipDefined)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        float x, y, width, height;
        const char* expected;
    };
    // Traces: 10 + inf leaves the right edge at inf, clamped to the screen's 1024, so the width is
    // 1014. -inf + inf is NaN, so the rectangle is empty. -3e38 + 3e38 is exactly 0, so the far
    // edges sit at 0 and the rectangle is 0 x 0. With an endless width the same left edge still
    // covers 0..1024.
    const Case cases[] = {
        {-1e30f, 20, 2e30f, 50, "SetClipRect 0 20 1024 50"},
        {10, 20, inf, 50, "SetClipRect 10 20 1014 50"},
        {-inf, -inf, inf, inf, "SetClipRect 0 0 0 0"},
        {3e9f, 20, 100, 50, "SetClipRect 0 0 0 0"},
        {10, -3e9f, 100, 50, "SetClipRect 0 0 0 0"},
        {nan, 20, 100, 50, "SetClipRect 0 0 0 0"},
        {10, 20, 100, nan, "SetClipRect 0 0 0 0"},
        {-3e38f, -3e38f, 3e38f, 3e38f, "SetClipRect 0 0 0 0"},
        {-3e38f, 0, inf, 10, "SetClipRect 0 0 1024 10"},
    };
    for (const Case& c : cases) {
        CRenderClipper clipper;
        clipper.SetClippingRect(c.x, c.y, c.width, c.height);
        // Each case begins and ends, so exactly two calls are expected: the case's rectangle, then
        // the whole screen.
        const auto clips = ClipCalls([&] {
            clipper.BeginClipping();
            clipper.EndClipping();
        });
        EXPECT_THAT(clips, ElementsAre(c.expected, "SetClipRect 0 0 1024 768"))
            << c.x << ", " << c.y << ", " << c.width << ", " << c.height;
    }
}

// The rectangle is kept as edges: x2 = 10 + 100 = 110 and y2 = 20 + 50 = 70. bClean is false once
// a rectangle has been set.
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

// EndClipping sends the whole screen whatever rectangle was begun, not the clip that was in force
// before.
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

// Only `outer` sends a call. A reset clipper and one given only a visible size send nothing on
// BeginClipping or EndClipping, so the outer clip stays in force across them.
TEST_F(ClipTest, ADisabledClipperLeavesTheEnginesClipAlone)
{
    CRenderClipper outer;
    outer.SetClippingRect(0, 0, 500, 400);
    CRenderClipper inner;
    inner.SetClippingRect(10, 20, 100, 50);
    inner.ResetClippingRect();
    EXPECT_FALSE(inner.IsClipping());

    CRenderClipper neverSet;
    // A visible size alone does not switch clipping on.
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
    // The target never had a visible size set and reads -1. The source's 300 x 200 did not come
    // across.
    EXPECT_FLOAT_EQ(target.GetVisibleWidth(), -1);
    EXPECT_FLOAT_EQ(target.GetVisibleHeight(), -1);
    // Edges 5, 6, 75, 86 are sent back as the origin and the differences 70 x 80.
    EXPECT_THAT(ClipCalls([&] { target.BeginClipping(); }), ElementsAre("SetClipRect 5 6 70 80"));

    // From a clipper that was never set: an empty rectangle and clipping off.
    const CRenderClipper neverSet;
    // Assigning from a never-set clipper empties the target: bClean becomes true, x2 becomes 0 and
    // clipping is off, so BeginClipping sends nothing.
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
    // Counts calls, so a script's SetClippingRect can be shown to reach this override through
    // virtual dispatch.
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
    // Lua only borrows the clippers; both live on this test's stack until its end.
    SetClipper("c", &clipper);
    SetClipper("other", &other);

    Run("c:SetClippingRect(10, 20, 100, 50)\n"
        "local r = c:GetClippingRect()\n"
        "x1, y1, x2, y2 = r.x1, r.y1, r.x2, r.y2\n"
        "c:SetVisibleRect(640, 480)");
    // Exactly one call shows the script went through the override once, and its base call stored
    // the edges read back below.
    EXPECT_EQ(clipper.calls, 1);
    EXPECT_FLOAT_EQ(Number("x1"), 10);
    EXPECT_FLOAT_EQ(Number("y1"), 20);
    EXPECT_FLOAT_EQ(Number("x2"), 110);
    EXPECT_FLOAT_EQ(Number("y2"), 70);
    EXPECT_FLOAT_EQ(clipper.GetVisibleWidth(), 640);
    EXPECT_FLOAT_EQ(clipper.GetVisibleHeight(), 480);

    // Reset turns clipping off but keeps the edges; x2 is still 110 two checks below.
    Run("c:ResetClippingRect()");
    EXPECT_FALSE(clipper.IsClipping());

    // Assigning nil leaves the clipper as it was.
    Run("c:AssignClippingRect(nil)");
    EXPECT_FALSE(clipper.IsClipping());
    EXPECT_FLOAT_EQ(clipper.GetClippingRect().x2, 110);

    // `other` was set to (1, 2, 3, 4), so its x2 is 1 + 3 = 4.
    Run("c:AssignClippingRect(other)");
    EXPECT_TRUE(clipper.IsClipping());
    EXPECT_FLOAT_EQ(clipper.GetClippingRect().x2, 4);
}

// A script's numbers that no clip rectangle can have are refused with a warning naming the call,
// and the clipper stays as it was.
TEST_F(ClipLuaTest, NumbersNoRectangleHasAreRefusedWithAWarningNamingTheCall)
{
    CGameLogCapture log("ClipLuaTest.Log.html");
    CRenderClipper clipper;
    // Set then reset, so the edges (x2 = 4) and the switch (off) are known. The checks after the
    // loop show that no refused call changed them.
    clipper.SetClippingRect(1, 2, 3, 4);
    clipper.ResetClippingRect();
    clipper.SetVisibleRect(30, 40);
    SetClipper("c", &clipper);
    // NaN, both infinities, ±2^30, and 1e300, which is beyond a float's range. 2^29 is taken
    // further down.
    const char* const numbers[] = {"0/0", "math.huge", "-math.huge", "2^30", "-2^30", "1e300"};
    std::size_t warnings = 0;
    for (const char* number : numbers) {
        // Each number goes into the first and into the last argument of each method, so both
        // argument positions are checked.
        for (const std::string& call : {std::string("SetClippingRect(") + number + ", 0, 10, 10)",
                                        std::string("SetClippingRect(0, 0, 10, ") + number + ")",
                                        std::string("SetVisibleRect(") + number + ", 10)",
                                        std::string("SetVisibleRect(10, ") + number + ")"}) {
            Run("c:" + call);
            const auto logged = log.Messages("Warning");
            // The count grows by one per call, so every refused call logs exactly one warning.
            ASSERT_EQ(logged.size(), ++warnings) << call;
            // The prefix is "CRenderClipper:" plus the method name cut at '('. For example,
            // "CRenderClipper:SetVisibleRect: ".
            EXPECT_THAT(logged.back(), ::testing::StartsWith("CRenderClipper:" + call.substr(0, call.find('(')) + ": "))
                << call;
        }
    }
    EXPECT_FALSE(clipper.IsClipping());
    EXPECT_FLOAT_EQ(clipper.GetClippingRect().x2, 4);
    EXPECT_FLOAT_EQ(clipper.GetVisibleWidth(), 30);
    EXPECT_FLOAT_EQ(clipper.GetVisibleHeight(), 40);

    // Fractions and the far edges a screen's clip can have are taken.
    Run("c:SetClippingRect(-2^29, 0.5, 2^29, 10.25) c:SetVisibleRect(2^29, 0.5)");
    EXPECT_TRUE(clipper.IsClipping());
    // y2 = 0.5 + 10.25 = 10.75, so fractions are kept, not rounded.
    EXPECT_FLOAT_EQ(clipper.GetClippingRect().y2, 10.75f);
    // 2^29 = 536870912, taken as the visible width.
    EXPECT_FLOAT_EQ(clipper.GetVisibleWidth(), 536870912.0f);
    // The accepted calls added no warning to those counted in the loop.
    EXPECT_EQ(log.Messages("Warning").size(), warnings);
}

} // namespace
