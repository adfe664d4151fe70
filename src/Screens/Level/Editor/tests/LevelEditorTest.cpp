// CLevelEditor on a play field: opening and closing, selection with the handles following,
// drags, buttons, the wheel and keys, the undo stack with its reset mark, and its console command.
#include "src/Screens/Level/Editor/LevelEditor.h"
#include "src/Screens/Level/PlayField/tests/PlayFieldTestSupport.h"

#include "Brackwen/Core/ConsoleSink.h"
#include "Brackwen/GUI/Text/TextEntity.h"

#include <gmock/gmock.h>

#include <cmath>
#include <functional>

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

constexpr int LeftButton = 1;
constexpr int ControlKey = 0x11;
// Radians in one degree, pi / 180, so the degree values of the cases turn into the angles the
// objects take.
constexpr float Degree = 0.017453292f;

// These are the controls the editor is expected to put on the play field when it opens. Each must
// exist with a picture of nonzero width, and none may be left after closing.
const char* const ControlNames[] = {
    "ed_control_base", "ed_sizer_0", "ed_sizer_1", "ed_sizer_2", "ed_sizer_3", "ed_mover", "ed_rotator",
    "ed_bttn_left", "ed_bttn_up", "ed_bttn_right", "ed_bttn_down", "ed_bttn_push", "ed_bttn_pop",
    "ed_bttn_clock", "ed_bttn_counterclock", "ed_bttn_save", "ed_bttn_reset",
};
// Each field is the first child of a backdrop object named "ed_" + name + "_area", which is how
// Field finds it.
const char* const FieldNames[] = {"object_name", "object_x", "object_y", "object_z", "object_a"};

// Collects console lines while alive; the destructor detaches it, so later lines never reach a
// destroyed sink.
class ConsoleLines : public IConsoleSink
{
public:
    // Lines kept from before arrive at once; only this test's lines count.
    ConsoleLines()
    {
        AttachConsole(this);
        lines.clear();
    }
    ~ConsoleLines() override { DetachConsole(this); }
    void AddLine(const std::string& text) override { lines.push_back(text); }
    void Show() override {}
    std::vector<std::string> lines;
};

// Each test starts with cheats on and two 20 x 20 squares at scale 1: "vase" at (300, 200) with z
// 5, and "lamp" at (500, 300) with z 2.
class LevelEditor : public PlayFieldFixture
{
protected:
    LevelEditor()
    {
        SetCheats(true);
        vase = Square("vase", 300, 200, 5);
        lamp = Square("lamp", 500, 300, 2);
    }
    ~LevelEditor() override
    {
        // Closing takes effect only when the entity manager updates, so the editor is gone before
        // the fixture tears the play field down. The ini setting is then cleared for the next
        // test.
        CLevelEditor::CloseCurrent();
        manager.Update(0.0f);
        orb.System_SetStateString(ORB_INIFILE, nullptr);
    }

    void SetCheats(bool on)
    {
        // Open checks this flag each time it is called, so the flag must be set before the call
        // that should see it.
        const std::string ini = WriteScript("app.ini", std::string("[System]\nCheatsEnabled=") + (on ? "1" : "0") + "\n");
        orb.System_SetStateString(ORB_INIFILE, ini.c_str());
    }

    CLevelEditor* Open()
    {
        CLevelEditor* editor = CLevelEditor::Open(field);
        manager.Update(0.0f);
        return editor;
    }

    CGameObject* Control(const std::string& name) { return field->GetObject(name); }

    Brackwen::CTextEntity* Field(const std::string& name)
    {
        CGameObject* backdrop = field->GetObject("ed_" + name + "_area");
        // Returns null when the backdrop or its text is missing, so tests can assert on it;
        // FieldText turns that into "<missing>" instead of dereferencing null.
        if (!backdrop || backdrop->GetChildren().empty())
            return nullptr;
        return dynamic_cast<Brackwen::CTextEntity*>(backdrop->GetChildren().front());
    }
    std::string FieldText(const std::string& name)
    {
        Brackwen::CTextEntity* text = Field(name);
        return text ? text->GetText() : "<missing>";
    }

    void PressAt(float x, float y)
    {
        // The mouse moves before the button goes down, so the frame sees the press at this point.
        MouseAt(x, y);
        Press(LeftButton);
        Frame();
    }
    void ReleaseMouse()
    {
        Release(LeftButton);
        Frame();
    }
    void ClickAt(float x, float y)
    {
        PressAt(x, y);
        ReleaseMouse();
    }
    void ClickOn(const std::string& control)
    {
        CGameObject* object = Control(control);
        // A fatal assertion inside a helper returns from the helper only; the test itself goes on.
        ASSERT_NE(object, nullptr) << control;
        ClickAt(object->GetScrX(), object->GetScrY());
    }
    void Drag(float fromX, float fromY, float toX, float toY)
    {
        // The button stays held: callers check the running drag, and must call ReleaseMouse to end
        // it.
        PressAt(fromX, fromY);
        MouseAt(toX, toY);
        Frame();
    }
    void CtrlKey(int key)
    {
        // Control is held through the frame in which the key goes down, and both keys are released
        // in the next frame.
        KeyDown(ControlKey);
        KeyDown(key);
        Frame();
        KeyUp(key);
        KeyUp(ControlKey);
        Frame();
    }

    CGameObject* vase = nullptr;
    CGameObject* lamp = nullptr;
};

// Compares the screen position within 0.01; the do/while makes the macro a single statement after
// an if.
#define EXPECT_AT(object, ex, ey)                         \
    do                                                    \
    {                                                     \
        EXPECT_NEAR((object)->GetScrX(), (ex), 0.01f);    \
        EXPECT_NEAR((object)->GetScrY(), (ey), 0.01f);    \
    } while (0)

TEST_F(LevelEditor, OpensItsControlsOnThePlayFieldStopsItAndClosesThemAgain)
{
    CLevelEditor* editor = Open();
    ASSERT_NE(editor, nullptr);
    // Opening stops the play field.
    EXPECT_TRUE(field->IsPaused());
    EXPECT_EQ(CLevelEditor::Open(field), editor) << "a second open keeps the editor";

    for (const char* name : ControlNames)
    {
        CGameObject* control = Control(name);
        ASSERT_NE(control, nullptr) << name;
        // The built pictures are found: an empty animation would make the control unclickable.
        EXPECT_GT(control->GetAnimation()->GetWidth(), 0.0f) << name;
    }
    // This is the panel's default centre; the drag case for the panel starts from here.
    EXPECT_AT(Control("ed_control_base"), 880.0f, 80.0f);
    for (const char* name : {"ed_sizer_0", "ed_mover", "ed_rotator"})
        EXPECT_FALSE(Control(name)->IsVisible()) << name << " without a selection";
    for (const char* name : FieldNames)
    {
        const std::string backdrop = std::string("ed_") + name + "_area";
        ASSERT_NE(Field(name), nullptr) << name;
        EXPECT_EQ(Field(name)->GetName(), name);
        EXPECT_TRUE(field->IsIgnoredOnTestPoint(backdrop)) << backdrop;
        // The backdrops are white tinted down to an alpha of 1 out of 255, which makes them nearly
        // invisible, and they are left out of the play field's point tests.
        EXPECT_EQ(Control(backdrop)->GetAnimation()->GetColor(), 0x01FFFFFFu) << backdrop;
    }
    EXPECT_EQ(FieldText("object_name"), "Editing..");

    // The level's clicks stay with the editor: a press selects and reaches no level callback.
    Calls();
    // (300, 200) is the vase's centre.
    ClickAt(300, 200);
    EXPECT_EQ(editor->GetSelected(), vase);
    EXPECT_THAT(Calls(), IsEmpty());

    // CloseCurrent reports true at once, but the editor disappears only after the manager updates.
    EXPECT_TRUE(CLevelEditor::CloseCurrent());
    manager.Update(0.0f);
    EXPECT_EQ(CLevelEditor::GetCurrent(), nullptr);
    EXPECT_FALSE(CLevelEditor::CloseCurrent());
    for (const char* name : ControlNames)
        EXPECT_FALSE(field->HasObject(name)) << name;
    // Closing also returns the backdrops to the point tests, restarts the play field, and leaves
    // the level's own objects where they were.
    EXPECT_FALSE(field->IsIgnoredOnTestPoint("ed_object_x_area"));
    EXPECT_FALSE(field->IsPaused());
    EXPECT_TRUE(field->HasObject("vase"));
    EXPECT_AT(vase, 300.0f, 200.0f);
}

TEST_F(LevelEditor, RefusesWithAConsoleLineWithoutCheatsOrWithoutALevel)
{
    // There are three refusals: cheats off, a null play field, and Lua with play_field set to nil.
    // The Lua case hands Open a null pointer, so it gives the same line as the second.
    ConsoleLines console;
    SetCheats(false);
    EXPECT_EQ(CLevelEditor::Open(field), nullptr);
    SetCheats(true);
    EXPECT_EQ(CLevelEditor::Open(nullptr), nullptr);
    // Through Lua, on the level the scripts know, which is none here.
    Run("saved = play_field; play_field = nil; opened = OpenLevelEditor(); play_field = saved");
    EXPECT_FALSE(Bool("opened"));
    ASSERT_EQ(console.lines.size(), 3u);
    EXPECT_THAT(console.lines[0], ::testing::HasSubstr("CheatsEnabled"));
    EXPECT_THAT(console.lines[1], ::testing::HasSubstr("no play field"));
    EXPECT_EQ(console.lines[2], console.lines[1]);
    EXPECT_FALSE(field->HasObject("ed_control_base"));
    EXPECT_FALSE(field->IsPaused());

    // With play_field as the fixture left it, the same Lua call opens the editor.
    Run("opened = OpenLevelEditor()");
    EXPECT_TRUE(Bool("opened"));
    EXPECT_NE(CLevelEditor::GetCurrent(), nullptr);
}

TEST_F(LevelEditor, AClickSelectsAnObjectAndTheHandlesAndFieldsFollowIt)
{
    CLevelEditor* editor = Open();
    vase->SetScaleX(2.0f);
    vase->SetAngle(-0.5f * Degree);
    // At scale 2 the vase spans x 280 to 320, so a press at 295 still hits it.
    ClickAt(295, 200);
    ASSERT_EQ(editor->GetSelected(), vase);

    // The 20 x 20 square at twice its width: 40 x 20 around (300, 200).
    EXPECT_AT(Control("ed_sizer_0"), 280.0f, 190.0f);
    // The sizers go clockwise from the top left and sit on the unturned box: the -0.5° turn would
    // shift a corner by about 0.2 pixels, more than the 0.01 allowed.
    EXPECT_AT(Control("ed_sizer_1"), 320.0f, 190.0f);
    EXPECT_AT(Control("ed_sizer_2"), 320.0f, 210.0f);
    EXPECT_AT(Control("ed_sizer_3"), 280.0f, 210.0f);
    EXPECT_AT(Control("ed_mover"), 300.0f, 200.0f);
    EXPECT_NEAR(Control("ed_rotator")->GetScrX(), 300.0f, 0.01f);
    // The rotator sits above the top edge, on the vertical line through the centre.
    EXPECT_LT(Control("ed_rotator")->GetScrY(), 190.0f);
    EXPECT_TRUE(Control("ed_sizer_0")->IsVisible());
    // The angle is shown in whole degrees, rounded down.
    EXPECT_EQ(FieldText("object_name"), "vase");
    EXPECT_EQ(FieldText("object_x"), "300");
    EXPECT_EQ(FieldText("object_y"), "200");
    EXPECT_EQ(FieldText("object_z"), "5");
    EXPECT_EQ(FieldText("object_a"), "-1");

    // Moved by a script, the object takes its handles along in the next frame.
    vase->SetXY(400, 100);
    // A single frame is enough for the handles and fields to catch up.
    Frame();
    EXPECT_AT(Control("ed_mover"), 400.0f, 100.0f);
    EXPECT_AT(Control("ed_sizer_2"), 420.0f, 110.0f);
    EXPECT_EQ(FieldText("object_x"), "400");

    // A press over nothing keeps the selection; another object takes it.
    ClickAt(700, 600);
    EXPECT_EQ(editor->GetSelected(), vase);
    ClickAt(500, 300);
    EXPECT_EQ(editor->GetSelected(), lamp);
    EXPECT_AT(Control("ed_mover"), 500.0f, 300.0f);
}

TEST_F(LevelEditor, TheFieldsShowWholeNumbersWhereverAScriptPutTheObject)
{
    const struct
    {
        float x, y, angleDegrees;
        const char *shownX, *shownY, *shownAngle;
    } cases[] = {
        {300.7f, 200.2f, 44.9f, "300", "200", "44"},
        // Towards zero for the position, down for the angle, and never "-0".
        {-0.5f, -7.9f, -0.5f, "0", "-7", "-1"},
        // Beyond what an int holds.
        {1e10f, -1e10f, 0.0f, "10000000000", "-10000000000", "0"},
    };
    CLevelEditor* editor = Open();
    ClickAt(300, 200);
    ASSERT_EQ(editor->GetSelected(), vase);
    // Each case moves the vase by script, so the fields are refreshed by the frame alone.
    for (const auto& c : cases)
    {
        vase->SetXY(c.x, c.y);
        vase->SetAngle(c.angleDegrees * Degree);
        Frame();
        EXPECT_EQ(FieldText("object_x"), c.shownX);
        EXPECT_EQ(FieldText("object_y"), c.shownY);
        EXPECT_EQ(FieldText("object_a"), c.shownAngle) << c.angleDegrees;
    }
}

TEST_F(LevelEditor, DragsMoveScaleAndTurnTheObjectOrMoveThePanel)
{
    // The centre handle keeps the press offset: pressed 2 right of and 3 below the vase's centre
    // and moved to (342, 263), the vase lands at (340, 260).
    const struct
    {
        const char* what;
        float fromX, fromY, toX, toY;
        CLevelEditor::EDragMode mode;
        std::function<void()> check;
    } cases[] = {
        {"centre handle", 302, 203, 342, 263, CLevelEditor::EDragMode::Move,
         [&] { EXPECT_AT(vase, 340.0f, 260.0f); }},
        {"corner handle", 310, 210, 320, 230, CLevelEditor::EDragMode::Scale,
         [&] {
             // The corner handle sat at (310, 210). At (320, 230) the mouse is 20 and 30 from the
             // centre, over half-sizes of 10, which gives scales 2 and 3 with the centre kept.
             EXPECT_FLOAT_EQ(vase->GetScrScaleX(), 2.0f);
             EXPECT_FLOAT_EQ(vase->GetScrScaleY(), 3.0f);
             EXPECT_AT(Control("ed_sizer_2"), 320.0f, 230.0f);
         }},
        {"rotator", 300, 174, 330.5f, 150, CLevelEditor::EDragMode::Rotate,
         [&] {
             // The rotator was pressed at (300, 174) and moved 30.5 to the right. The expected
             // angle is that horizontal travel in degrees, and the field rounds it down to 30.
             EXPECT_NEAR(vase->GetScrAngle(), 30.5f * Degree, 1e-5f);
             EXPECT_EQ(FieldText("object_a"), "30");
         }},
        {"panel", 980, 140, 900, 300, CLevelEditor::EDragMode::MovePanel,
         [&] {
             // The panel was pressed at (980, 140) and moved by (-80, 160). Every member keeps its
             // offset from the panel's centre, and the selected vase stays put.
             EXPECT_AT(Control("ed_control_base"), 800.0f, 240.0f);
             EXPECT_AT(Control("ed_bttn_left"), 715.0f, 266.0f);
             EXPECT_AT(Control("ed_object_x_area"), 743.0f, 210.0f);
             EXPECT_AT(vase, 300.0f, 200.0f);
         }},
    };
    // Each case starts from a fresh editor, with the vase at (300, 200), scale 1 and angle 0, so
    // its handles are at known places.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        vase->SetXY(300, 200);
        vase->SetScale(1.0f);
        vase->SetAngle(0.0f);
        CLevelEditor* editor = Open();
        ClickAt(300, 200);
        ASSERT_EQ(editor->GetSelected(), vase);

        Drag(c.fromX, c.fromY, c.toX, c.toY);
        EXPECT_EQ(editor->GetDragMode(), c.mode);
        c.check();
        ReleaseMouse();
        EXPECT_EQ(editor->GetDragMode(), CLevelEditor::EDragMode::None);
        // Object drags are recorded for undo, panel moves are not.
        const bool objectDrag = c.mode != CLevelEditor::EDragMode::MovePanel;
        EXPECT_EQ(editor->GetUndoDepth(), objectDrag ? 1u : 0u);
        CLevelEditor::CloseCurrent();
        manager.Update(0.0f);
    }
}

TEST_F(LevelEditor, TheHandlesStartNoDragWithoutASelection)
{
    CLevelEditor* editor = Open();
    // The handles are hidden, so the press reaches the panel or nothing.
    Drag(300, 200, 320, 220);
    EXPECT_EQ(editor->GetSelected(), vase) << "the hidden centre handle is not in the way";
    EXPECT_EQ(editor->GetDragMode(), CLevelEditor::EDragMode::None);
    ReleaseMouse();
    // Pressing on an object only selects it, so moving the mouse while the button is held leaves
    // the object in place.
    EXPECT_AT(vase, 300.0f, 200.0f);
}

TEST_F(LevelEditor, ButtonsNudgeTheSelectedObject)
{
    const struct
    {
        const char* button;
        float x, y, z, angleDegrees;
    } cases[] = {
        {"ed_bttn_left", 299, 200, 5, 0},  {"ed_bttn_up", 300, 199, 5, 0},
        {"ed_bttn_right", 301, 200, 5, 0}, {"ed_bttn_down", 300, 201, 5, 0},
        {"ed_bttn_push", 300, 200, 6, 0},  {"ed_bttn_pop", 300, 200, 4, 0},
        {"ed_bttn_clock", 300, 200, 5, 1}, {"ed_bttn_counterclock", 300, 200, 5, -1},
    };
    // Each button steps by one unit: one pixel, one z step or one degree.
    CLevelEditor* editor = Open();

    // Without a selection no button does anything.
    for (const auto& c : cases)
        ClickOn(c.button);
    EXPECT_AT(vase, 300.0f, 200.0f);
    EXPECT_EQ(editor->GetUndoDepth(), 0u);

    ClickAt(300, 200);
    for (const auto& c : cases)
    {
        ClickOn(c.button);
        EXPECT_AT(vase, c.x, c.y);
        EXPECT_FLOAT_EQ(vase->GetZ(), c.z) << c.button;
        EXPECT_NEAR(vase->GetScrAngle(), c.angleDegrees * Degree, 1e-6f) << c.button;
        // Undone straight away, so that each case starts from the same place.
        CtrlKey('Z');
        EXPECT_AT(vase, 300.0f, 200.0f);
        EXPECT_FLOAT_EQ(vase->GetZ(), 5.0f) << c.button;
        EXPECT_NEAR(vase->GetScrAngle(), 0.0f, 1e-6f) << c.button;
        // The undo empties the stack again, so the next button's change opens a record of its own.
        EXPECT_EQ(editor->GetUndoDepth(), 0u) << c.button;
    }
}

TEST_F(LevelEditor, TheWheelChangesTheDepthOfTheSelectedObject)
{
    CLevelEditor* editor = Open();
    // Wheel turns add to the selected object's z. Three turns with nothing selected change
    // nothing; then -2 takes the vase from 5 to 3 as one record.
    orb.Window().PushWheel(3, 0, 0);
    Frame();
    EXPECT_FLOAT_EQ(vase->GetZ(), 5.0f) << "nothing selected";

    ClickAt(300, 200);
    orb.Window().PushWheel(-2, 0, 0);
    Frame();
    EXPECT_FLOAT_EQ(vase->GetZ(), 3.0f);
    EXPECT_EQ(FieldText("object_z"), "3");
    EXPECT_EQ(editor->GetUndoDepth(), 1u);
    CtrlKey('Z');
    EXPECT_FLOAT_EQ(vase->GetZ(), 5.0f);
}

TEST_F(LevelEditor, OneRecordPerStepAndEveryChangeAfterAnUndoIsRecordedAgain)
{
    CLevelEditor* editor = Open();
    ClickAt(300, 200);
    ClickOn("ed_bttn_right");
    ClickOn("ed_bttn_right");
    // After two nudges the vase is at (302, 200), so the press lands on the centre of its centre
    // handle, and the drag moves the vase by exactly (10, 10).
    Drag(302, 200, 312, 210);
    ReleaseMouse();
    // Everything since the selection is one step.
    EXPECT_EQ(editor->GetUndoDepth(), 1u);
    EXPECT_AT(vase, 312.0f, 210.0f);

    // Ctrl+Z does nothing while a drag runs.
    Drag(312, 210, 332, 230);
    CtrlKey('Z');
    EXPECT_EQ(editor->GetUndoDepth(), 1u);
    // The second drag joins the open step, so the single undo goes back to (300, 200), before both
    // drags and both nudges.
    ReleaseMouse();

    CtrlKey('Z');
    EXPECT_AT(vase, 300.0f, 200.0f);
    ClickOn("ed_bttn_down");
    EXPECT_EQ(editor->GetUndoDepth(), 1u) << "the change after the undo has its own record";
    CtrlKey('Z');
    EXPECT_AT(vase, 300.0f, 200.0f);
    EXPECT_EQ(editor->GetUndoDepth(), 0u);
    // With the stack empty, the undo does nothing.
    CtrlKey('Z');
    EXPECT_AT(vase, 300.0f, 200.0f);
    EXPECT_THAT(editor->GetChangedNames(), ElementsAre("vase"));
}

// Saving does nothing further: a reset still goes back past the changes made before it, and
// the change after it belongs to the same undo step.
TEST_F(LevelEditor, ResetUndoesEveryChangeAndSavingDoesNothingFurther)
{
    CLevelEditor* editor = Open();
    ClickAt(300, 200);
    ClickOn("ed_bttn_right");
    ClickOn("ed_bttn_save");
    ClickOn("ed_bttn_right");
    EXPECT_EQ(editor->GetUndoDepth(), 1u);
    EXPECT_AT(vase, 302.0f, 200.0f);
    ClickAt(500, 300);
    ClickOn("ed_bttn_down");
    // (302, 200) is where the vase now is; selecting it again opens a third step.
    ClickAt(302, 200);
    ClickOn("ed_bttn_up");
    EXPECT_EQ(editor->GetUndoDepth(), 3u);
    // The set is ordered, so the names come alphabetically.
    EXPECT_THAT(editor->GetChangedNames(), ElementsAre("lamp", "vase"));

    const struct
    {
        const char* how;
        std::function<void()> reset;
    } ways[] = {{"button", [&] { ClickOn("ed_bttn_reset"); }}, {"Ctrl+R", [&] { CtrlKey('R'); }}};
    for (const auto& way : ways)
    {
        SCOPED_TRACE(way.how);
        way.reset();
        EXPECT_EQ(editor->GetUndoDepth(), 0u);
        // Records are restored newest first, so the vase ends at its oldest record, (300, 200),
        // even though it has two.
        EXPECT_AT(vase, 300.0f, 200.0f);
        EXPECT_AT(lamp, 500.0f, 300.0f);
        // Changed again for the second way.
        ClickOn("ed_bttn_up");
        ClickOn("ed_bttn_save");
        ClickAt(500, 300);
        ClickOn("ed_bttn_left");
        // This reselects the vase where the nudge left it, so the second way undoes two fresh
        // steps.
        ClickAt(300, 199);
    }
}

TEST_F(LevelEditor, TheStackKeepsTheNewest200Records)
{
    CLevelEditor* editor = Open();
    ClickAt(300, 200);
    ClickOn("ed_bttn_right");
    // One step for the vase, then 250 alternating selections with one nudge down each: 251 records
    // against a cap of 200.
    for (int i = 0; i < 250; ++i)
    {
        CGameObject* target = i % 2 ? vase : lamp;
        // Called directly, without frames, so only the editor's own methods run.
        editor->OnMouseDown(orbVector(target->GetScrX(), target->GetScrY()));
        ASSERT_EQ(editor->GetSelected(), target);
        editor->OnButtonDown("ed_bttn_down");
    }
    EXPECT_EQ(editor->GetUndoDepth(), CLevelEditor::MaxUndoRecords);

    editor->Reset();
    EXPECT_EQ(editor->GetUndoDepth(), 0u);
    // The oldest 51 records (the first step among them) are lost, and with them 25 steps of each.
    EXPECT_AT(vase, 301.0f, 225.0f);
    // The reset stops at the state after iteration 49: the vase keeps the 301 from its lost first
    // step, and both objects sit 25 pixels lower.
    EXPECT_AT(lamp, 500.0f, 325.0f);
}

TEST_F(LevelEditor, ObjectsDeletedByTheLevelAreLetGo)
{
    CLevelEditor* editor = Open();
    ClickAt(500, 300);
    ClickOn("ed_bttn_right");
    ClickAt(300, 200);
    ClickOn("ed_bttn_right");
    field->DeleteObject("vase");
    Frames(2);

    // The editor's weak reference to the vase is now empty, so the selection, the fields and the
    // handles fall back to their empty state.
    EXPECT_EQ(editor->GetSelected(), nullptr);
    EXPECT_EQ(FieldText("object_name"), "Editing..");
    EXPECT_FALSE(Control("ed_mover")->IsVisible());
    // The deleted object's record is skipped; the lamp's still works.
    CtrlKey('Z');
    CtrlKey('Z');
    // Both records are gone from the stack; restoring the vase's record had no effect.
    EXPECT_EQ(editor->GetUndoDepth(), 0u);
    EXPECT_AT(lamp, 500.0f, 300.0f);
}

TEST_F(LevelEditor, TheEditorGoesAwayWithItsPlayField)
{
    Open();
    field->Destroy();
    field = nullptr;
    // The editor holds its play field weakly and goes away within these frames once the field is
    // gone.
    Frames(3);
    EXPECT_EQ(CLevelEditor::GetCurrent(), nullptr);
    EXPECT_FALSE(CLevelEditor::CloseCurrent());
}

TEST_F(LevelEditor, TheConsoleCommandTogglesTheEditorAndLeavesTheGamesCommandsAlone)
{
    // These are the game's console hooks: one registered command, and a handler that echoes the
    // lines it gets.
    Run(R"(
      Console = { commands = {} }
      function Console:RegisterCommand(name) self.commands[#self.commands + 1] = name end
      function RegisterConsoleCommands() Console:RegisterCommand("quit") end
      function ProcessConsoleCommand(console, line) return "game: " .. line end
    )");
    // The editor's script wraps the hooks defined above. It adds "editor" after the game's own
    // commands and handles that line itself, passing any other line to the game's handler.
    Run(std::string("dofile('") + LEVEL_EDITOR_SCRIPT + "')");
    Run("RegisterConsoleCommands(); commands = table.concat(Console.commands, ' ')");
    EXPECT_EQ(String("commands"), "quit editor");

    Run("reply = ProcessConsoleCommand(Console, 'editor')");
    EXPECT_NE(CLevelEditor::GetCurrent(), nullptr);
    // The editor command replies with an empty string. The second run closes the editor, which
    // takes effect with the manager update.
    EXPECT_EQ(String("reply"), "");
    Run("reply = ProcessConsoleCommand(Console, 'editor')");
    manager.Update(0.0f);
    EXPECT_EQ(CLevelEditor::GetCurrent(), nullptr);
    Run("reply = ProcessConsoleCommand(Console, 'look')");
    EXPECT_EQ(String("reply"), "game: look");
    // The globals are cleared so no later test finds these hooks.
    Run("Console = nil; RegisterConsoleCommands = nil; ProcessConsoleCommand = nil");
}

} // namespace
