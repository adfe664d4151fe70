// The entity manager: ownership, update phases, render order, screen stack, lookup and dump.
#include "ZemtaFramework/EntityManager/EntityManager.h"
#include "ZemtaFramework/Entity/tests/ProbeEntity.h"
#include "ZemtaFramework/EntityManager/tests/GameLogCapture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ZemtaFramework::CCountBase;
using ZemtaFramework::CEntity;

namespace {

// Drives a CEntityManager through frames and checks, through the journal of entity calls and the
// captured game log, when entities are merged, updated, drawn, sorted, activated and deleted. The
// fixture makes its own manager current before each test and clears the journal, so that
// registered entities reach this manager and each expectation sees only its own test's calls.
// Tests that need a manager of their own make it current and then restore the fixture's, because a
// current manager clears the pointer when it is deleted. Frame() mirrors one game frame: Update
// and then Render, in that order.
class EntityManagerTest : public ::testing::Test
{
protected:
    EntityManagerTest()
    {
        SetCurrentEntityManager(&manager);
        // The journal outlives each test, so entries from an earlier test would otherwise leak
        // into these expectations.
        Journal().clear();
    }
    // Members are destroyed after this body runs, so the pointer is null before the manager dies.
    ~EntityManagerTest() override { SetCurrentEntityManager(nullptr); }

    // The journal entries of one kind of call, in order.
    static std::vector<std::string> Calls(const std::string& call)
    {
        // Keeps the entries ending in the call name and strips that name and the character before
        // it: with call "OnRegister", "fresh.OnRegister" yields "fresh".
        std::vector<std::string> found;
        for (const std::string& entry : Journal())
            if (entry.size() > call.size() && entry.compare(entry.size() - call.size(), call.size(), call) == 0)
                found.push_back(entry.substr(0, entry.size() - call.size() - 1));
        return found;
    }

    // Render follows Update so that entities merged at the end of the update are already in the
    // render list and are drawn in the same frame.
    void Frame()
    {
        manager.Update(0.016f);
        manager.Render();
    }

    CEntityManager manager;
};

// Runs a callback from its Update, for entities that act on the manager mid-frame.
class CActingEntity : public CProbeEntity
{
public:
    // The action runs after the probe's own update is journalled, so its Update entry comes before
    // anything the action causes.
    CActingEntity(const std::string& name, std::function<void()> act)
        : CProbeEntity(name), action(std::move(act)) {}
    void Update(float dt) override
    {
        CProbeEntity::Update(dt);
        // An empty std::function would throw when called, so an entity made without an action just
        // behaves as a plain probe.
        if (action)
            action();
    }

private:
    std::function<void()> action;
};

TEST_F(EntityManagerTest, AHandedOverEntityJoinsAtTheEndOfTheNextUpdate)
{
    CProbeEntity* entity = MakeRegistered("fresh");
    EXPECT_THAT(Journal(), ElementsAre("fresh.OnRegister"));
    // Still pending: FindByName only searches the merged entities, and the render list is filled
    // at merging.
    EXPECT_EQ(manager.FindByName("fresh"), nullptr);
    EXPECT_THAT(manager.GetRenderList(), IsEmpty());

    // Update fixes its update count before merging, so the fresh entity is merged and drawn but
    // not updated in this frame.
    Frame();
    EXPECT_EQ(manager.FindByName("fresh"), entity);
    EXPECT_THAT(manager.GetRenderList(), ElementsAre(entity));
    // Merged after the updates: drawn in its first frame, updated from the second.
    EXPECT_THAT(Calls("Update"), IsEmpty());
    EXPECT_THAT(Calls("Render"), ElementsAre("fresh"));
    Frame();
    EXPECT_THAT(Calls("Update"), ElementsAre("fresh"));
}

// Handing an owned entity over again, merged or still pending, to this manager or another,
// would delete it twice.
TEST_F(EntityManagerTest, ASecondOwnerIsRefusedWithALogLine)
{
    CGameLogCapture log("second-owner.html");
    CEntityManager other;
    auto* pending = new CProbeEntity("pending");
    auto* merged = new CProbeEntity("merged");
    ASSERT_TRUE(manager.AddEntity(merged));
    Frame();
    ASSERT_TRUE(manager.AddEntity(pending));
    Journal().clear();

    // Two takers times two owned entities give four refusals, each with one error line and no
    // OnRegister.
    for (CEntityManager* taker : {&manager, &other})
        for (CEntity* owned : {static_cast<CEntity*>(pending), static_cast<CEntity*>(merged)})
            EXPECT_FALSE(taker->AddEntity(owned)) << owned->GetName();
    EXPECT_THAT(Journal(), IsEmpty());  // no second OnRegister
    EXPECT_EQ(log.Messages("Error").size(), 4u);
    // The outer loop starts with this manager and the inner one with the pending entity, so its
    // refusal is logged first.
    EXPECT_THAT(log.Messages("Error").front(), ::testing::HasSubstr("\"pending\""));

    // Given up, it may be handed over once more.
    ASSERT_TRUE(manager.CancelAddEntity(pending));
    EXPECT_EQ(pending->GetOwner(), ZemtaFramework::EEntityOwner::Nobody);
    // CancelAddEntity has reset the owner to Nobody, so another manager may now take the entity.
    EXPECT_TRUE(other.AddEntity(pending));
    Frame();
    // Frame only runs this manager; the other one needs its own Update to merge the entity it
    // took.
    other.Update(0.0f);
    EXPECT_EQ(manager.GetEntities().size(), 1u);
    EXPECT_EQ(other.GetEntities().size(), 1u);
}

TEST_F(EntityManagerTest, ADestroyedEntityIsDeletedAtTheNextUpdate)
{
    const int before = CCountBase::GetLiveEntityCount();
    CProbeEntity* entity = MakeRegistered("doomed");
    Frame();
    entity->Destroy();
    // Destroy only marks the entity; it stays in the list until the next Update's DeleteDead.
    EXPECT_EQ(manager.FindByName("doomed"), entity);  // found until deleted
    // Render skips dead entries, so the only Render entry is the one from the earlier frame.
    manager.Render();
    EXPECT_THAT(Calls("Render"), ElementsAre("doomed"));  // the first frame only

    // DeleteDead withdraws the entity from the render list before deleting it, so the list is
    // empty afterwards.
    Frame();
    EXPECT_THAT(Calls("deleted"), ElementsAre("doomed"));
    EXPECT_EQ(manager.FindByName("doomed"), nullptr);
    EXPECT_THAT(manager.GetRenderList(), IsEmpty());
    EXPECT_EQ(CCountBase::GetLiveEntityCount(), before);
}

TEST_F(EntityManagerTest, AnEntityMadeAndDestroyedInOneFrameIsNeverUpdatedOrDrawn)
{
    MakeRegistered("brief")->Destroy();
    // The pending loop merges without checking IsAlive, so the dead entity is merged here and
    // deleted only by the next Update.
    Frame();
    EXPECT_THAT(Calls("deleted"), IsEmpty());
    Frame();
    EXPECT_THAT(Calls("deleted"), ElementsAre("brief"));
    EXPECT_THAT(Calls("Update"), IsEmpty());
    EXPECT_THAT(Calls("Render"), IsEmpty());
}

// Between frames the destroyed entities, merged or still waiting to be, are deleted on asking; from
// an entity's update, while the manager walks its list, nothing is, until the next update.
TEST_F(EntityManagerTest, DestroyedEntitiesAreDeletedBetweenFramesOnAskingAndNeverInsideAnUpdate)
{
    const int before = CCountBase::GetLiveEntityCount();
    CProbeEntity* merged = MakeRegistered("merged");
    Frame();
    merged->Destroy();
    MakeRegistered("waiting")->Destroy();
    EXPECT_TRUE(manager.DeleteDestroyed());
    EXPECT_THAT(Calls("deleted"), ElementsAre("merged", "waiting"));
    EXPECT_EQ(CCountBase::GetLiveEntityCount(), before);

    CProbeEntity* sibling = MakeRegistered("sibling");
    bool deleted = true;
    manager.AddEntity(new CActingEntity("asker", [&] {
        // The count equals before+2 only while both sibling and asker are alive; once sibling is
        // deleted the action stops firing.
        if (CCountBase::GetLiveEntityCount() == before + 2)
        {
            sibling->Destroy();
            // Called from asker's Update, while the manager counts itself at work, so this returns
            // false and deletes nothing.
            deleted = manager.DeleteDestroyed();
        }
    }));
    Frame();
    Journal().clear();
    Frame();
    EXPECT_FALSE(deleted);
    EXPECT_THAT(Calls("deleted"), IsEmpty());
    // This Update's DeleteDead, outside any entity code, finally deletes the sibling.
    Frame();
    EXPECT_THAT(Calls("deleted"), ElementsAre("sibling"));
}

TEST_F(EntityManagerTest, UpdatesReachOnlyActiveEntities)
{
    MakeRegistered("plain");
    CProbeEntity* inactive = MakeRegistered("inactive");
    CProbeEntity* pausedParent = MakeRegistered("pausedParent");
    CProbeEntity* pausedChild = MakeRegistered("pausedChild");
    // The flag limits the spawner to one new entity, so later frames update a fixed set.
    bool spawned = false;
    manager.AddEntity(new CActingEntity("spawner", [&spawned] {
        if (!spawned)
            MakeRegistered("spawned");
        spawned = true;
    }));
    // Merges all five entities; none is updated yet, because all of them were pending.
    manager.Update(0);
    inactive->SetActive(false);
    pausedChild->AttachTo(pausedParent);
    pausedParent->Stop();
    Journal().clear();

    // Neither the inactive entity, the stopped parent nor its child is expected in the Update
    // calls.
    Frame();
    // Created during the updates: drawn in this frame, first updated in the next.
    EXPECT_THAT(Calls("Update"), ElementsAre("plain", "spawner"));
    EXPECT_THAT(Calls("Render"), ::testing::Contains("spawned"));
    Journal().clear();
    Frame();
    EXPECT_THAT(Calls("Update"), ElementsAre("plain", "spawner", "spawned"));
}

TEST_F(EntityManagerTest, AnEntityDestroyedByAnEarlierUpdateIsSkipped)
{
    CProbeEntity* victim = nullptr;
    // Handed over before the victim, the killer sits earlier in the list and updates first.
    manager.AddEntity(new CActingEntity("killer", [&victim] { victim->Destroy(); }));
    victim = MakeRegistered("victim");
    Frame();
    Journal().clear();
    // In this frame the victim is destroyed by the killer and is then skipped, because the update
    // loop asks IsActive.
    Frame();
    EXPECT_THAT(Calls("Update"), ElementsAre("killer"));
}

TEST_F(EntityManagerTest, RenderOrderIsLayerThenScreenDepth)
{
    CProbeEntity* top = MakeRegistered("top");
    CProbeEntity* back = MakeRegistered("back");
    CProbeEntity* front = MakeRegistered("front");
    CProbeEntity* child = MakeRegistered("child");
    top->SetLayer(2);
    back->SetZ(-1);
    front->SetZ(5);
    child->AttachTo(top);  // layer 0: sorted with its parent's layer 2
    child->SetZ(-10);
    manager.Update(0);
    manager.Render();
    // Layer decides first: back (-1) and front (5) on layer 0, then child (-10) and top (0) on the
    // layer 2 that child takes from its parent.
    EXPECT_THAT(Calls("Render"), ElementsAre("back", "front", "child", "top"));

    Journal().clear();
    // SetZ asks for a sort, so this Render reorders without an Update in between.
    back->SetZ(10);  // raises the sort flag
    manager.Render();
    EXPECT_THAT(Calls("Render"), ElementsAre("front", "back", "child", "top"));
}

TEST_F(EntityManagerTest, OnlyDepthLayerAndNewMembersTriggerASort)
{
    // "moved" starts behind "still"; each change puts it in front, but only some changes ask
    // for a new sort. Reparenting a listed entity waits for the next sort that something else
    // triggers.
    struct Case
    {
        const char* what;
        void (*change)(CEntity& moved, CEntity& farParent);
        bool resorted;
    };
    // For each case, before the change still (0) draws before moved (1); a resorted case flips
    // them.
    const Case cases[] = {
        {"SetZ", [](CEntity& moved, CEntity&) { moved.SetZ(-1); }, true},
        {"SetScrZ", [](CEntity& moved, CEntity&) { moved.SetScrZ(-1); }, true},
        {"SetLayer", [](CEntity& moved, CEntity&) { moved.SetLayer(-1); }, true},
        {"AttachTo", [](CEntity& moved, CEntity& farParent) { moved.AttachTo(&farParent); }, false},
        {"SetXY", [](CEntity& moved, CEntity&) { moved.SetXY(-100, -100); }, false},
    };
    for (const Case& c : cases) {
        CEntityManager own;
        SetCurrentEntityManager(&own);
        CProbeEntity* still = new CProbeEntity("still");
        CProbeEntity* moved = new CProbeEntity("moved");
        CProbeEntity* farParent = new CProbeEntity("farParent");
        for (CProbeEntity* entity : {still, moved, farParent})
            own.AddEntity(entity);
        moved->SetZ(1);
        farParent->SetZ(-5);
        // Invisible, farParent is not in the render list and so never triggers a sort itself.
        farParent->SetVisible(false);  // out of the list, so that it never draws
        own.Update(0);
        own.Render();

        c.change(*moved, *farParent);
        Journal().clear();
        own.Render();
        const std::vector<std::string> resorted = {"moved", "still"};
        const std::vector<std::string> unsorted = {"still", "moved"};
        EXPECT_EQ(Calls("Render"), c.resorted ? resorted : unsorted) << c.what;
        if (!c.resorted) {
            // A new member of the list sorts everything again.
            CProbeEntity* late = new CProbeEntity("late");
            late->SetZ(10);
            own.AddEntity(late);
            own.Update(0);
            Journal().clear();
            own.Render();
            EXPECT_EQ(Calls("Render").front(), c.what == std::string("SetXY") ? "still" : "moved") << c.what;
        }
    }
    // The case's manager has cleared the current pointer while being deleted; this restores the
    // fixture's manager.
    SetCurrentEntityManager(&manager);
}

TEST_F(EntityManagerTest, NaNKeysSortAsZero)
{
    // Enough entities for the sort to leave its insertion-sort path, where a broken order can
    // run off the ends of the list.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // About one Z in three and one layer in seven is NaN; the others spread between -50 and 50,
    // e.g. i = 1 gives 37 - 50 = -13 and i = 4 gives 148 % 101 - 50 = -3.
    for (int i = 0; i < 200; ++i) {
        CProbeEntity* entity = MakeRegistered(std::to_string(i));
        entity->SetZ(i % 3 == 0 ? nan : static_cast<float>((i * 37) % 101 - 50));
        if (i % 7 == 0)
            entity->SetLayer(nan);
    }
    manager.Update(0);
    manager.Render();

    const auto& list = manager.GetRenderList();
    ASSERT_EQ(list.size(), 200u);
    // The same NaN-as-zero key as the manager's SortKey, so the check compares what the sort
    // compared.
    auto key = [](float v) { return std::isnan(v) ? 0.0f : v; };
    for (std::size_t i = 1; i < list.size(); ++i) {
        const float layerA = key(list[i - 1]->GetLayer()), layerB = key(list[i]->GetLayer());
        EXPECT_LE(layerA, layerB);
        if (layerA == layerB) {
            EXPECT_LE(key(list[i - 1]->GetScrZ()), key(list[i]->GetScrZ())) << i;
        }
    }
}

TEST_F(EntityManagerTest, ScreenStackNotifiesAsScreensComeAndGo)
{
    CProbeEntity* a = MakeRegistered("a");
    CProbeEntity* b = MakeRegistered("b");
    CProbeEntity* c = MakeRegistered("c");
    manager.Update(0);

    struct Step
    {
        const char* what;
        std::function<void()> act;
        std::vector<std::string> calls;
        std::vector<CEntity*> stack;
    };
    // Each step lists the journal it must produce and the stack afterwards, bottom first.
    const std::vector<Step> steps = {
        {"remove on an empty stack", [&] { manager.RemoveScreen(a); }, {}, {}},
        {"push a", [&] { manager.PushScreen(a); }, {"a.OnActivate"}, {a}},
        {"push b", [&] { manager.PushScreen(b); }, {"a.OnDeactivate", "b.OnActivate"}, {a, b}},
        {"push c", [&] { manager.PushScreen(c); }, {"b.OnDeactivate", "c.OnActivate"}, {a, b, c}},
        {"remove b below the top", [&] { manager.RemoveScreen(b); }, {"b.OnDeactivate"}, {a, c}},
        {"remove b again, not on the stack", [&] { manager.RemoveScreen(b); }, {"b.OnDeactivate"}, {a, c}},
        {"remove the top", [&] { manager.RemoveScreen(c); }, {"c.OnDeactivate", "a.OnActivate"}, {a}},
        {"push a twice", [&] { manager.PushScreen(a); }, {"a.OnDeactivate", "a.OnActivate"}, {a, a}},
        {"remove the doubled top", [&] { manager.RemoveScreen(a); }, {"a.OnDeactivate", "a.OnActivate"}, {a}},
    };
    // The steps share one stack and must run in order, each starting from the previous step's
    // state.
    for (const Step& step : steps) {
        Journal().clear();
        step.act();
        EXPECT_EQ(Journal(), step.calls) << step.what;
        EXPECT_EQ(std::vector<CEntity*>(manager.GetScreenStack().begin(), manager.GetScreenStack().end()),
                  step.stack)
            << step.what;
    }
}

TEST_F(EntityManagerTest, DestroyedScreensLeaveTheStackAtTheNextUpdate)
{
    // Pushed bottom, middle, top, so top is the active screen.
    CProbeEntity* bottom = MakeRegistered("bottom");
    CProbeEntity* middle = MakeRegistered("middle");
    CProbeEntity* top = MakeRegistered("top");
    manager.Update(0);
    for (CEntity* screen : {bottom, middle, top})
        manager.PushScreen(screen);

    // Below the top: removed without a call.
    middle->Destroy();
    Journal().clear();
    manager.Update(0);
    // Withdraw only activates the screen below when the dying one was on top, so middle leaves
    // with no call before its deletion.
    EXPECT_THAT(Journal(), ElementsAre("middle.deleted", "bottom.Update", "top.Update"));
    EXPECT_THAT(manager.GetScreenStack(), ElementsAre(bottom, top));

    // The top: the dying screen gets no OnDeactivate, the one below becomes active.
    top->Destroy();
    Journal().clear();
    manager.Update(0);
    // Withdraw activates bottom before the top is deleted, so OnActivate precedes the deletion and
    // the dying screen gets no OnDeactivate.
    EXPECT_THAT(Journal(), ElementsAre("bottom.OnActivate", "top.deleted", "bottom.Update"));
    EXPECT_THAT(manager.GetScreenStack(), ElementsAre(bottom));
}

TEST_F(EntityManagerTest, AScreenPushedTwiceLeavesTheStackCompletelyWhenItDies)
{
    CProbeEntity* below = MakeRegistered("below");
    CProbeEntity* twice = MakeRegistered("twice");
    manager.Update(0);
    manager.PushScreen(below);
    manager.PushScreen(twice);
    // Pushed twice, the entity occupies the top two entries of the stack.
    manager.PushScreen(twice);
    twice->Destroy();
    Journal().clear();
    manager.Update(0);
    // Withdraw removes every occurrence, so below is left alone and activated only once.
    EXPECT_THAT(manager.GetScreenStack(), ElementsAre(below));
    EXPECT_THAT(Calls("OnActivate"), ElementsAre("below"));
}

TEST_F(EntityManagerTest, FindByNameUsesTheDottedFullName)
{
    CProbeEntity* screen = MakeRegistered("screen");
    CProbeEntity* panel = MakeRegistered("panel");
    CProbeEntity* twin = MakeRegistered("panel");
    manager.Update(0);
    panel->AttachTo(screen);

    EXPECT_EQ(manager.FindByName("screen.panel"), panel);
    // The unattached twin has the bare full name "panel"; the attached panel no longer matches it.
    EXPECT_EQ(manager.FindByName("panel"), twin);
    EXPECT_EQ(manager.FindByName("Screen.panel"), nullptr);
    EXPECT_EQ(manager.FindByName(""), nullptr);

    manager.DestroyByName("screen.panel");
    EXPECT_FALSE(panel->IsAlive());
    EXPECT_TRUE(twin->IsAlive());
    manager.DestroyByName("");

    manager.DestroyEntity(twin);
    EXPECT_FALSE(twin->IsAlive());
    CProbeEntity* waiting = MakeRegistered("waiting");
    // DestroyEntity searches only the merged list, so a pending entity is left alive.
    manager.DestroyEntity(waiting);  // still pending: not yet the manager's to destroy
    EXPECT_TRUE(waiting->IsAlive());
}

TEST_F(EntityManagerTest, EntitiesHandedOverWhileMergingAreMergedToo)
{
    class CSpawnOnMerge : public CProbeEntity
    {
    public:
        using CProbeEntity::CProbeEntity;
        // Runs while the pending list is being merged; the new entity joins pending during the
        // merge.
        void UpdateRenderList() override
        {
            CProbeEntity::UpdateRenderList();
            if (!spawned) {
                spawned = true;
                MakeRegistered("late");
            }
        }
        bool spawned = false;
    };
    manager.AddEntity(new CSpawnOnMerge("early"));
    manager.Update(0);
    // The merge loop rereads pending.size() each step, so the late entity is merged in this same
    // Update.
    EXPECT_NE(manager.FindByName("late"), nullptr);
    EXPECT_EQ(manager.GetEntities().size(), 2u);
}

TEST_F(EntityManagerTest, DeletingTheManagerDeletesEveryEntity)
{
    const int before = CCountBase::GetLiveEntityCount();
    {
        CEntityManager own;
        SetCurrentEntityManager(&own);
        CProbeEntity* merged = MakeRegistered("merged");
        own.Update(0);
        own.PushScreen(merged);
        MakeRegistered("pending");
        CProbeEntity* child = MakeRegistered("child");
        // This second Update merges pending and child after merged; last is still pending when the
        // manager dies.
        own.Update(0);
        child->AttachTo(merged);
        MakeRegistered("last");
        Journal().clear();
    }
    // The destructor deletes the merged list in order, then the pending list: merged, pending,
    // child, last.
    EXPECT_THAT(Calls("deleted"), ElementsAre("merged", "pending", "child", "last"));
    EXPECT_EQ(CCountBase::GetLiveEntityCount(), before);
    // A manager that is current clears the pointer while being deleted.
    EXPECT_EQ(GetCurrentEntityManager(), nullptr);
}

TEST_F(EntityManagerTest, DumpWritesTheTreeIntoTheGameLog)
{
    CGameLogCapture log("dump.html");
    // An empty name is printed as "[anonimous]".
    CProbeEntity* screen = MakeRegistered("");
    CProbeEntity* late = MakeRegistered("later");
    CProbeEntity* zoom = MakeRegistered("zoomArea");
    manager.Update(0);
    // zoom has depth 0 and later has depth 2, so the dump lists zoom first.
    zoom->AttachTo(screen);
    late->AttachTo(screen);
    late->SetZ(2);
    zoom->SetXY(1.5f, -2);
    zoom->SetOpacity(0.25f);
    zoom->SetVisible(false);
    screen->SetLayer(3);

    manager.DumpHierarchy();
    const std::vector<std::string> lines = log.Messages("Info");
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "<STRONG>Entity Hierarchy:</STRONG>\n\n");
    EXPECT_EQ(lines[1],
              "[anonimous]<FONT color=\"RoyalBlue\"> [CProbeEntity]</FONT>"
              "<FONT color=\"DarkCyan\"> Layer: 3, scrZ: 0, scrX: 0, scrY: 0 IsVisible: true,"
              " opacity: 1</FONT>\n");
    // Children by screen depth; "zoom" marked, the capitalised "Area" not.
    EXPECT_EQ(lines[2],
              ". .  <em style=\"background-color:#ffaaff\">zoom</em>Area"
              "<FONT color=\"RoyalBlue\"> [CProbeEntity]</FONT>"
              "<FONT color=\"DarkCyan\"> Layer: 3, scrZ: 0, scrX: 1.5, scrY: -2 IsVisible: false,"
              " opacity: 0.25</FONT>\n");
    // Only the prefix is checked; it shows that later comes second and is indented one level.
    EXPECT_EQ(lines[3].substr(0, 10), ". .  later");
}

TEST_F(EntityManagerTest, DumpShowsNamespacedClassNamesAndMarksKeywords)
{
    struct Case { const char* name; const char* expectedStart; };
    const Case cases[] = {
        {"playerarea", "p<em style=\"background-color:#aaffff\">layer</em>"
                       "<em style=\"background-color:#ffff88\">area</em>"},
        {"plain", "plain<FONT"},
    };
    for (const Case& c : cases) {
        CGameLogCapture log(std::string(c.name) + ".html");
        CEntityManager own;
        SetCurrentEntityManager(&own);
        // A plain CEntity, so the demangled class name shows its namespace.
        own.AddEntity(new CEntity);
        own.Update(0);
        // The name is set on the merged entity through the manager's own list, just before the
        // dump.
        own.GetEntities().front()->SetName(c.name);
        own.DumpHierarchy();
        const std::vector<std::string> lines = log.Messages("Info");
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(lines[1].rfind(c.expectedStart, 0), 0u) << lines[1];
        EXPECT_NE(lines[1].find("[ZemtaFramework::CEntity]"), std::string::npos) << lines[1];
    }
    SetCurrentEntityManager(&manager);
}

} // namespace
