// CPlayField: the object under the mouse, its callbacks, mouse buttons with and without a tool,
// objects by name, found objects and tools, and the play field's own timer.
#include "src/Screens/Level/PlayField/tests/PlayFieldTestSupport.h"
#include "Brackwen/Core/ConsoleSink.h"
#include "src/Screens/Level/Task/Task.h"

#include <gmock/gmock.h>

#include <functional>

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

class PlayField : public PlayFieldFixture
{
};

TEST_F(PlayField, TheTopmostObjectIsUnderTheMouseAndTheFirstCreatedWinsATie)
{
    const struct
    {
        float zFirst, zSecond;
        const char* expected;
    } cases[] = {{5, 7, "second"}, {7, 5, "first"}, {3, 3, "first"}};
    float x = 100;
    for (const auto& c : cases)
    {
        Square("first", 100, 100, c.zFirst);
        Square("second", 105, 100, c.zSecond);
        // The mouse moves one pixel per case (101, 102, 103), always inside the overlap of the two
        // squares.
        MouseAt(++x, 100);
        Frame();
        ASSERT_NE(field->GetObjectUnderMouse(), nullptr);
        EXPECT_EQ(field->GetObjectUnderMouse()->GetName(), c.expected) << c.zFirst << " vs " << c.zSecond;
        // The point query and the tracked object under the mouse must agree.
        EXPECT_EQ(field->FindObjectByPos(orbVector(x, 100)), field->GetObjectUnderMouse());
        // Both squares are deleted and a frame runs, so the next case can make its squares under
        // the same names.
        field->DeleteObject("first");
        field->DeleteObject("second");
        Frame();
    }
}

TEST_F(PlayField, HiddenTransparentAndIgnoredObjectsAreNeverUnderTheMouse)
{
    CGameObject* below = Square("below", 100, 100, 1);
    CGameObject* top = Square("top", 100, 100, 2);
    // The task lists "top" as still to be found, so IgnoreTaskObjectsOnTestPoint reaches it
    // through the task.
    CTask task("task");
    task.AddObject("top");

    const struct
    {
        const char* what;
        std::function<void()> make;
        std::function<void()> undo;
    } cases[] = {
        {"ignored", [&] { field->IgnoreOnTestPoint("top"); }, [&] { field->DoNotIgnoreOnTestPoint("top"); }},
        {"a task's object ignored", [&] { field->IgnoreTaskObjectsOnTestPoint(task); },
         [&] { field->DoNotIgnoreTaskObjectsOnTestPoint(task); }},
        {"hidden", [&] { top->Hide(); }, [&] { top->Show(); }},
        {"transparent", [&] { top->SetOpacity(0); }, [&] { top->SetOpacity(1); }},
    };
    // Each case makes top unreachable and expects the click to fall through to below. Its undo
    // must make top reachable again with no frame in between.
    for (const auto& c : cases)
    {
        c.make();
        Frame();
        EXPECT_EQ(field->FindObjectByPos(orbVector(100, 100)), below) << c.what;
        c.undo();
        EXPECT_EQ(field->FindObjectByPos(orbVector(100, 100)), top) << c.what << ", undone";
    }

    // Off the squares' pixels nothing is hit.
    EXPECT_EQ(field->FindObjectByPos(orbVector(120, 100)), nullptr);
}

TEST_F(PlayField, LeaveComesBeforeEnterAndTheNewObjectIsAlreadyUnderTheMouse)
{
    Square("a", 100, 100, 0);
    Square("b", 200, 100, 0);
    // Drops the journal of the squares' creation, so each step sees only its own calls.
    Calls();

    const struct
    {
        float x, y;
        std::vector<std::string> calls;
        // During an enter or leave call, the play field already answers with the new object under
        // the mouse: leaving a toward b reports b, and leaving into empty space reports nil.
        const char* cursorOver;
    } steps[] = {
        {100, 100, {"enter a under a"}, "a"},
        {105, 100, {}, "a"},
        {200, 100, {"leave a under b", "enter b under b"}, "b"},
        {400, 400, {"leave b under nil"}, "nil"},
        {400, 400, {}, "nil"},
    };
    for (const auto& step : steps)
    {
        MouseAt(step.x, step.y);
        Frame();
        EXPECT_EQ(Calls(), step.calls) << "mouse at " << step.x << ", " << step.y;
        EXPECT_EQ(String("cursorOver"), step.cursorOver);
    }
}

TEST_F(PlayField, EveryUpdateReportsTheMouseMoveFromTheLastPosition)
{
    // Moves are journaled only while logMoves is set.
    Run("logMoves = true");
    MouseAt(10, 20);
    Frame();
    Frame();
    MouseAt(30, 40);
    field->UpdateObjectUnderMouse();
    // The fixture set 500, 500 but ran no frame, so the first report starts at 0, 0: the old
    // position is the one the play field last used. Each update reports a move, even when the
    // mouse stayed put, and so does UpdateObjectUnderMouse.
    EXPECT_THAT(Calls(), ElementsAre("move 0 0 10 20", "move 10 20 10 20", "move 10 20 30 40"));
}

TEST_F(PlayField, ThePanelAndTheInventoryHideTheSceneBelowTheirItems)
{
    // Every field looked up on the overlay's table is a do-nothing function, so the screens accept
    // any call the play field makes.
    const std::string script = WriteScript(
        "Overlay.lua", "function COverlay() return setmetatable({}, {__index = function() return function() end end}) end");
    CScriptedGameScreen* panel = CreateScriptedScreen(script, "COverlay");
    CScriptedGameScreen* inventory = CreateScriptedScreen(script, "COverlay");
    host.panel = panel;
    host.inventory = inventory;
    CGameObject* scene = Square("hammer", 100, 100, 0);
    panel->CreateObject("slot", Brackwen::CreateAnimationByTextureName(texture), 100, 100, 0, 0, 1, 1);
    // The inventory item has the same name as the scene square at 100. The saw sits under the
    // inventory item at 300.
    inventory->CreateObject("hammer", Brackwen::CreateAnimationByTextureName(texture), 300, 100, 0, 0, 1, 1);
    Square("saw", 300, 100, 0);
    CGameObject* saw = field->GetObject("saw");

    const struct
    {
        const char* what;
        float x;
        const char* tool;
        bool panelPaused;
        CGameObject* expected;
    } cases[] = {
        {"panel points at its object", 100, "", false, nullptr},
        {"the panel is paused", 100, "", true, scene},
        {"inventory item without a tool", 300, "", false, nullptr},
        {"inventory item that is the held tool", 300, "hammer", false, nullptr},
        {"another inventory item while a tool is held", 300, "glue", false, saw},
    };
    for (const auto& c : cases)
    {
        field->SetTool(c.tool);
        if (c.panelPaused)
            panel->Stop();
        // The mouse leaves and comes back, so each case finds its object afresh.
        MouseAt(500, 500);
        Frames(2);
        MouseAt(c.x, 100);
        Frames(2);
        EXPECT_EQ(field->GetObjectUnderMouse(), c.expected) << c.what;
        // Undoes the Stop of the paused case before the next one.
        panel->Go();
    }
}

TEST_F(PlayField, MouseButtonsCallTheLevelByToolAndObject)
{
    Square("key", 100, 100, 0);
    const struct
    {
        const char* tool;
        bool overObject;
        int button;
        bool pressed;
        std::vector<std::string> calls;
    } cases[] = {
        {"", true, 1, true, {"down key 1"}},
        {"", true, 2, true, {"down key 2"}},
        {"hammer", true, 1, true, {"apply \"hammer\" key"}},
        {"hammer", true, 2, true, {}},
        {"", false, 1, true, {"apply \"\" nil"}},
        {"hammer", false, 2, true, {"apply \"\" nil"}},
        {"hammer", true, 1, false, {"up key"}},
        {"", true, 2, false, {"up key"}},
        {"hammer", false, 1, false, {"up nil"}},
    };
    for (const auto& c : cases)
    {
        field->SetTool(c.tool);
        MouseAt(c.overObject ? 100 : 400, 100);
        Frame();
        // Drops the enter and leave calls caused by moving the mouse.
        Calls();
        if (c.pressed)
            Press(c.button);
        else
            Release(c.button);
        Frame();
        EXPECT_EQ(Calls(), c.calls) << "tool \"" << c.tool << "\", over object " << c.overObject << ", button "
                                    << c.button << (c.pressed ? " pressed" : " released");
        // Releases any pressed button, so the next case starts with no button down. The journal of
        // this release is dropped at the next case's Calls.
        if (c.pressed)
            Release(c.button);
        Frame();
    }
}

TEST_F(PlayField, APausedPlayFieldNeitherCallsTheLevelNorStepsItsTimer)
{
    int runs = 0;
    auto schedule = [&] { field->GetTimer().Add([&] { ++runs; }, 0.0f, "test", false, 0.0f, -1.0f, false); };
    Square("a", 100, 100, 0);
    schedule();
    Frame();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(Number("updates"), 1);

    // While stopped, nothing reaches the timer or the level: no timer runs, no updates, no enter
    // for the square under the mouse, and no button calls.
    field->Stop();
    schedule();
    MouseAt(100, 100);
    Frames(3);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(Number("updates"), 1);
    field->OnMouseButton(1, true);
    EXPECT_THAT(Calls(), IsEmpty());

    // One frame after Go runs the waiting timer task and reports the enter that was held back.
    field->Go();
    Frame();
    EXPECT_EQ(runs, 2);
    EXPECT_THAT(Calls(), ElementsAre("enter a under a"));

    // A paused timer waits while the play field runs.
    field->GetTimer().SetPaused(true);
    schedule();
    Frames(2);
    EXPECT_EQ(runs, 2);
    // The play field still updated twice (2 to 4) while its paused timer ran nothing.
    EXPECT_EQ(Number("updates"), 4);
}

TEST_F(PlayField, ObjectsAreKeptByNameAndADuplicateNameReturnsTheExistingObject)
{
    // An empty play field answers -1 for its greatest depth.
    EXPECT_EQ(field->GetMaxObjectZ(), -1.0f);
    CGameObject* a = Square("a", 100, 100, 4);
    Square("b", 200, 100, 9)->Hide();
    // The hidden square still counts toward the greatest depth.
    EXPECT_EQ(field->GetMaxObjectZ(), 9.0f);
    EXPECT_EQ(a->GetParent(), field);
    EXPECT_TRUE(screen.HasObject("a"));

    // A second object under an existing name returns the first one, unmoved.
    EXPECT_EQ(Square("a", 300, 300, 1), a);
    EXPECT_EQ(a->GetX(), 100.0f);
    // The existing object's own animation given again stays the object's.
    EXPECT_EQ(field->CreateObject("a", a->GetAnimation(), 300, 300, 1, 0, 1, 1), a);
    EXPECT_NE(a->GetAnimation(), nullptr);
    // One error is logged for each of the two duplicate calls.
    ASSERT_EQ(log.Messages("Error").size(), 2u);
    EXPECT_EQ(log.Messages("Error")[0], "<strong>Lua error:</strong> CreateObject: an object named \"a\" exists already; "
                                        "it is returned, and no new one is made");

    Run("names = {} for o in play_field:GetObjects() do names[#names + 1] = o:GetName() end "
        "names = table.concat(names, ' ') "
        "hasA, hasX, missing = play_field:HasObject('a'), play_field:HasObject('x'), play_field:GetObject('x') "
        "play_field:RemoveObject('x') play_field:DeleteObject('x')");
    EXPECT_EQ(String("names"), "a b");
    EXPECT_TRUE(Bool("hasA"));
    EXPECT_FALSE(Bool("hasX"));
    EXPECT_TRUE(IsNil("missing"));
}

TEST_F(PlayField, RemovingTheObjectUnderTheMouseLeavesItAndKeepsItAlive)
{
    CGameObject* a = Square("a", 100, 100, 0);
    MouseAt(100, 100);
    Frame();
    Calls();

    field->RemoveObject("a");
    // The leave call runs while a is still reported under the mouse; only afterwards is the object
    // under the mouse cleared.
    EXPECT_THAT(Calls(), ElementsAre("leave a under a"));
    EXPECT_EQ(field->GetObjectUnderMouse(), nullptr);
    EXPECT_FALSE(field->HasObject("a"));
    EXPECT_FALSE(screen.HasObject("a"));
    EXPECT_EQ(a->GetParent(), nullptr);
    Frame();
    EXPECT_TRUE(a->IsAlive());
    EXPECT_EQ(field->GetObjectUnderMouse(), nullptr);
    // The play field no longer lists a, so the test destroys it itself.
    a->Destroy();
}

// A leave callback that takes its own object out of the scene while the script deletes it: the
// callback runs once, and the play field does not touch the entries the callback erased.
TEST_F(PlayField, ALeaveCallbackThatTakesItsObjectAwayRunsOnce)
{
    // The Lua CreateObject in the third case needs the texture's name.
    luabind::globals(GetScriptHost()->GetState())["texture"] = texture;
    // Keeps the journaling callback, so each case can call it and the loop can restore it.
    Run("noteLeave = Level.OnDefaultObjectMouseLeave");
    const struct
    {
        const char* inLeave;
        bool sameNameAfter;
    } cases[] = {
        {"play_field:DeleteObject(o:GetName())", false},
        {"play_field:RemoveObject(o:GetName())", false},
        {"play_field:DeleteObject(o:GetName()) "
         "play_field:CreateObject(o:GetName(), CreateAnimationByTextureName(texture), 300, 300, 0, 0, 1, 1)",
         true},
    };
    for (const auto& c : cases)
    {
        Run(std::string("function Level:OnDefaultObjectMouseLeave(o) noteLeave(self, o) ") + c.inLeave + " end");
        const ZemtaFramework::CEntityRef<CGameObject> a(Square("a", 100, 100, 0));
        MouseAt(100, 100);
        Frame();
        Calls();

        // The outer delete triggers the leave call, which deletes, removes, or deletes and remakes
        // the same object.
        Run("play_field:DeleteObject('a')");
        EXPECT_THAT(Calls(), ElementsAre("leave a under a")) << c.inLeave;
        EXPECT_EQ(field->GetObjectUnderMouse(), nullptr) << c.inLeave;
        EXPECT_EQ(field->HasObject("a"), c.sameNameAfter) << c.inLeave;
        EXPECT_NE(field->GetObject("a"), a.Get()) << c.inLeave;
        Frame();
        // The reference clears once the frame finishes the destruction, whichever path the
        // callback took.
        EXPECT_EQ(a.Get(), nullptr) << c.inLeave;
        Run("Level.OnDefaultObjectMouseLeave = noteLeave");
        // Deletes the name the third case remade, so the next case's square is new.
        field->DeleteObject("a");
        Frame();
    }
}

TEST_F(PlayField, AFoundObjectLeavesThenReachesTheLevelScreenThenTheScript)
{
    CGameObject* a = Square("a", 100, 100, 0);
    Calls();
    Run("play_field:OnObjectFound(play_field:GetObject('a'))");
    // The leave call comes first, with nothing under the mouse during it. Then the host's task
    // bookkeeping runs, then the script's found call. The object stays on the play field.
    EXPECT_THAT(Calls(), ElementsAre("leave a under nil", "level-screen-found a", "found a"));
    EXPECT_TRUE(field->HasObject("a"));
    (void)a;
}

TEST_F(PlayField, AToolFoundBeforeTheLevelHasItsLuaObjectIsReportedAtTheFirstTimerStep)
{
    Square("hammer", 100, 100, 0);
    host.hasLuaObject = false;
    // No Lua object is present yet, so the tool report waits.
    Run("play_field:OnToolFound('hammer', play_field:GetObject('hammer'))");
    host.hasLuaObject = true;
    EXPECT_THAT(Calls(), IsEmpty());
    Frame();
    // The held report arrives at the next frame, once the Lua object is back.
    EXPECT_THAT(Calls(), ElementsAre("tool-found hammer"));

    Run("play_field:OnToolFound('hammer', play_field:GetObject('hammer'))");
    // With the Lua object present, the report comes at once.
    EXPECT_THAT(Calls(), ElementsAre("tool-found hammer"));
}

// Keeps the console lines printed while it is attached.
class CConsoleLines : public IConsoleSink
{
public:
    // Attached for the sink's lifetime and detached in the destructor, so a test's lines never
    // outlive it.
    CConsoleLines() { AttachConsole(this); }
    ~CConsoleLines() override { DetachConsole(this); }
    void AddLine(const std::string& text) override { lines.push_back(text); }
    // Counts requests to show the console, apart from the lines themselves.
    void Show() override { ++shows; }

    std::vector<std::string> lines;
    int shows = 0;
};

TEST_F(PlayField, TheTraceSwitchPrintsChangesOfTheObjectUnderTheMouse)
{
    Square("a", 100, 100, 3);
    Square("b", 200, 100, 0);
    CConsoleLines console;
    // What was printed or asked for before this test is not its business.
    console.lines.clear();
    console.shows = 0;

    MouseAt(100, 100);
    Frame();
    EXPECT_THAT(console.lines, IsEmpty());

    CPlayField::SetTrackObjectUnderMouse(true);
    MouseAt(200, 100);
    Frame();
    // The switch belongs to the class, not to this play field, so it is turned off at once before
    // other tests run.
    CPlayField::SetTrackObjectUnderMouse(false);
    // The leave line comes before the line for the new object, each with the object's depth.
    EXPECT_THAT(console.lines, ElementsAre("OnDefaultObjectMouseLeave: a z = 3", "Obj under mouse: b z = 0"));
    // Tracing prints without asking for the console to be shown.
    EXPECT_EQ(console.shows, 0);
}

TEST_F(PlayField, TheTraceSwitchAndTheToolAreReachableFromLua)
{
    Run("play_field:SetTool('hammer') tool = play_field:GetTool() SetTrackObjectUnderMouse(true) "
        "track = GetTrackObjectUnderMouse() SetTrackObjectUnderMouse(false) play_field:IgnoreOnTestPoint('x') "
        "ignored = play_field:IsIgnoredOnTestPoint('x') maxZ = play_field:GetMaxObjectZ() ");
    EXPECT_EQ(String("tool"), "hammer");
    EXPECT_TRUE(Bool("track"));
    // The Lua call turned the class-wide switch off again.
    EXPECT_FALSE(CPlayField::GetTrackObjectUnderMouse());
    EXPECT_TRUE(Bool("ignored"));
    EXPECT_EQ(Number("maxZ"), -1);
}

TEST_F(PlayField, AnObjectDestroyedByAnyPathIsForgotten)
{
    Square("a", 100, 100, 0);
    Square("b", 200, 100, 0);
    MouseAt(100, 100);
    Frame();
    ASSERT_NE(field->GetObjectUnderMouse(), nullptr);
    Run("play_field:GetObject('a'):Destroy()");
    // Two frames let the destruction finish before the play field is checked.
    Frames(2);
    EXPECT_EQ(field->GetObjectUnderMouse(), nullptr);
    EXPECT_FALSE(field->HasObject("a"));
    EXPECT_EQ(field->GetObject("a"), nullptr);
    Run("names = {} for o in play_field:GetObjects() do names[#names + 1] = o:GetName() end "
        "names = table.concat(names, ' ')");
    EXPECT_EQ(String("names"), "b");
    // The name is free again.
    EXPECT_NE(Square("a", 100, 100, 0), nullptr);
    // A click on the new a runs the button path after the old a is gone.
    Press(1);
    Frame();
    Release(1);
    Frame();
}

TEST_F(PlayField, GoingAwaySavesThePlayersAndClearsThePlayFieldGlobal)
{
    // The play field's own entity name is the empty string.
    Run("same = play_field:GetName() == ''");
    EXPECT_TRUE(Bool("same"));
    field->Destroy();
    // Cleared so the fixture's destructor does not destroy the play field a second time.
    field = nullptr;
    // This update finishes the destruction, which saves the players once and clears the global.
    manager.Update(0.0f);
    EXPECT_EQ(host.saves, 1);
    EXPECT_TRUE(IsNil("play_field"));
}

} // namespace
