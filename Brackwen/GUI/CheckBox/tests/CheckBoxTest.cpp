// CCheckBox: flipping on a click, the action after the flip, the pictures and their drawing, and
// the Lua class "CheckBox" with "CreateCheckBox".
#include "Brackwen/GUI/CheckBox/CheckBox.h"
#include "Brackwen/GUI/Control/tests/GUITestBench.h"
#include "ZemtaFramework/EntityManager/tests/GameLogCapture.h"

#include "Brackwen/Core/ScriptRefConverter.h"

#include <gmock/gmock.h>
#include <luabind/luabind.hpp>

using Brackwen::CCheckBox;
using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

namespace {

// The mouse button number that Press and Release use for the left button.
constexpr int Left = 1;

class CheckBox : public GUIFixture
{
protected:
    CheckBox()
    {
        // clicks counts runs of OnToggle, the action each Box sets. states collects the state that
        // the action saw, in TheActionSeesTheNewState.
        Run("clicks = 0; states = ''\n"
            "function OnToggle() clicks = clicks + 1 end");
    }

    // A box at (100, 100) 20 x 20 with the action "OnToggle", merged by one frame.
    CCheckBox* Box(std::int32_t state = 0)
    {
        // The box is given to the fixture's Add rather than made by CreateCheckBox.
        auto* box = Add(new CCheckBox);
        // The box covers x and y 100 to 120, so clicks at (110, 110) land in its middle.
        box->SetRect(100, 100, 20, 20);
        box->SetAction("OnToggle");
        box->SetState(state);
        Frame();
        return box;
    }

    void Click(float x, float y)
    {
        MouseAt(x, y);
        Frame();
        Press(Left);
        Frame();
        Release(Left);
        Frame();
    }

    int Clicks() { return static_cast<int>(Number("clicks")); }
};

struct SFlipCase
{
    std::int32_t before, after;
};

TEST_F(CheckBox, AClickStoresOneForOffAndZeroForAnyOtherStateThenFires)
{
    // A click stores 1 for 0 and 0 for anything else, so 5 and -3 both go to 0. Each click also
    // fires the action, so the count grows by one per case.
    const SFlipCase cases[] = {{0, 1}, {1, 0}, {5, 0}, {-3, 0}};
    int expectedClicks = 0;
    for (const SFlipCase& c : cases)
    {
        CCheckBox* box = Box(c.before);
        Click(110, 110);
        EXPECT_EQ(box->GetState(), c.after) << c.before;
        EXPECT_EQ(Clicks(), ++expectedClicks) << c.before;
        // The box is removed before the next case, so only one box lies under (110, 110).
        box->Destroy();
        Frame();
    }
}

TEST_F(CheckBox, StateFiveIsOnAndTheNextClicksGoToZeroThenOne)
{
    // 5 counts as on, so the first click gives 0 and the second gives 1.
    CCheckBox* box = Box(5);
    Click(110, 110);
    EXPECT_EQ(box->GetState(), 0);
    Click(110, 110);
    EXPECT_EQ(box->GetState(), 1);
}

TEST_F(CheckBox, TheActionSeesTheNewState)
{
    CCheckBox* box = Box();
    // This exposes the box to Lua so the action can read its state. The global is cleared at the
    // end so it does not outlive the box.
    luabind::globals(GetScriptHost()->GetState())["box"] = box;
    Run("function OnToggle() states = states .. box:GetState() .. ';' end");
    Click(110, 110);
    Click(110, 110);
    // "1;0;" shows that on each click the action runs after the flip.
    EXPECT_EQ(String("states"), "1;0;");
    Run("box = nil");
}

TEST_F(CheckBox, PressingMovingOffAndReleasingNeitherFlipsNorFires)
{
    CCheckBox* box = Box();
    MouseAt(110, 110);
    Frame();
    Press(Left);
    Frame();
    // Dragging off before the release leaves the state at 0 and the action unfired.
    MouseAt(300, 300);
    Frame();
    Release(Left);
    Frame();
    EXPECT_EQ(box->GetState(), 0);
    EXPECT_EQ(Clicks(), 0);
}

TEST_F(CheckBox, ADisabledBoxFlipsWithoutFiring)
{
    CCheckBox* box = Box();
    // While disabled, the box still flips but the action is withheld.
    box->SetEnabled(false);
    Click(110, 110);
    EXPECT_EQ(box->GetState(), 1);
    EXPECT_EQ(Clicks(), 0);
}

TEST_F(CheckBox, TheKeyEquivalentFiresWithoutFlipping)
{
    CCheckBox* box = Box();
    // The key path fires the action without passing through OnLeftButton, so the state stays 0.
    box->SetKeyEquivalent(32);
    KeyDown(32);
    Frame();
    KeyUp(32);
    Frame();
    EXPECT_EQ(box->GetState(), 0);
    EXPECT_EQ(Clicks(), 1);
}

TEST_F(CheckBox, SetStateFiresNothing)
{
    CCheckBox* box = Box();
    // Changing the state directly, even across a frame, runs no action.
    box->SetState(1);
    Frame();
    EXPECT_EQ(Clicks(), 0);
}

TEST_F(CheckBox, TheFlipReadsTheEngineCoresMouseNotTheEnginesStoredOne)
{
    // The box holds the hover by the engine's stored position (taken at the frame's start); the
    // release is tested at the engine core's position, which a script's mouse move may have
    // changed since.
    CCheckBox* box = Box();
    MouseAt(110, 110);
    Frame();
    Press(Left);
    Frame();
    Release(Left);
    orb.RunFrame([&] {
        engine.FrameFunc();
        // This moves the position that Input_GetMousePos reads, after the engine's frame step and
        // before the manager's update. OnLeftButton therefore tests the release at (300, 300) and
        // misses, while the hover taken earlier still lets the action fire.
        orb.Input_StoreMousePos(300, 300);
        manager.Update(0.02f);
    });
    EXPECT_EQ(box->GetState(), 0);
    EXPECT_EQ(Clicks(), 1);  // hovered and pressed by the stored position: the action fires
}

struct SDrawCase
{
    const char* what;
    std::int32_t state;
    bool onPicture, offPicture;
    float opacity;
    std::uint32_t drawnColor;  // 0: nothing drawn
};

TEST_F(CheckBox, DrawsTheOnPictureFadedWhileOnAndTheOffPictureAsItIsOtherwise)
{
    const std::string on = WritePng("on.png", 8, 8);
    const std::string off = WritePng("off.png", 16, 16);
    // Green for on and red for off are set after loading, so the drawn colour tells which picture
    // was used. Half opacity gives 255 x 0.5 = 127.5, truncated to 0x7F. A non-zero state without
    // an on picture falls through to the off picture, drawn in its own colour even at 0.5.
    const SDrawCase cases[] = {
        {"on", 1, true, true, 1.0f, 0xFF00FF00},
        {"on, half faded", 1, true, true, 0.5f, 0x7F00FF00},
        {"on, any non-zero state", 5, true, true, 1.0f, 0xFF00FF00},
        {"on without an on picture", 1, false, true, 0.5f, 0xFFFF0000},
        {"off, half faded: the opacity does not reach it", 0, true, true, 0.5f, 0xFFFF0000},
        {"off without an off picture", 0, true, false, 1.0f, 0},
        {"no pictures", 1, false, false, 1.0f, 0},
    };
    for (const SDrawCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The box is drawn directly, outside any manager.
        CCheckBox box;
        // Left 10, top 20, width 30 and height 40, so the stretched quad runs from (10, 20) to
        // (40, 60).
        box.SetRect(10, 20, 30, 40);
        if (c.onPicture)
        {
            box.SetOnTexture(on);
            box.GetOnPicture()->SetColor(0xFF00FF00);
        }
        if (c.offPicture)
        {
            box.SetOffTexture(off);
            box.GetOffPicture()->SetColor(0xFFFF0000);
        }
        box.SetState(c.state);
        box.SetOpacity(c.opacity);
        const SDrawn drawn = Draw(box);
        if (c.drawnColor == 0)
        {
            EXPECT_THAT(drawn.draws, IsEmpty());
            continue;
        }
        ASSERT_EQ(drawn.draws.size(), 1u);
        const auto& vertices = drawn.draws[0].vertices;
        ASSERT_EQ(vertices.size(), 4u);
        for (const auto& vertex : vertices)
            EXPECT_EQ(vertex.color, c.drawnColor);
        // Stretched over the control rectangle.
        EXPECT_FLOAT_EQ(vertices[0].x, 10.0f);
        EXPECT_FLOAT_EQ(vertices[0].y, 20.0f);
        EXPECT_FLOAT_EQ(vertices[2].x, 40.0f);
        EXPECT_FLOAT_EQ(vertices[2].y, 60.0f);
        // The resting colours are back after drawing.
        if (c.onPicture)
        {
            // Render fades the on picture and then sets its colour back; here it is read at vertex
            // 3.
            EXPECT_EQ(box.GetOnPicture()->GetColor(3), 0xFF00FF00u);
        }
    }
}

TEST_F(CheckBox, AParentsOpacityFadesTheOnPicture)
{
    CCheckBox parent;
    // The parent and the box are at 0.5 each, which gives 0.25 on screen.
    parent.SetOpacity(0.5f);
    CCheckBox box;
    box.AttachTo(&parent);
    box.SetOpacity(0.5f);
    box.SetOnTexture(WritePng("on.png", 4, 4));
    box.SetState(1);
    const SDrawn drawn = Draw(box);
    ASSERT_EQ(drawn.draws.size(), 1u);
    EXPECT_EQ(drawn.draws[0].vertices[0].color, 0x3FFFFFFFu);  // 255 x 0.25 truncated
    box.Detach();
}

TEST_F(CheckBox, APictureIsTheWholeTextureAndReplacingItDropsTheOldOne)
{
    CCheckBox box;
    // The picture takes the whole texture's size: 12 x 6 here, then 5 x 7. The off picture stays
    // null because only the on picture was set.
    box.SetOnTexture(WritePng("a.png", 12, 6));
    ASSERT_NE(box.GetOnPicture(), nullptr);
    EXPECT_EQ(box.GetOnPicture()->GetWidth(), 12.0f);
    EXPECT_EQ(box.GetOnPicture()->GetHeight(), 6.0f);
    box.SetOnTexture(WritePng("b.png", 5, 7));
    EXPECT_EQ(box.GetOnPicture()->GetWidth(), 5.0f);
    EXPECT_EQ(box.GetOffPicture(), nullptr);
}

TEST_F(CheckBox, TheLuaClassDrivesABoxMadeByTheFactory)
{
    const std::string on = WritePng("on.png", 4, 4);
    Run("box = CreateCheckBox()\n"
        "box:SetRect(100, 100, 20, 20)\n"
        "box:SetAction('OnToggle')\n"
        "box:SetState(5); five = box:GetState()\n"
        "box:SetOnTexture('" + on + "')\n"
        "box:SetOffTexture('" + on + "')\n"
        "box:SetXY(110, 110)\n"
        "box:SetTag(3); tag = box:GetTag()");
    EXPECT_EQ(Number("five"), 5);
    EXPECT_EQ(Number("tag"), 3);
    auto* box = dynamic_cast<CCheckBox*>(Entity("box"));
    ASSERT_NE(box, nullptr);
    EXPECT_NE(box->GetOnPicture(), nullptr);
    EXPECT_NE(box->GetOffPicture(), nullptr);
    EXPECT_EQ(box->GetRectLeft(), 100.0f);  // centred on (110, 110)
    Frame();  // the manager owns it from here
    Click(110, 110);
    // Clearing the global means Lua keeps no reference to the box once the test ends.
    Run("after = box:GetState(); box = nil");
    EXPECT_EQ(Number("after"), 0);
    EXPECT_EQ(Clicks(), 1);
}

TEST_F(CheckBox, TheFactoryWithoutAnEntityManagerMakesNothing)
{
    CGameLogCapture log("checkbox_factory.html");
    // With no current manager, the factory logs an error and returns null. The fixture's manager
    // is put back straight after.
    SetCurrentEntityManager(nullptr);
    EXPECT_EQ(Brackwen::CreateCheckBox(), nullptr);
    SetCurrentEntityManager(&manager);
    EXPECT_THAT(log.Messages("Error"), Contains(HasSubstr("CreateCheckBox")));
}

} // namespace
