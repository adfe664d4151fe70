// CScriptedGameScreen: the Lua object made from a script file and class, the mouse over the
// screen's objects, the forwarded notifications, failures in the script, and the screen's end.
#include "Brackwen/GUI/GameScreen/tests/GameScreenTestSupport.h"
#include "src/GameObject/Factory.h"
#include "src/Screens/Scripted/ScriptedGameScreen.h"

#include "Brackwen/Core/ScriptRefConverter.h"

#include <gmock/gmock.h>
#include <luabind/luabind.hpp>

#include <fstream>
#include <sstream>

using Brackwen::CGameObjectBase;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

namespace {

// Every callback but the per-frame update notes itself in the global list "calls".
const char* const PanelScript = R"(
calls = {}
local function note(...)
  local parts = {}
  for _, v in ipairs({...}) do parts[#parts + 1] = tostring(v) end
  calls[#calls + 1] = table.concat(parts, ' ')
end
Panel = { __gc = function() note('collected') end }
Panel.__index = Panel
function CPanel(name, screen)
  note('made', name, screen:GetScreenClassName(), screen:GetScriptFileName() ~= '')
  return setmetatable({}, Panel)
end
function Panel:OnDefaultUpdate(dt) updates = (updates or 0) + 1 lastDt = dt end
function Panel:OnDefaultGainFocus() note('gain') end
function Panel:OnDefaultLostFocus() note('lost') end
function Panel:OnDefaultObjectMouseEnter(o) note('enter', o:GetName()) end
function Panel:OnDefaultObjectMouseLeave(o) note('leave', o:GetName()) end
function Panel:OnObjectMouseDown(o) note('down', o:GetName()) end
function Panel:OnDefaultObjectMouseUp(o) note('up', o:GetName()) end
function Panel:OnDefaultButtonPress(b) note('press', b) end
function Panel:OnDefaultButtonDepress(b) note('depress', b) end
function Panel:OnDefaultButtonMouseEnter(b) note('button-enter', b) end
function Panel:OnDefaultButtonMouseLeave(b) note('button-leave', b) end
function Panel:OnListboxClicked(l, s) note('listbox', l, s) end
function Panel:OnDefaultBeforeDestroy() note('before-destroy') end
)";

// Every test here runs the Panel script; the journal read by Calls and the Lua globals are how the
// tests see what the Lua object was told.
class ScriptedScreen : public GameScreenFixture
{
protected:
    ScriptedScreen()
    {
        TestApplication().SetFactory(std::make_shared<Brackwen::CFactory>());
        // Each test writes the script afresh into the test's temporary folder, so the screen's
        // script file name is a full path there.
        scriptPath = WriteScript("Panel.lua", PanelScript);
        // The one picture every Square uses, so hit tests have a known opaque area.
        texture = WritePng("square.png", 20, 20);
    }
    ~ScriptedScreen() override
    {
        // The sink is static and shared by every scripted screen; a test's sink captures its own
        // local vector, so leaving it set would make later frames write through a reference to a
        // vector that no longer exists.
        CScriptedGameScreen::SetDebugInfoSink(nullptr);
        // Clears what the script and tests leave in Lua, so nothing carries over if the Lua state
        // outlives the test: no journal entries, no update count, no class and no screen global.
        Run("calls = {}; updates = nil; CPanel = nil; screen = nil");
    }

    std::string WriteScript(const std::string& name, const std::string& text)
    {
        const std::string path = std::string(std::getenv("ORB_TEST_TMP")) + "/" + name;
        // The temporary stream is closed at the end of the statement, so the whole text is on disk
        // before any screen runs the file.
        std::ofstream(path) << text;
        return path;
    }

    CScriptedGameScreen* NewPanel()
    {
        // The new screen is neither shown nor current; Show and one manager update with no elapsed
        // time prepare it, and the first test shows this runs no OnDefaultUpdate: one Frame
        // afterwards counts exactly one.
        auto* screen = CreateScriptedScreen(scriptPath, "CPanel");
        screen->Show();
        manager.Update(0.0f);
        return screen;
    }

    // A 20 × 20 opaque square centred on the point.
    CGameObjectBase* Square(CScriptedGameScreen& screen, const std::string& name, float x, float y, float z)
    {
        // With the 20 × 20 square centred on (x, y), an object at 100 covers 90 to 110, so a mouse
        // at 105 is still over it and one at 200 is not.
        return screen.CreateObject(name, Brackwen::CreateAnimationByTextureName(texture), x, y, z, 0, 1, 1);
    }

    // The callbacks noted since the last look.
    std::vector<std::string> Calls()
    {
        // The journal crosses to C++ as one '|'-joined string; clearing "calls" here makes each
        // look return only what came since. An empty journal reads back as no entries, since
        // getline fails at once on an empty stream.
        Run("journal = table.concat(calls, '|') calls = {}");
        std::vector<std::string> calls;
        std::istringstream text(String("journal"));
        for (std::string call; std::getline(text, call, '|');)
            calls.push_back(call);
        return calls;
    }

    std::string scriptPath;
    std::string texture;
};

TEST_F(ScriptedScreen, TheScriptMakesTheLuaObjectWithTheClassNameAndTheScreen)
{
    CScriptedGameScreen* screen = NewPanel();

    // The class function got the class name as its first argument and the screen as its second,
    // whose class name and non-empty file name the script noted.
    EXPECT_THAT(Calls(), ElementsAre("made CPanel CPanel true"));
    EXPECT_EQ(screen->GetName(), "CPanel");
    EXPECT_EQ(screen->GetScreenClassName(), "CPanel");
    EXPECT_EQ(screen->GetScriptFileName(), scriptPath);
    // A table, since CPanel returns setmetatable({}, Panel).
    EXPECT_EQ(luabind::type(screen->GetAssociatedLuaObject()), LUA_TTABLE);

    // The frame's dt reaches OnDefaultUpdate unchanged: 0.25 in, lastDt 0.25 out.
    Frame(0.25f);
    EXPECT_EQ(Number("updates"), 1);
    EXPECT_EQ(Number("lastDt"), 0.25);
}

TEST_F(ScriptedScreen, TheMouseEntersAndLeavesObjectsInOrderOnlyWhenItMoves)
{
    CScriptedGameScreen* screen = NewPanel();
    Square(*screen, "a", 100, 100, 0);
    CGameObjectBase* b = Square(*screen, "b", 200, 100, 0);
    Calls();

    const struct
    {
        float x, y;
        std::vector<std::string> calls;
    } steps[] = {
        {100, 100, {"enter a"}},
        {105, 100, {}},
        {200, 100, {"leave a", "enter b"}},
        {400, 400, {"leave b"}},
        {400, 400, {}},
    };
    // At 105 the mouse stays inside a's 90 to 110, so nothing is noted; a move straight from a to
    // b notes the leave before the enter; the repeated 400, 400 shows an unmoved mouse notes
    // nothing.
    for (const auto& step : steps)
    {
        MouseAt(step.x, step.y);
        Frame();
        EXPECT_EQ(Calls(), step.calls) << "mouse at " << step.x << ", " << step.y;
    }

    // An object appearing under a mouse that stands still is noticed when the mouse moves.
    b->SetXY(400, 400);
    // The mouse still stands at 400, 400, so this frame runs no hit test and b, though now under
    // it, is not entered.
    Frame();
    EXPECT_THAT(Calls(), IsEmpty());
    EXPECT_EQ(screen->GetObjectUnderMouse(), nullptr);
    // One pixel is enough to count as a move and run the hit test again.
    MouseAt(401, 400);
    Frame();
    EXPECT_THAT(Calls(), ElementsAre("enter b"));
    EXPECT_EQ(screen->GetObjectUnderMouse(), b);
}

TEST_F(ScriptedScreen, TheHitTestPrefersTheHighestZThenTheFirstListed)
{
    const struct
    {
        float zFirst, zSecond;
        const char* expected;
    } cases[] = {{5, 7, "second"}, {7, 5, "first"}, {3, 3, "first"}};
    for (const auto& c : cases)
    {
        CScriptedGameScreen* screen = NewPanel();
        Square(*screen, "first", 100, 100, c.zFirst);
        Square(*screen, "second", 105, 100, c.zSecond);
        // The x is 102 plus the first z, giving 107, 109 and 105, each inside both squares (90 to
        // 110 and 95 to 115); 5 against 7 picks the higher z, 3 against 3 the first listed.
        MouseAt(102 + c.zFirst, 100);
        Frame();
        ASSERT_NE(screen->GetObjectUnderMouse(), nullptr);
        EXPECT_EQ(screen->GetObjectUnderMouse()->GetName(), c.expected) << c.zFirst << " vs " << c.zSecond;
        // Each case destroys its screen and runs a frame, so the next case's squares are the only
        // ones under test.
        screen->Destroy();
        Frame();
    }
}

TEST_F(ScriptedScreen, IgnoredHiddenAndTransparentObjectsAreNeverUnderTheMouse)
{
    CScriptedGameScreen* screen = NewPanel();
    CGameObjectBase* below = Square(*screen, "below", 100, 100, 1);
    CGameObjectBase* top = Square(*screen, "top", 100, 100, 2);

    const struct
    {
        const char* what;
        std::function<void()> make;
        std::function<void()> undo;
    } cases[] = {
        {"ignored", [&] { screen->IgnoreOnTestPoint("top"); }, [&] { screen->DoNotIgnoreOnTestPoint("top"); }},
        {"hidden", [&] { top->Hide(); }, [&] { top->Show(); }},
        {"transparent", [&] { top->SetOpacity(0); }, [&] { top->SetOpacity(1); }},
    };
    // The mouse steps one pixel before every check (101 up to 106, all inside both squares),
    // because an unmoved mouse would keep the last result.
    float x = 100;
    for (const auto& c : cases)
    {
        // With top excluded, the hit falls to below at the lower z; undoing each exclusion brings
        // top back.
        c.make();
        MouseAt(++x, 100);
        Frame();
        EXPECT_EQ(screen->GetObjectUnderMouse(), below) << c.what;
        c.undo();
        MouseAt(++x, 100);
        Frame();
        EXPECT_EQ(screen->GetObjectUnderMouse(), top) << c.what << ", undone";
    }
}

TEST_F(ScriptedScreen, TheLeftButtonOverAnObjectIsForwarded)
{
    CScriptedGameScreen* screen = NewPanel();
    Square(*screen, "a", 100, 100, 0);
    MouseAt(100, 100);
    Frame();
    Calls();

    // Press and release in separate frames give the down and then the up on the object under the
    // mouse.
    Press(1);
    Frame();
    Release(1);
    Frame();
    EXPECT_THAT(Calls(), ElementsAre("down a", "up a"));

    // Down and up in one frame: only the press counts.
    Press(1);
    Release(1);
    Frame();
    EXPECT_THAT(Calls(), ElementsAre("down a"));

    // Off every object the button is not forwarded at all.
    MouseAt(400, 400);
    Frame();
    Calls();
    Press(1);
    Frame();
    Release(1);
    Frame();
    EXPECT_THAT(Calls(), IsEmpty());
}

TEST_F(ScriptedScreen, ButtonListBoxAndFocusNotificationsReachTheLuaObject)
{
    CScriptedGameScreen* screen = NewPanel();
    // Makes the screen the Lua global "screen" so ButtonPress can be called from Lua.
    SetEntity("screen", screen);
    Calls();

    // OnButtonDown reaches OnDefaultButtonPress and OnButtonUp reaches OnDefaultButtonDepress;
    // PushScreen and RemoveScreen give the gain and loss of focus.
    screen->OnButtonDown("ok");
    screen->OnButtonUp("ok");
    screen->OnButtonMouseEnter("ok");
    screen->OnButtonMouseLeave("ok");
    screen->OnListboxSelect("levels", "Attic");
    Run("screen:ButtonPress('cancel')");
    manager.PushScreen(screen);
    manager.RemoveScreen(screen);

    EXPECT_THAT(Calls(), ElementsAre("press ok", "depress ok", "button-enter ok", "button-leave ok",
                                     "listbox levels Attic", "press cancel", "gain", "lost"));
}

// Scripts keep running the next frame after the object went, so the screen must forget it.
TEST_F(ScriptedScreen, AnObjectThatLeavesTheScreenIsForgotten)
{
    CScriptedGameScreen* screen = NewPanel();
    Square(*screen, "a", 100, 100, 0);
    MouseAt(100, 100);
    Frame();
    Calls();

    // The pointer is cleared as soon as the object goes, before any frame; a press and a move
    // afterwards note no up or leave and log no error.
    screen->DeleteObject("a");
    EXPECT_EQ(screen->GetObjectUnderMouse(), nullptr);
    Press(1);
    Frame();
    MouseAt(300, 300);
    Frame();
    EXPECT_THAT(Calls(), IsEmpty());
    EXPECT_THAT(log.Messages("Error"), IsEmpty());
}

TEST_F(ScriptedScreen, EachFrameReportsTheObjectUnderTheMouse)
{
    std::vector<std::string> lines;
    CScriptedGameScreen::SetDebugInfoSink([&](const std::string& line) { lines.push_back(line); });
    CScriptedGameScreen* screen = NewPanel();
    Square(*screen, "vase", 100, 100, 2.5f);

    // One line per frame: the first, with the mouse away, says NULL; after the move the line gives
    // the vase's name and its z of 2.5, both prefixed with the screen's name.
    Frame();
    MouseAt(100, 100);
    Frame();

    EXPECT_THAT(lines, ElementsAre("CPanel::m_objectUnderMouse = NULL\n",
                                   "CPanel::m_objectUnderMouse = (Name: \"vase\", Z: 2.5)\n"));
}

TEST_F(ScriptedScreen, DestroyingTellsTheLuaObjectFirstAndLetsLuaCollectIt)
{
    CScriptedGameScreen* screen = NewPanel();
    Calls();

    // OnDefaultBeforeDestroy is noted before the Panel's __gc, so the object is told before Lua
    // collects it.
    screen->Destroy();
    manager.Update(0.0f);

    EXPECT_THAT(Calls(), ElementsAre("before-destroy", "collected"));
}

TEST_F(ScriptedScreen, ScriptFailuresAreReportedAndTheScreenGoesOn)
{
    // "this is not Lua" fails to run, so the global CMissing stays nil and calling it fails;
    // Partial defines the class, but its object lacks OnDefaultUpdate, which each frame calls.
    const std::string broken = WriteScript("Broken.lua", "this is not Lua");
    const std::string partial = WriteScript("Partial.lua", "function CPartial() return {} end");
    const struct
    {
        std::string file, className, error;
    } cases[] = {
        {broken, "CMissing", "attempt to call a nil value"},
        {partial, "CPartial", "has no method 'OnDefaultUpdate'"},
    };
    for (const auto& c : cases)
    {
        CScriptedGameScreen* screen = CreateScriptedScreen(c.file, c.className);
        manager.Update(0.0f);
        // Two frames show the screen keeps updating after a failed call, and its name stays the
        // class name whatever the script did.
        Frame();
        Frame();

        EXPECT_EQ(screen->GetName(), c.className);
        EXPECT_THAT(log.Messages("Error"), testing::Contains(HasSubstr(c.error))) << c.className;
        screen->Destroy();
        manager.Update(0.0f);
    }
}

TEST_F(ScriptedScreen, ScriptsCreateAndQueryScriptedScreens)
{
    // Lua makes and queries a screen on its own; with no objects GetObjectUnderMouse gives nil,
    // and the global reads back in C++ as a CScriptedGameScreen.
    Run("screen = CreateScriptedScreen('" + scriptPath + "', 'CPanel')\n"
        "className = screen:GetScreenClassName()\n"
        "file = screen:GetScriptFileName()\n"
        "objectIsTable = type(screen:GetAssociatedLuaObject()) == 'table'\n"
        "underMouse = screen:GetObjectUnderMouse()\n"
        "screen:IgnoreOnTestPoint('a') screen:DoNotIgnoreOnTestPoint('a')\n");

    EXPECT_EQ(String("className"), "CPanel");
    EXPECT_EQ(String("file"), scriptPath);
    EXPECT_TRUE(Bool("objectIsTable"));
    EXPECT_TRUE(IsNil("underMouse"));
    EXPECT_NE(dynamic_cast<CScriptedGameScreen*>(Entity("screen")), nullptr);
}

} // namespace
