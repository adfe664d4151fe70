// CGUIControl::PerformAction: a global Lua function by name, a Lua value called with the name,
// the action sound through the audio manager, and nothing at all while disabled.
#include "Brackwen/GUI/Control/tests/GUITestBench.h"
#include "ZemtaFramework/EntityManager/tests/GameLogCapture.h"

#include "Brackwen/Core/ScriptRefConverter.h"

#include <gmock/gmock.h>
#include <lua.hpp>
#include <luabind/luabind.hpp>

using Brackwen::CGUIControl;
using ::testing::Contains;
using ::testing::HasSubstr;

namespace {

// A fixture whose Lua functions log every call into the global `calls`, so a test can read back
// which action ran and with how many arguments.
class GUIControlAction : public GUIFixture
{
protected:
    // The capture records the game log, so the error tests can look for the messages reported by
    // failed actions.
    GUIControlAction() : log("gui_control_action.html")
    {
        // Each function appends its own name and the count of arguments it received (select('#',
        // ...)), so "Global(0);" means Global was called with none. Fn also records its first
        // argument, the action name, and returns a value that the results show is discarded.
        Run("calls = ''\n"
            "function Global(...) calls = calls .. 'Global(' .. select('#', ...) .. ');' end\n"
            "function Other(...) calls = calls .. 'Other(' .. select('#', ...) .. ');' end\n"
            "function Fn(name, ...) calls = calls .. 'Fn(' .. tostring(name) .. ',' .. select('#', ...) .. ');'"
            " return 'ignored' end");
    }

    void SetControl(const std::string& global, CGUIControl* control)
    {
        // Only a pointer reaches Lua, and the control stays owned by the test. A test that sets
        // this global must clear it before the control goes out of scope, as the replacing-action
        // test does at its end.
        luabind::globals(GetScriptHost()->GetState())[global] = control;
    }

    // The Lua global as a value, for SetAction with a value.
    luabind::object Global(const std::string& name)
    {
        // A name with no global gives a nil object, which the fallback test uses for its
        // "nothing_here" value.
        return luabind::globals(GetScriptHost()->GetState())[name];
    }

    std::string Calls() { return String("calls"); }

    CGameLogCapture log;
};

TEST_F(GUIControlAction, ANameAloneCallsTheGlobalFunctionWithoutArguments)
{
    CGUIControl control;
    control.SetAction("Global");
    control.PerformAction();
    EXPECT_EQ(Calls(), "Global(0);");
}

TEST_F(GUIControlAction, AFunctionIsCalledWithTheActionNameInsteadOfTheGlobal)
{
    CGUIControl control;
    control.SetAction("Global", Global("Fn"));
    control.PerformAction();
    EXPECT_EQ(Calls(), "Fn(Global,0);");
}

TEST_F(GUIControlAction, ANameAfterAFunctionKeepsTheFunctionAndPassesTheNewName)
{
    CGUIControl control;
    control.SetAction("first", Global("Fn"));
    control.SetAction("second");
    control.PerformAction();
    EXPECT_EQ(Calls(), "Fn(second,0);");
}

TEST_F(GUIControlAction, AnEmptyNameCallsNothingEvenWithAFunction)
{
    CGUIControl control;
    control.SetAction("", Global("Fn"));
    control.PerformAction();
    EXPECT_EQ(Calls(), "");
}

TEST_F(GUIControlAction, ANilOrFalseValueFallsBackToTheGlobalOfTheName)
{
    Run("no = false");
    CGUIControl control;
    control.SetAction("Global", Global("nothing_here"));
    control.PerformAction();
    control.SetAction("Other", Global("no"));
    control.PerformAction();
    EXPECT_EQ(Calls(), "Global(0);Other(0);");
}

// Both controls share key 70, so one keypress fires both in the same frame. The first Frame()
// takes the newly added controls in before the key goes down. Only the second action shows in
// `calls`, which proves that the failed first call did not stop the rest of the frame.
TEST_F(GUIControlAction, ANameWithoutAFunctionIsReportedAndTheFrameGoesOn)
{
    CProbeControl* first = Add(new CProbeControl("first"));
    first->SetRect(0, 0, 10, 10);
    first->SetKeyEquivalent(70);
    first->SetAction("NoSuchFunction");
    CProbeControl* second = Add(new CProbeControl("second"));
    second->SetRect(0, 0, 10, 10);
    second->SetKeyEquivalent(70);
    second->SetAction("Global");
    Frame();
    KeyDown(70);
    Frame();
    KeyUp(70);
    EXPECT_EQ(Calls(), "Global(0);");
    // The host reports the failed call, naming what could not be called.
    EXPECT_THAT(log.Messages("Error"), Contains(HasSubstr("attempt to call global 'NoSuchFunction' (a nil value)")));
}

TEST_F(GUIControlAction, AnErrorInsideAnActionFunctionIsReportedAndTheFrameGoesOn)
{
    Run("function Broken(name) error('broken action ' .. name) end");
    CProbeControl* first = Add(new CProbeControl("first"));
    first->SetKeyEquivalent(71);
    first->SetAction("mine", Global("Broken"));
    CProbeControl* second = Add(new CProbeControl("second"));
    second->SetKeyEquivalent(71);
    second->SetAction("Global");
    Frame();
    KeyDown(71);
    Frame();
    KeyUp(71);
    EXPECT_EQ(Calls(), "Global(0);");
    EXPECT_THAT(log.Messages("Error"), Contains(HasSubstr("broken action mine")));
    // An empty Lua stack after the error shows that the failed call left no error value or
    // function behind.
    EXPECT_EQ(lua_gettop(GetScriptHost()->GetState()), 0);
}

TEST_F(GUIControlAction, AnActionMayReplaceItsOwnFunctionWhileItRuns)
{
    CGUIControl control;
    SetControl("control", &control);
    Run("function Replacing(name) calls = calls .. 'Replacing(' .. name .. ');'\n"
        "  control:SetAction('next', function(n) calls = calls .. 'Anon(' .. n .. ');' end)\n"
        "  collectgarbage() end");
    control.SetAction("first", Global("Replacing"));
    control.PerformAction();
    control.PerformAction();
    EXPECT_EQ(Calls(), "Replacing(first);Anon(next);");
    // Clears the global so that Lua keeps no pointer to the stack control after it is destroyed.
    Run("control = nil");
}

TEST_F(GUIControlAction, TheActionSoundPlaysThroughTheAudioManagerBeforeTheCall)
{
    AudioWithSound("click");
    CGUIControl control;
    control.SetActionSound("click");
    control.PerformAction();  // a sound without a name: the sound alone
    EXPECT_TRUE(SoundPlaying("click"));
    EXPECT_EQ(Calls(), "");
}

TEST_F(GUIControlAction, ADisabledControlNeitherPlaysNorCalls)
{
    AudioWithSound("click");
    CGUIControl control;
    control.SetActionSound("click");
    control.SetAction("Global", Global("Fn"));
    control.SetEnabled(false);
    control.PerformAction();
    EXPECT_FALSE(SoundPlaying("click"));
    EXPECT_EQ(Calls(), "");
}

TEST_F(GUIControlAction, AClickPlaysTheSoundAndCallsTheAction)
{
    AudioWithSound("click");
    CProbeControl* control = Add(new CProbeControl("button"));
    control->SetRect(10, 10, 20, 20);
    control->SetActionSound("click");
    control->SetAction("Global");
    MouseAt(15, 15);
    Frame();
    Press(1);
    Frame();
    // The sound has not played after the press alone; it plays on the release, together with the
    // action.
    EXPECT_FALSE(SoundPlaying("click"));
    Release(1);
    Frame();
    EXPECT_TRUE(SoundPlaying("click"));
    EXPECT_EQ(Calls(), "Global(0);");
}

TEST_F(GUIControlAction, AnUnknownSoundIsWhateverTheAudioManagerMakesOfItAndTheActionStillRuns)
{
    AudioWithSound("click");
    CGUIControl control;
    control.SetActionSound("nothing");
    control.SetAction("Global");
    control.PerformAction();
    EXPECT_EQ(Calls(), "Global(0);");
}

// A handler may end the control it runs for: a Lua-owned control whose action drops its last
// Lua value and collects garbage. The frame's mouse handling then touches it no more.
TEST_F(GUIControlAction, AControlEndedByItsOwnReleaseIsNotTouchedAfterwards)
{
    // The control deletes itself from inside its own release handler, the way a Lua-owned control
    // can end when its action drops its last reference.
    struct CSelfEnding : CProbeControl
    {
        using CProbeControl::CProbeControl;
        void OnLeftButton(bool down) override
        {
            if (!down)
                delete this;
        }
    };
    // Owned by nobody, as a Lua-owned control is, and updated in the frame by another entity.
    struct CDriver : ZemtaFramework::CEntity
    {
        // The test relies on the reference reading false once its entity is deleted, both for
        // `driven` here and for `alive` below.
        ZemtaFramework::CEntityRef<CGUIControl> driven;
        void Update(float dt) override
        {
            if (driven)
                driven->Update(dt);
        }
    };
    auto* control = new CSelfEnding("button");
    control->SetRect(10, 10, 20, 20);
    // The control is not handed to the manager through Add; only the driver updates it, so its
    // deletion leaves nothing owning it.
    Add(new CDriver)->driven.Reset(control);
    const ZemtaFramework::CEntityRef<CGUIControl> alive(control);
    MouseAt(15, 15);
    Frame();
    Press(1);
    Frame();
    Release(1);
    Frame();
    EXPECT_FALSE(alive);
}

} // namespace
