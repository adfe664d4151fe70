// CGUIEntity's hit test, rectangle placement and hover and button tracking over real frames.
#include "Brackwen/GUI/Control/GUIControl.h"
#include "Brackwen/GUI/GUIEntity/GUIEntity.h"
#include "Brackwen/GUI/GUIEntity/tests/GUIFrameFixture.h"
#include "ZemtaFramework/Entity/tests/MouseBarrier.h"

#include <gmock/gmock.h>

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ZemtaFramework::CGUIEntity;

namespace {

// Writes every notification into the journal as "name.call(0|1)".
class CProbe : public CGUIEntity
{
public:
    // The rectangle is set directly, without OnMove; the journal is borrowed and must outlive the
    // probe.
    CProbe(const char* probeName, std::vector<std::string>& log, orbRect area) : journal(log)
    {
        SetName(probeName);
        rect = area;
    }
    void OnMouseOver(bool over) override { Note("over", over); }
    void OnLeftButton(bool down) override { Note("left", down); }
    void OnRightButton(bool down) override { Note("right", down); }

private:
    void Note(const char* call, bool value)
    {
        journal.push_back(GetName() + "." + call + "(" + (value ? "1" : "0") + ")");
    }
    std::vector<std::string>& journal;
};

class GUIEntityTest : public GUIFrameFixture
{
protected:
    // A probe handed to the manager; the next update merges it without updating it.
    CProbe* Make(const char* name, orbRect area = {0.0f, 0.0f, 100.0f, 100.0f})
    {
        // The manager owns the probe; the fixture's destructor destroys it.
        auto* probe = new CProbe(name, journal, area);
        manager.AddEntity(probe);
        return probe;
    }
};

TEST_F(GUIEntityTest, LeftAndTopEdgesBelongToTheEntityRightAndBottomDoNot)
{
    // A probe on the stack, never handed to the manager: TestPoint only reads the rectangle.
    CProbe probe("p", journal, {0.0f, 0.0f, 100.0f, 100.0f});
    struct SCase
    {
        float x, y;
        bool inside;
    };
    // The edges are half-open: 99.99 lies inside, 100 does not.
    for (const SCase& c : {SCase{0, 0, true}, SCase{99.99f, 99.99f, true}, SCase{100, 50, false},
                           SCase{50, 100, false}, SCase{-0.01f, 50, false}, SCase{50, -0.01f, false}})
    {
        EXPECT_EQ(probe.TestPoint(c.x, c.y), c.inside) << c.x << ", " << c.y;
    }
}

TEST_F(GUIEntityTest, MoveCentresTheRectangleOnTheScreenPositionKeepingItsSize)
{
    CProbe* parent = Make("parent");
    // A 40 by 20 probe; after SetXY(100, 50), x1 = 100 - 40 * 0.5 = 80 and y1 = 50 - 20 * 0.5 =
    // 40.
    CProbe* probe = Make("probe", {0.0f, 0.0f, 40.0f, 20.0f});
    probe->AttachTo(parent);
    parent->SetXY(100.0f, 50.0f);  // children are told first
    EXPECT_FLOAT_EQ(probe->GetRect().x1, 80.0f);
    EXPECT_FLOAT_EQ(probe->GetRect().y1, 40.0f);
    EXPECT_FLOAT_EQ(probe->GetRect().x2, 120.0f);
    EXPECT_FLOAT_EQ(probe->GetRect().y2, 60.0f);
    EXPECT_FALSE(probe->GetRect().bClean);
}

TEST_F(GUIEntityTest, ClickOverTheEntityReportsHoverPressAndRelease)
{
    CProbe* probe = Make("p");
    // This merges the probe before the first frame, so each Frame updates it.
    manager.Update(0.0f);
    MoveMouse(50, 50);
    Frame();
    Press(1);
    Press(2);
    // Both presses arrive in one frame; HandleMouse reports left before right.
    Frame();
    EXPECT_TRUE(probe->IsLeftDown());
    Release(1);
    Release(2);
    Frame();
    MoveMouse(200, 50);
    Frame();
    EXPECT_THAT(journal, ElementsAre("p.over(1)", "p.left(1)", "p.right(1)", "p.left(0)", "p.right(0)", "p.over(0)"));
}

TEST_F(GUIEntityTest, ReleaseOffTheEntityEndsThePressAndEveryPressCounts)
{
    CProbe* probe = Make("p");
    manager.Update(0.0f);
    MoveMouse(50, 50);
    Press(1);
    // The move and the press arrive together, so over(1) comes before left(1) in one update.
    Frame();
    Press(1);  // a second press without a release seen is reported again
    Frame();
    MoveMouse(300, 300);
    Release(1);
    // Off the rectangle the hover ends first; the release check runs wherever the mouse is, so
    // left(0) still follows.
    Frame();
    EXPECT_FALSE(probe->IsLeftDown());
    EXPECT_THAT(journal, ElementsAre("p.over(1)", "p.left(1)", "p.left(1)", "p.over(0)", "p.left(0)"));
}

TEST_F(GUIEntityTest, WhileAnAncestorHoldsTheMouseBackNothingIsTakenAndAHeldPressEndsUntold)
{
    // While holding is set, the journal shows that the probe takes nothing.
    CMouseBarrier screen;
    CProbe* probe = Make("p");
    probe->AttachTo(&screen);
    manager.Update(0.0f);
    MoveMouse(50, 50);
    Press(1);
    Frame();
    screen.holding = true;
    // The hover is dropped with over(0), and the held left button is cleared without left(0).
    Frame();
    EXPECT_FALSE(probe->IsLeftDown());
    Release(1);
    Frame();
    Press(1);
    Release(1);
    // A press and release made while holding leave no entries.
    Frame();
    EXPECT_THAT(journal, ElementsAre("p.over(1)", "p.left(1)", "p.over(0)"));

    screen.holding = false;
    Press(1);
    Frame();
    EXPECT_THAT(journal, ElementsAre("p.over(1)", "p.left(1)", "p.over(0)", "p.over(1)", "p.left(1)"));
    // The probe is detached before the stack screen it is attached to goes away.
    probe->Detach();
}

TEST_F(GUIEntityTest, EqualEntitiesBothTakeTheHoverAndThePress)
{
    // Same layer and Z: neither is strictly higher, so both hover and press, in update order a
    // then b.
    Make("a");
    Make("b");
    manager.Update(0.0f);
    MoveMouse(10, 10);
    Press(1);
    Frame();
    EXPECT_THAT(journal, ElementsAre("a.over(1)", "a.left(1)", "b.over(1)", "b.left(1)"));
}

TEST_F(GUIEntityTest, HigherEntityWinsByLayerThenScreenZ)
{
    struct SCase
    {
        const char* name;
        float lowLayer, lowZ, highLayer, highZ;
    };
    // In "layer", low's larger Z loses to high's higher layer; in "z", both layers are 1 and 0 <
    // 0.5 decides.
    for (const SCase& c : {SCase{"layer", 1, 5, 2, 0}, SCase{"z", 1, 0, 1, 0.5f}})
    {
        SCOPED_TRACE(c.name);
        journal.clear();
        CProbe* low = Make("low");
        low->SetLayer(c.lowLayer);
        low->SetZ(c.lowZ);
        CProbe* high = Make("high");
        high->SetLayer(c.highLayer);
        high->SetZ(c.highZ);
        manager.Update(0.0f);
        MoveMouse(10, 10);
        Press(1);
        Frame();
        EXPECT_THAT(journal, ElementsAre("high.over(1)", "high.left(1)"));
        EXPECT_FALSE(low->HasHover());
        low->Destroy();
        high->Destroy();
        // The release frame leaves no held button for the next case, after both probes are
        // destroyed.
        Release(1);
        Frame();
    }
}

TEST_F(GUIEntityTest, EntityCoveredLaterLosesInItsOwnUpdateAndMissesTheRelease)
{
    CProbe* low = Make("low");
    manager.Update(0.0f);
    MoveMouse(10, 10);
    Press(1);
    Frame();
    // The higher one joins the frame's update after the low one.
    CProbe* high = Make("high");
    high->SetLayer(1.0f);
    Release(1);
    Frame();
    // Nothing forces the low one out; it loses in its own update, and misses the release.
    EXPECT_THAT(journal, ElementsAre("low.over(1)", "low.left(1)", "low.over(0)"));
    EXPECT_TRUE(low->IsLeftDown());
    // Only now does high update and take the hover; the release was consumed a frame earlier.
    Frame();
    EXPECT_THAT(journal, ElementsAre("low.over(1)", "low.left(1)", "low.over(0)", "high.over(1)"));
    EXPECT_TRUE(low->IsLeftDown());
}

TEST_F(GUIEntityTest, HiddenOrPausedEntitiesDoNotBlock)
{
    struct SCase
    {
        const char* name;
        void (*disable)(CProbe&);
    };
    const SCase cases[] = {
        {"hidden", [](CProbe& p) { p.Hide(); }},
        {"invisible", [](CProbe& p) { p.SetVisible(false); }},
        {"paused", [](CProbe& p) { p.Stop(); }},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        journal.clear();
        CProbe* low = Make("low");
        CProbe* high = Make("high");
        high->SetLayer(1.0f);
        // Each disabled high probe is skipped in low's scan, so it does not block low.
        c.disable(*high);
        manager.Update(0.0f);
        MoveMouse(10, 10);
        Frame();
        EXPECT_TRUE(low->HasHover());
        low->Destroy();
        high->Destroy();
        // This frame deletes the destroyed probes before the next case.
        Frame();
    }
}

TEST_F(GUIEntityTest, ControlsAndGUIEntitiesDoNotCompete)
{
    CProbe* probe = Make("p");
    auto* control = new Brackwen::CGUIControl();
    control->SetRect(0.0f, 0.0f, 100.0f, 100.0f);
    control->SetLayer(5.0f);
    // The control's layer is higher, but a GUI entity only scans the GUI-entity list, so the probe
    // still hovers.
    manager.AddEntity(control);
    manager.Update(0.0f);
    MoveMouse(10, 10);
    Frame();
    EXPECT_TRUE(probe->HasHover());
    EXPECT_TRUE(control->IsHovered());
}

TEST_F(GUIEntityTest, ListHoldsEntitiesFromConstructionToDestruction)
{
    // Other entities may already be listed, so positions are checked relative to this count.
    const std::size_t before = CGUIEntity::GetGUIEntityList().size();
    {
        CProbe first("first", journal, {});
        CProbe second("second", journal, {});
        ASSERT_EQ(CGUIEntity::GetGUIEntityList().size(), before + 2);
        EXPECT_EQ(CGUIEntity::GetGUIEntityList()[before], &first);
        EXPECT_EQ(CGUIEntity::GetGUIEntityList()[before + 1], &second);
    }
    EXPECT_EQ(CGUIEntity::GetGUIEntityList().size(), before);
}

} // namespace
