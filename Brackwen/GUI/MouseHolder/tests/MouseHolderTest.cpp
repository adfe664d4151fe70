// The mouse holder through the engine's frames on the scripted window, and its Lua class.
#include "Brackwen/Engine/Entity/tests/ScriptFixture.h"
#include "Brackwen/GUI/MouseHolder/MouseHolder.h"
#include "ZemtaFramework/Engine/Engine.h"
#include "ZemtaFramework/EntityManager/tests/GameLogCapture.h"
#include "engine/tests/HeadlessTestSupport.h"

#include <gmock/gmock.h>

#include <functional>
#include <utility>
#include <vector>

using Brackwen::CMouseHolder;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ZemtaFramework::CEntity;
using WindowEvent = platform::WindowEventType;

namespace {

// An engine whose entity manager is the fixture's, on the headless engine core.
class CFrameEngine : public ZemtaFramework::CEngine
{
};

// Records the engine's mouse position when the manager updates it, as a control's hit test reads it.
class CMouseReader : public CEntity
{
public:
    void Update(float) override { seen.emplace_back(GetEngine()->GetMouseX(), GetEngine()->GetMouseY()); }
    std::vector<std::pair<float, float>> seen;
};

class MouseHolderTest : public ScriptFixture
{
protected:
    MouseHolderTest() : log("mouse_holder.html") { StartEngine(orb, false); }

    ~MouseHolderTest() override
    {
        for (const auto& entity : manager.GetEntities())
            entity->Destroy();
        manager.Update(0.0f);
    }

    // One frame of the engine with its entity manager; the window's queued events arrive first.
    void Frame()
    {
        orb.RunFrame([this] {
            engine.FrameFunc();
            manager.Update(0.0f);
        });
    }

    void MoveMouse(int x, int y) { orb.Window().PushMouse(WindowEvent::MouseMove, x, y); }

    CGameLogCapture log;
    CHeadlessEngine orb;
    CFrameEngine engine;
};

TEST_F(MouseHolderTest, IsOneInvisibleEntityOwnedByTheManager)
{
    CMouseHolder* holder = CMouseHolder::GetInstance();
    EXPECT_EQ(CMouseHolder::GetInstance(), holder);
    manager.Update(0.0f);
    ASSERT_EQ(manager.GetEntities().size(), 1u);
    EXPECT_EQ(manager.GetEntities()[0].get(), holder);
    EXPECT_FALSE(holder->IsVisible());
    EXPECT_THAT(manager.GetRenderList(), IsEmpty());
}

TEST_F(MouseHolderTest, DeletedHolderIsReplacedByANewOneOnTheNextRequest)
{
    CMouseHolder::GetInstance();
    manager.Update(0.0f);
    CMouseHolder::GetInstance()->Destroy();
    manager.Update(0.0f);
    EXPECT_THAT(manager.GetEntities(), IsEmpty());

    CMouseHolder* replacement = CMouseHolder::GetInstance();
    manager.Update(0.0f);
    ASSERT_EQ(manager.GetEntities().size(), 1u);
    EXPECT_EQ(manager.GetEntities()[0].get(), replacement);
}

TEST_F(MouseHolderTest, FollowsTheMouseWithoutMovingIt)
{
    CMouseHolder* holder = CMouseHolder::GetInstance();
    auto* child = new CEntity();
    manager.AddEntity(child);
    child->AttachTo(holder);
    child->SetXY(5.0f, -3.0f);
    manager.Update(0.0f);
    MoveMouse(300, 200);
    Frame();

    EXPECT_FLOAT_EQ(holder->GetX(), 300.0f);
    EXPECT_FLOAT_EQ(holder->GetY(), 200.0f);
    EXPECT_FLOAT_EQ(child->GetScrX(), 305.0f);
    EXPECT_FLOAT_EQ(child->GetScrY(), 197.0f);
    EXPECT_THAT(orb.Window().warps, IsEmpty());
}

TEST_F(MouseHolderTest, ScriptMoveSetsTheMouseForLaterHitTestsAndWarpsOnlyWhileActive)
{
    struct SCase
    {
        const char* name;
        bool active;
        std::vector<std::pair<int, int>> warps;
    };
    // An inactive window still runs frames, so that the inactive case can be seen at all.
    orb.System_SetStateBool(ORB_DONTSUSPEND, true);
    for (const SCase& c : {SCase{"active", true, {{100, 200}}}, SCase{"inactive", false, {}}})
    {
        SCOPED_TRACE(c.name);
        SetEntity("MouseHolder", CMouseHolder::GetInstance());
        // The reader is updated after the holder and the script, as a control made later is.
        auto* reader = new CMouseReader();
        manager.AddEntity(reader);
        manager.Update(0.0f);
        MoveMouse(10, 20);
        if (!c.active)
            orb.Window().Push({WindowEvent::Deactivate});

        orb.RunFrame([&] {
            EXPECT_EQ(orb.System_IsActive(), c.active);
            engine.FrameFunc();
            Run("MouseHolder:SetXY(100, 200)");
            manager.Update(0.0f);
        });

        // The holder's own update copies the core's position back without touching the engine's.
        EXPECT_THAT(reader->seen, ElementsAre(std::make_pair(100.0f, 200.0f)));
        EXPECT_FLOAT_EQ(CMouseHolder::GetInstance()->GetX(), 10.0f);
        EXPECT_EQ(orb.Window().warps, c.warps);
        EXPECT_FLOAT_EQ(engine.GetMouseX(), 100.0f);
        EXPECT_FLOAT_EQ(engine.GetMouseY(), 200.0f);

        CMouseHolder::GetInstance()->Destroy();
        reader->Destroy();
        manager.Update(0.0f);
        orb.Window().warps.clear();
    }
}

TEST_F(MouseHolderTest, LuaClassOffersTheEntityOperations)
{
    SetEntity("MouseHolder", CMouseHolder::GetInstance());
    Run("MouseHolder:SetXY(40, 60)\n"
        "x, y = MouseHolder:GetX(), MouseHolder:GetY()\n"
        "registered = CMouseHolder ~= nil");
    EXPECT_EQ(Number("x"), 40.0);
    EXPECT_EQ(Number("y"), 60.0);
    EXPECT_TRUE(Bool("registered"));
}

} // namespace
