// The frame and render callbacks, the cursor, the thunks to the hooks and the engine's own life.
#include "ZemtaFramework/Engine/tests/EngineTestSupport.h"

#include <gmock/gmock.h>

#include <type_traits>

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ZemtaFramework::CEngine;

namespace {

// Start runs ApplySettings and Init, then empties the journal and the recorded core calls, so each
// test sees only what follows.
class EngineFrameTest : public EngineFixture
{
protected:
    // A started engine; with a cursor sprite 16 x 16 whose hot spot is (4, 2) when asked for.
    std::unique_ptr<CTestEngine> Start(bool withCursorSprite = true)
    {
        const std::string script = root + "/main.res";
        // The second script names its sprite Pointer, so the lookup of Cursor finds nothing.
        WriteFile(script, withCursorSprite ? "Sprite Cursor { rect = 0, 0, 16, 16 hotspot = 4, 2 resgroup = 1 }\n"
                                           : "Sprite Pointer { rect = 0, 0, 16, 16 resgroup = 1 }\n");
        auto engine = MakeEngine();
        engine->ResourceScriptName() = script;
        engine->ApplySettings();
        EXPECT_TRUE(engine->Init());
        Journal().clear();
        orb.ClearRecording();
        return engine;
    }
};

TEST_F(EngineFrameTest, FrameUpdatesTheEntitiesThenTheHookWithTheScaledTime)
{
    auto engine = Start();
    CProbeEntity* first = MakeRegistered("first");
    MakeRegistered("second");
    engine->FrameFunc();  // merges the new entities
    // Destroyed now, the entity is deleted at the start of the next frame, before any other entity
    // updates.
    first->Destroy();
    Journal().clear();

    orb.delta = 0.04f;
    orb.mouseX = 300.5f;
    orb.mouseY = 120.0f;
    engine->TimeScale() = 0.5f;
    EXPECT_FALSE(engine->FrameFunc());

    EXPECT_THAT(Journal(), ElementsAre("first.deleted", "second.Update", "engine.Update"));
    // 0.04 s times the scale 0.5.
    EXPECT_FLOAT_EQ(engine->lastDt, 0.02f);
    EXPECT_FLOAT_EQ(engine->GetMouseX(), 300.5f);
    EXPECT_FLOAT_EQ(engine->GetMouseY(), 120.0f);
}

TEST_F(EngineFrameTest, QuitFlagEndsTheLoopAfterThatFramesUpdates)
{
    auto engine = Start();
    MakeRegistered("entity");
    engine->FrameFunc();
    Journal().clear();

    engine->SetQuitFlag(true);
    // The frame that sees the flag still runs every update before answering true.
    EXPECT_TRUE(engine->FrameFunc());
    EXPECT_THAT(Journal(), ElementsAre("entity.Update", "engine.Update"));
}

TEST_F(EngineFrameTest, RenderClearsDrawsTheTreeInLayerOrderThenTheHookThenTheCursor)
{
    auto engine = Start();
    MakeRegistered("back")->SetLayer(1.0f);
    MakeRegistered("front")->SetLayer(3.0f);
    CProbeEntity* parent = MakeRegistered("middle");
    parent->SetLayer(2.0f);
    CProbeEntity* child = MakeRegistered("child");
    // Attached to the layer 2 entity with z 0.5, the child is drawn right after its parent and
    // before the layer 3 entity.
    child->AttachTo(parent);
    child->SetZ(0.5f);
    orb.mouseX = 100.0f;
    orb.mouseY = 50.0f;
    engine->FrameFunc();
    Journal().clear();

    EXPECT_FALSE(engine->RenderFunc());
    EXPECT_THAT(Journal(), ElementsAre("orb.BeginScene(0)", "orb.Clear(0xFF000000)", "back.Render", "middle.Render",
                                       "child.Render", "front.Render", "engine.Render", "orb.Quad", "orb.EndScene"));
    ASSERT_EQ(orb.quads.size(), 1u);
    // With the hot spot (4, 2) and the mouse at (100, 50), the 16 x 16 sprite spans (96, 48) to
    // (112, 64).
    EXPECT_FLOAT_EQ(orb.quads[0].v[0].x, 96.0f) << "the hot spot sits on the mouse";
    EXPECT_FLOAT_EQ(orb.quads[0].v[0].y, 48.0f);
    EXPECT_FLOAT_EQ(orb.quads[0].v[2].x, 112.0f);
    EXPECT_FLOAT_EQ(orb.quads[0].v[2].y, 64.0f);
    EXPECT_EQ(child->GetParent(), parent);
}

TEST_F(EngineFrameTest, CursorSpriteIsDrawnOnlyWhenEverythingAsksForIt)
{
    struct SCase
    {
        bool hideMouse, mouseOver, drawFlag, spriteExists, drawn;
    };
    // The first case meets every condition; each other case turns exactly one off, so each
    // condition alone stops the cursor.
    const SCase cases[] = {
        {true, true, true, true, true},
        {false, true, true, true, false},
        {true, false, true, true, false},
        {true, true, false, true, false},
        {true, true, true, false, false},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << c.hideMouse << c.mouseOver << c.drawFlag << c.spriteExists);
        // A fresh engine per case, since Start rewrites the resource script.
        auto engine = Start(c.spriteExists);
        // Set after Start, over what ApplySettings took from the settings.
        orb.System_SetStateBool(ORB_HIDEMOUSE, c.hideMouse);
        orb.mouseOver = c.mouseOver;
        engine->DrawSpriteCursor() = c.drawFlag;
        engine->FrameFunc();
        engine->RenderFunc();
        EXPECT_EQ(orb.quads.size(), c.drawn ? 1u : 0u);
    }
}

TEST_F(EngineFrameTest, WithoutAResourceScriptNoCursorIsDrawn)
{
    auto engine = MakeEngine();
    engine->ApplySettings();
    ASSERT_TRUE(engine->Init());
    // The system cursor is hidden, yet with no resource manager nothing past the hook is drawn.
    orb.System_SetStateBool(ORB_HIDEMOUSE, true);
    engine->FrameFunc();
    Journal().clear();
    EXPECT_FALSE(engine->RenderFunc());
    EXPECT_THAT(Journal(), ElementsAre("orb.BeginScene(0)", "orb.Clear(0xFF000000)", "engine.Render", "orb.EndScene"));
    EXPECT_THAT(orb.quads, IsEmpty());
}

TEST_F(EngineFrameTest, LostDeviceDrawsNothing)
{
    auto engine = Start();
    MakeRegistered("entity");
    engine->FrameFunc();
    Journal().clear();
    // BeginScene fails, so RenderFunc returns before clearing.
    orb.beginSceneResult = false;
    EXPECT_FALSE(engine->RenderFunc());
    EXPECT_THAT(Journal(), ElementsAre("orb.BeginScene(0)"));
}

TEST_F(EngineFrameTest, ThunksReachTheHooksOfTheProcessWideEngine)
{
    struct SCase
    {
        bool (*thunk)();
        const char* hook;
    };
    const SCase cases[] = {
        {&CEngine::GfxRestoreThunk, "engine.OnGfxRestore"}, {&CEngine::FocusLostThunk, "engine.FocusLost"},
        {&CEngine::FocusGainThunk, "engine.FocusGain"},     {&CEngine::ExitThunk, "engine.Exit"},
        {&CEngine::SessionLockThunk, "engine.OnSessionLock"}, {&CEngine::SessionUnlockThunk, "engine.OnSessionUnlock"},
    };
    auto engine = Start();
    EXPECT_EQ(GetEngine(), engine.get());
    // Each hook's answer, true or false, passes through its thunk unchanged.
    for (bool result : {true, false})
    {
        engine->hookResult = result;
        for (const SCase& c : cases)
        {
            SCOPED_TRACE(c.hook);
            Journal().clear();
            EXPECT_EQ(c.thunk(), result);
            EXPECT_THAT(Journal(), ElementsAre(c.hook));
        }
    }

    Journal().clear();
    engine->SetQuitFlag(true);
    // With the quit flag set the frame thunk answers true; the render thunk answers false even
    // after drawing the cursor.
    EXPECT_TRUE(CEngine::FrameFuncThunk());
    EXPECT_FALSE(CEngine::RenderFuncThunk());
    EXPECT_THAT(Journal(), ElementsAre("engine.Update", "orb.BeginScene(0)", "orb.Clear(0xFF000000)",
                                       "engine.Render", "orb.Quad", "orb.EndScene"));

    // The destructor resets the process-wide engine, so after it every thunk answers false without
    // calling any hook.
    engine.reset();
    Journal().clear();
    for (const SCase& c : cases)
        EXPECT_FALSE(c.thunk()) << c.hook;
    EXPECT_FALSE(CEngine::FrameFuncThunk());
    EXPECT_FALSE(CEngine::RenderFuncThunk());
    EXPECT_THAT(Journal(), IsEmpty());
}

TEST_F(EngineFrameTest, DefaultHooksLetTheWindowCloseAndRestore)
{
    // A bare engine keeps the default hooks; its constructor makes it the process-wide engine, so
    // the thunks reach it.
    CEngine engine;
    EXPECT_FALSE(engine.Update(0.1f));
    EXPECT_FALSE(engine.Render());
    EXPECT_TRUE(CEngine::GfxRestoreThunk());
    EXPECT_FALSE(CEngine::FocusLostThunk());
    EXPECT_FALSE(CEngine::FocusGainThunk());
    EXPECT_TRUE(CEngine::ExitThunk());
    EXPECT_TRUE(CEngine::SessionLockThunk());
    EXPECT_TRUE(CEngine::SessionUnlockThunk());
}

TEST_F(EngineFrameTest, DeletingThroughTheEngineRunsTheDerivedTeardown)
{
    // Deleting through a CEngine pointer must reach the derived destructor.
    static_assert(std::has_virtual_destructor_v<CEngine>);
    struct CDerived : CEngine
    {
        ~CDerived() override { Journal().push_back("derived.destroyed"); }
    };
    std::unique_ptr<CEngine> engine = std::make_unique<CDerived>();
    engine.reset();
    // The derived destructor runs before the base teardown shuts the engine core down.
    EXPECT_THAT(Journal(), ElementsAre("derived.destroyed", "orb.System_Shutdown"));
}

} // namespace
