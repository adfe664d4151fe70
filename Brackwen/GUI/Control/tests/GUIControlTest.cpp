// CGUIControl: the hit test, the hover arbitration, presses, releases and clicks, the key
// equivalent, the action, tags and attributes, driven through the engine core's input.
#include "Brackwen/GUI/Control/tests/GUITestBench.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <cmath>
#include <functional>

using Brackwen::CGUIControl;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

constexpr int Left = 1;
constexpr int Right = 2;

class GUIControl : public GUIFixture
{
protected:
    GUIControl()
    {
        Run("clicks = 0; names = ''\n"
            "function OnClick() clicks = clicks + 1 end\n"
            "function Record(name) names = names .. name .. ';' end");
    }

    // A probe handed to the manager, covering (left, top, width, height), its action "OnClick".
    CProbeControl* Probe(const std::string& name, float left, float top, float width, float height)
    {
        auto* control = Add(new CProbeControl(name));
        control->SetRect(left, top, width, height);
        control->SetAction("OnClick");
        return control;
    }

    int Clicks() { return static_cast<int>(Number("clicks")); }

    // The journal since the last call.
    std::vector<std::string> Taken()
    {
        std::vector<std::string> taken;
        taken.swap(ControlJournal());
        return taken;
    }
};

TEST_F(GUIControl, StartsEnabledWithoutTagKeyActionOrRectangle)
{
    CGUIControl control;
    EXPECT_TRUE(control.IsEnabled());
    EXPECT_EQ(control.GetTag(), -1);
    EXPECT_EQ(control.GetKeyEquivalent(), -1);
    EXPECT_EQ(control.GetActionName(), "");
    EXPECT_EQ(control.GetActionSound(), "");
    EXPECT_FALSE(control.IsHovered());
    EXPECT_FALSE(control.IsLeftPressed());
    EXPECT_FALSE(control.IsRightPressed());
    EXPECT_EQ(control.GetRectWidth(), 0.0f);
    EXPECT_TRUE(control.GetAttributes().empty());
    EXPECT_EQ(control.Count(), 0);
}

struct SPointCase
{
    float left, top, width, height, x, y;
    bool inside;
};

TEST_F(GUIControl, TestPointHoldsAllFourEdges)
{
    const SPointCase cases[] = {
        {10, 20, 30, 40, 10, 20, true},     // left-top corner
        {10, 20, 30, 40, 40, 60, true},     // right-bottom corner
        {10, 20, 30, 40, 25, 60, true},     // bottom edge
        {10, 20, 30, 40, 40.001f, 30, false},
        {10, 20, 30, 40, 9.999f, 30, false},
        {10, 20, 30, 40, 20, 19.999f, false},
        {10, 20, 30, 40, 20, 60.001f, false},
        {5, 7, 0, 0, 5, 7, false},          // a rectangle without area holds no point, not even its corner
        {5, 7, 3, 0, 6, 7, false},
        {5, 7, 0, 3, 5, 8, false},
        // The sum is rounded to single precision: 0.1f + 0.2f is 0.3f exactly as a float.
        {0.1f, 0, 0.2f, 1, 0.3f, 0.5f, true},
    };
    for (const SPointCase& c : cases)
    {
        CGUIControl control;
        control.SetRect(c.left, c.top, c.width, c.height);
        EXPECT_EQ(control.TestPoint(c.x, c.y), c.inside)
            << c.left << "," << c.top << " " << c.width << "x" << c.height << " at " << c.x << "," << c.y;
    }
}

TEST_F(GUIControl, MovingCentresTheRectangleOnTheScreenPositionAndSetRectPlacesItAsGiven)
{
    CGUIControl parent;
    parent.SetXY(100, 50);
    CGUIControl control;
    control.AttachTo(&parent);
    control.SetRect(0, 0, 40, 20);
    EXPECT_EQ(control.GetRectLeft(), 0.0f);  // no re-centring before a move

    control.SetXY(10, 10);
    EXPECT_EQ(control.GetRectLeft(), 90.0f);
    EXPECT_EQ(control.GetRectTop(), 50.0f);
    EXPECT_EQ(control.GetRectWidth(), 40.0f);
    EXPECT_EQ(control.GetRectHeight(), 20.0f);

    // A move of the parent reaches the child's rectangle too.
    parent.SetXY(200, 50);
    EXPECT_EQ(control.GetRectLeft(), 190.0f);

    control.SetRect(1, 2, 3, 4);
    EXPECT_EQ(control.GetRectLeft(), 1.0f);
    EXPECT_EQ(control.GetRectTop(), 2.0f);
    control.Detach();
}

TEST_F(GUIControl, TheControlListKeepsConstructionOrderUntilDeletion)
{
    const std::size_t before = CGUIControl::GetControlList().size();
    auto* first = Add(new CGUIControl);
    auto* second = Add(new CGUIControl);
    const auto& list = CGUIControl::GetControlList();
    ASSERT_EQ(list.size(), before + 2);
    EXPECT_EQ(list[before], first);
    EXPECT_EQ(list[before + 1], second);

    Frame();
    first->Destroy();
    EXPECT_EQ(list.size(), before + 2);  // destroyed, not yet deleted
    Frame();
    ASSERT_EQ(list.size(), before + 1);
    EXPECT_EQ(list[before], second);
}

TEST_F(GUIControl, TheHoverIsTakenOnceAndLeftWhenTheMouseGoes)
{
    CProbeControl* control = Probe("a", 100, 100, 50, 50);
    MouseAt(120, 120);
    Frames(3);
    EXPECT_THAT(Taken(), ElementsAre("a.OnMouseOver(1)"));
    EXPECT_TRUE(control->IsHovered());

    MouseAt(10, 10);
    Frames(2);
    EXPECT_THAT(Taken(), ElementsAre("a.OnMouseOver(0)"));
    EXPECT_FALSE(control->IsHovered());
}

TEST_F(GUIControl, TheMousePositionComesFromWindowEventsThroughTheEngine)
{
    CProbeControl* control = Probe("a", 100, 100, 50, 50);
    MoveMouse(120, 130);
    Frames(2);  // the first one merges the new control
    EXPECT_EQ(engine.GetMouseX(), 120.0f);
    EXPECT_EQ(engine.GetMouseY(), 130.0f);
    EXPECT_TRUE(control->IsHovered());
}

struct SArbitrationCase
{
    const char* what;
    float layerA, zA, layerB, zB;
    bool aHovered, bHovered;
};

TEST_F(GUIControl, TheHighestLayerThenTheHighestScreenZTakesTheHover)
{
    const SArbitrationCase cases[] = {
        {"higher layer wins", 2, 0, 1, 5, true, false},
        {"lower layer loses", 1, 5, 2, 0, false, true},
        {"same layer, higher z wins", 1, 0.5f, 1, 0.25f, true, false},
        {"same layer, lower z loses", 1, 0.25f, 1, 0.5f, false, true},
    };
    for (const SArbitrationCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        CProbeControl* a = Probe("a", 0, 0, 100, 100);
        CProbeControl* b = Probe("b", 50, 50, 100, 100);
        a->SetLayer(c.layerA);
        a->SetZ(c.zA);
        b->SetLayer(c.layerB);
        b->SetZ(c.zB);
        MouseAt(75, 75);
        Frames(2);
        EXPECT_EQ(a->IsHovered(), c.aHovered);
        EXPECT_EQ(b->IsHovered(), c.bHovered);

        // Where only one of them holds the point, it takes the hover whatever its layer.
        MouseAt(10, 10);
        Frame();
        EXPECT_TRUE(a->IsHovered());
        EXPECT_FALSE(b->IsHovered());
        a->Destroy();
        b->Destroy();
        Frame();
    }
}

TEST_F(GUIControl, TheLayerComesFromTheNearestAncestorWithOneAndZIsSummedUpTheChain)
{
    auto* screen = Add(new CGUIControl);  // a zero-sized rectangle far away blocks nothing
    screen->SetRect(-500, -500, 0, 0);
    screen->SetLayer(3);
    screen->SetZ(0.5f);
    CProbeControl* child = Probe("child", 0, 0, 100, 100);
    child->AttachTo(screen);
    CProbeControl* other = Probe("other", 0, 0, 100, 100);
    other->SetLayer(3);
    other->SetZ(0.75f);  // child's screen z is 0.5 + 0.5 = 1
    child->SetZ(0.5f);
    child->SetRect(0, 0, 100, 100);
    MouseAt(50, 50);
    Frames(2);
    EXPECT_TRUE(child->IsHovered());
    EXPECT_FALSE(other->IsHovered());
    child->Detach();
}

TEST_F(GUIControl, AControlUnderAWinnerIsForcedOutInEveryFrameEvenWhenNotHovered)
{
    CProbeControl* top = Probe("top", 0, 0, 100, 100);
    top->SetLayer(2);
    CProbeControl* below = Probe("below", 0, 0, 100, 100);
    below->SetLayer(1);
    MouseAt(50, 50);
    Frames(2);  // merges the two, then the top one takes the hover
    Taken();
    Frames(3);
    // Each frame: the top control forces the lower one out; the lower one loses in its own
    // update without a call, since it is not hovered.
    EXPECT_THAT(Taken(), ElementsAre("below.OnMouseOver(0)", "below.OnMouseOver(0)", "below.OnMouseOver(0)"));
    EXPECT_FALSE(below->IsHovered());
    EXPECT_TRUE(top->IsHovered());
}

// A button's caption and every text label are controls whose rectangle has no area, placed on a
// higher z than what lies beneath. Were the point of such a rectangle a hit, the button under it
// would lose the hover and the click exactly there (at its centre, where a synthetic click lands)
// and be forced out of the hover in every frame.
TEST_F(GUIControl, AControlWithoutAreaNeitherTakesThePointNorCoversTheControlBelow)
{
    CProbeControl* button = Probe("button", 0, 0, 100, 100);
    CProbeControl* caption = Probe("caption", 0, 0, 0, 0);
    caption->SetLayer(2);
    caption->SetXY(50, 50);
    caption->OnMove();
    MouseAt(50, 50);
    Frames(2);
    Press(Left);
    Release(Left);
    Frames(3);
    EXPECT_THAT(Taken(), ElementsAre("button.OnMouseOver(1)", "button.OnLeftButton(1)", "button.OnLeftButton(0)"));
    EXPECT_TRUE(button->IsHovered());
    EXPECT_FALSE(caption->IsHovered());
    EXPECT_EQ(Clicks(), 1);
}

TEST_F(GUIControl, TwoEqualControlsBothTakeAndLoseTheHoverEveryFrameAndBothFireOnARelease)
{
    CProbeControl* a = Probe("a", 0, 0, 100, 100);
    CProbeControl* b = Probe("b", 0, 0, 100, 100);
    MouseAt(50, 50);
    Frame();
    Taken();
    Frame();
    EXPECT_THAT(Taken(), ElementsAre("b.OnMouseOver(0)", "a.OnMouseOver(1)", "a.OnMouseOver(0)", "b.OnMouseOver(1)"));

    Press(Left);
    Frame();
    EXPECT_TRUE(a->IsLeftPressed());
    EXPECT_TRUE(b->IsLeftPressed());
    Release(Left);
    Frame();
    EXPECT_EQ(Clicks(), 2);
}

TEST_F(GUIControl, AClickIsAPressAndAReleaseWhileHoldingTheHover)
{
    CProbeControl* control = Probe("a", 100, 100, 50, 50);
    MouseAt(120, 120);
    Frame();
    Frame();
    Taken();

    Press(Left);
    Frame();
    EXPECT_THAT(Taken(), ElementsAre("a.OnLeftButton(1)"));
    EXPECT_TRUE(control->IsLeftPressed());
    EXPECT_EQ(Clicks(), 0);

    Frame();  // held: nothing new
    EXPECT_THAT(Taken(), IsEmpty());

    Release(Left);
    Frame();
    EXPECT_THAT(Taken(), ElementsAre("a.OnLeftButton(0)"));
    EXPECT_FALSE(control->IsLeftPressed());
    EXPECT_EQ(Clicks(), 1);
}

TEST_F(GUIControl, PressAndReleaseWithinOneFrameClickAtOnce)
{
    Probe("a", 100, 100, 50, 50);
    MouseAt(120, 120);
    Frames(2);
    Taken();
    Press(Left);
    Release(Left);
    Frame();
    EXPECT_THAT(Taken(), ElementsAre("a.OnLeftButton(1)", "a.OnLeftButton(0)"));
    EXPECT_EQ(Clicks(), 1);
}

TEST_F(GUIControl, PressingMovingOffAndReleasingEndsThePressWithoutAnAction)
{
    CProbeControl* control = Probe("a", 100, 100, 50, 50);
    MouseAt(120, 120);
    Frames(2);
    Taken();
    Press(Left);
    Frame();
    MouseAt(300, 300);
    Frame();
    Release(Left);
    Frame();
    EXPECT_THAT(Taken(), ElementsAre("a.OnLeftButton(1)", "a.OnMouseOver(0)", "a.OnLeftButton(0)"));
    EXPECT_FALSE(control->IsLeftPressed());
    EXPECT_EQ(Clicks(), 0);
}

TEST_F(GUIControl, AButtonHeldWhenTheMouseArrivesIsNoPress)
{
    Probe("a", 100, 100, 50, 50);
    MouseAt(10, 10);
    Frame();
    Press(Left);
    Frame();
    MouseAt(120, 120);
    Frame();
    Release(Left);
    Frame();
    EXPECT_THAT(Taken(), ElementsAre("a.OnMouseOver(1)"));
    EXPECT_EQ(Clicks(), 0);
}

TEST_F(GUIControl, TheRightButtonIsTrackedButFiresNothing)
{
    CProbeControl* control = Probe("a", 100, 100, 50, 50);
    MouseAt(120, 120);
    Frames(2);
    Taken();
    Press(Right);
    Frame();
    EXPECT_TRUE(control->IsRightPressed());
    Release(Right);
    Frame();
    EXPECT_THAT(Taken(), ElementsAre("a.OnRightButton(1)", "a.OnRightButton(0)"));
    EXPECT_FALSE(control->IsRightPressed());
    EXPECT_EQ(Clicks(), 0);
}

TEST_F(GUIControl, AButtonLetGoWithoutAnUpEventEndsThePressWhenItIsNoLongerHeld)
{
    CProbeControl* control = Probe("a", 100, 100, 50, 50);
    MouseAt(120, 120);
    Frames(2);
    Taken();
    Press(Right);
    Frame();
    orb.Window().heldKeys.erase(Right);  // the up event was lost
    Frame();
    EXPECT_THAT(Taken(), ElementsAre("a.OnRightButton(1)", "a.OnRightButton(0)"));
    EXPECT_FALSE(control->IsRightPressed());
}

TEST_F(GUIControl, WhileLosingTheArbitrationAPressStaysAsItIs)
{
    CProbeControl* below = Probe("below", 0, 0, 100, 100);
    MouseAt(50, 50);
    Frames(2);
    Press(Left);
    Frame();
    ASSERT_TRUE(below->IsLeftPressed());

    // On the control list from its construction, so it wins from this frame on.
    CProbeControl* top = Probe("top", 0, 0, 100, 100);
    top->SetLayer(5);
    top->SetAction("");
    Frame();
    Release(Left);
    Frame();
    EXPECT_FALSE(below->IsHovered());
    EXPECT_TRUE(below->IsLeftPressed());  // its release check does not run while it loses
    EXPECT_EQ(Clicks(), 0);

    // Winning again, it takes the hover before it looks at the release, and a release seen
    // while hovered is a click: the press made under the other control fires late.
    top->Destroy();
    Taken();
    Frame();
    EXPECT_THAT(Taken(), ElementsAre("below.OnMouseOver(1)", "below.OnLeftButton(0)"));
    EXPECT_FALSE(below->IsLeftPressed());
    EXPECT_EQ(Clicks(), 1);
}

TEST_F(GUIControl, APausedControlNeitherBlocksNorTakesTheHover)
{
    CProbeControl* below = Probe("below", 0, 0, 100, 100);
    CProbeControl* paused = Probe("paused", 0, 0, 100, 100);
    paused->SetLayer(5);
    paused->Stop();
    MouseAt(50, 50);
    Frames(3);
    EXPECT_TRUE(below->IsHovered());
    EXPECT_FALSE(paused->IsHovered());  // not updated
}

TEST_F(GUIControl, AHiddenControlDoesNotBlockButTakesTheHoverAndClicksItself)
{
    Probe("below", 0, 0, 100, 100);
    CProbeControl* hidden = Probe("hidden", 0, 0, 100, 100);
    hidden->SetLayer(5);
    hidden->Hide();
    MouseAt(50, 50);
    Frames(2);
    Taken();
    Frame();
    // "below" does not lose to the hidden control and takes the hover; the hidden one, updated
    // later, holds the point on a higher layer and forces it out again.
    EXPECT_THAT(Taken(), ElementsAre("below.OnMouseOver(1)", "below.OnMouseOver(0)"));
    EXPECT_TRUE(hidden->IsHovered());

    Press(Left);
    Frame();
    Release(Left);
    Frame();
    EXPECT_EQ(Clicks(), 2);
}

TEST_F(GUIControl, AnInactiveVisibleControlBlocksWithoutTakingTheHover)
{
    CProbeControl* below = Probe("below", 0, 0, 100, 100);
    CProbeControl* inactive = Probe("inactive", 0, 0, 100, 100);
    inactive->SetLayer(5);
    inactive->SetActive(false);
    MouseAt(50, 50);
    Frames(3);
    EXPECT_FALSE(below->IsHovered());
    EXPECT_FALSE(inactive->IsHovered());
    Taken();
    Press(Left);
    Frame();
    Release(Left);
    Frame();
    EXPECT_THAT(Taken(), IsEmpty());
    EXPECT_EQ(Clicks(), 0);
}

TEST_F(GUIControl, ADisabledControlTracksEverythingButFiresNothing)
{
    CProbeControl* control = Probe("a", 100, 100, 50, 50);
    control->SetEnabled(false);
    MouseAt(120, 120);
    Frame();
    Press(Left);
    Frame();
    Release(Left);
    Frame();
    EXPECT_THAT(Taken(), ElementsAre("a.OnMouseOver(1)", "a.OnLeftButton(1)", "a.OnLeftButton(0)"));
    EXPECT_EQ(Clicks(), 0);
    control->SetEnabled(true);
    control->PerformAction();
    EXPECT_EQ(Clicks(), 1);
}

TEST_F(GUIControl, TheKeyEquivalentFiresInTheFrameTheKeyGoesDownWhereverTheMouseIs)
{
    CProbeControl* control = Probe("a", 100, 100, 50, 50);
    control->SetKeyEquivalent(13);
    control->Hide();  // neither visibility nor hover matters
    MouseAt(500, 500);
    Frame();
    KeyDown(13);
    Frame();
    EXPECT_EQ(Clicks(), 1);
    Frame();  // still held: no new press
    KeyUp(13);
    Frame();
    EXPECT_EQ(Clicks(), 1);

    control->SetEnabled(false);
    KeyDown(13);
    Frame();
    EXPECT_EQ(Clicks(), 1);
    KeyUp(13);
    Frame();
}

TEST_F(GUIControl, AKeyEquivalentOfZeroOrBelowFiresNothing)
{
    for (int key : {0, -1, -5})
    {
        CProbeControl* control = Probe("a", 100, 100, 50, 50);
        control->SetKeyEquivalent(key);
        KeyDown(0);
        Frame();
        EXPECT_EQ(Clicks(), 0) << key;
        KeyUp(0);
        control->Destroy();
        Frame();
    }
}

// Runs a hook once, at the start of its next update.
class CHookControl : public CProbeControl
{
public:
    using CProbeControl::CProbeControl;
    std::function<void()> hook;
    void Update(float dt) override
    {
        if (hook)
        {
            auto once = std::move(hook);
            hook = nullptr;
            once();
        }
        CProbeControl::Update(dt);
    }
};

TEST_F(GUIControl, AControlMadeDuringAFrameBlocksAtOnceButTakesTheHoverOnlyNextFrame)
{
    auto* maker = Add(new CHookControl("maker"));  // updated before "later"
    CProbeControl* later = Probe("later", 100, 100, 50, 50);
    MouseAt(120, 120);
    Frames(2);
    ASSERT_TRUE(later->IsHovered());

    CProbeControl* made = nullptr;
    maker->hook = [&] {
        made = Add(new CProbeControl("made"));
        made->SetRect(100, 100, 50, 50);
        made->SetLayer(1);
    };
    Frame();
    ASSERT_NE(made, nullptr);
    EXPECT_FALSE(later->IsHovered());
    EXPECT_FALSE(made->IsHovered());
    Frame();
    EXPECT_TRUE(made->IsHovered());
    EXPECT_FALSE(later->IsHovered());
}

TEST_F(GUIControl, AttributesKeepTheFirstValueOfEitherType)
{
    CGUIControl control;
    control.SetAttribute("Font name", std::string("Arial"));
    control.SetAttribute("Font name", std::string("Times"));
    control.SetAttribute("Font name", 3.0f);
    control.SetAttribute("Size", 12.5f);
    control.SetAttribute("Size", std::string("big"));
    ASSERT_NE(control.GetStringAttribute("Font name"), nullptr);
    EXPECT_EQ(*control.GetStringAttribute("Font name"), "Arial");
    EXPECT_EQ(control.GetFloatAttribute("Font name"), nullptr);
    ASSERT_NE(control.GetFloatAttribute("Size"), nullptr);
    EXPECT_EQ(*control.GetFloatAttribute("Size"), 12.5f);
    EXPECT_EQ(control.GetStringAttribute("Size"), nullptr);
    EXPECT_EQ(control.GetStringAttribute("Missing"), nullptr);
    EXPECT_EQ(control.GetAttributes().size(), 2u);
}

TEST_F(GUIControl, TagAndKeyEquivalentAreStoredAsGiven)
{
    CGUIControl control;
    control.SetTag(42);
    control.SetKeyEquivalent(300);
    EXPECT_EQ(control.GetTag(), 42);
    EXPECT_EQ(control.GetKeyEquivalent(), 300);
}

} // namespace
