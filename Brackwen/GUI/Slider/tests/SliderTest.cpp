// CSlider: the drag from the mouse to the value, continuous and committed drags, the number
// frame, the drawing, and the Lua class "Slider" with "CreateSlider".
#include "Brackwen/GUI/Control/tests/GUITestBench.h"
#include "Brackwen/GUI/Slider/Slider.h"
#include "ZemtaFramework/Entity/tests/MouseBarrier.h"
#include "ZemtaFramework/EntityManager/tests/GameLogCapture.h"

#include "Brackwen/Core/ScriptRefConverter.h"

#include <gmock/gmock.h>
#include <luabind/luabind.hpp>

#include <limits>

using Brackwen::CSlider;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

// The button number that the bench's Press and Release take for the left mouse button.
constexpr int Left = 1;

class Slider : public GUIFixture
{
protected:
    Slider()
    {
        // Each run of the action appends the committed value as %g and a semicolon, for example
        // "0.5;". A test can then read the whole sequence of firings and values.
        Run("values = ''\n"
            "function OnSlide() values = values .. string.format('%g', slider:GetValue()) .. ';' end");
    }
    ~Slider() override { Run("slider = nil"); }

    // 105 wide at left 100 with the default knob of 5, 20 high at top 50;
    // the action "OnSlide" records the value. Merged by one frame.
    CSlider* Make(bool continuous = true)
    {
        auto* slider = Add(new CSlider);
        slider->SetRect(100, 50, 105, 20);
        slider->SetContinuous(continuous);
        slider->SetAction("OnSlide");
        // OnSlide reads the value through this global.
        luabind::globals(GetScriptHost()->GetState())["slider"] = slider;
        Frame();
        return slider;
    }

    // Presses the left button over the slider at x (one frame).
    void PressAt(float x)
    {
        // The mouse rests over the slider for one frame before the press, at y 60, the middle of
        // the 50..70 rectangle.
        MouseAt(x, 60);
        Frame();
        Press(Left);
        Frame();
    }

    std::string Values() { return String("values"); }
};

struct SDragCase
{
    float mouseX;
    float value;
};

TEST_F(Slider, TheDragValueFollowsTheKnobCentreAlongTheTrackClamped)
{
    // The knob is 5 wide on a 105 track at 100, so the value is (x - 102.5) / 100. For example
    // 127.5 gives 0.25. 102 and 203 fall just outside the 0..1 range and are clamped.
    const SDragCase cases[] = {
        {102.5f, 0.0f}, {202.5f, 1.0f}, {152.5f, 0.5f}, {127.5f, 0.25f},
        {50.0f, 0.0f},  {102.0f, 0.0f}, {203.0f, 1.0f}, {900.0f, 1.0f},
    };
    CSlider* slider = Make(false);
    // A slider that is not continuous, so the drag value moves while the committed value stays 0.
    PressAt(150);
    for (const SDragCase& c : cases)
    {
        MouseAt(c.mouseX, 60);
        Frame();
        EXPECT_FLOAT_EQ(slider->GetDragValue(), c.value) << c.mouseX;
    }
    EXPECT_TRUE(slider->IsDragging());
    EXPECT_FLOAT_EQ(slider->GetValue(), 0.0f);  // not continuous: nothing committed yet
}

TEST_F(Slider, AContinuousSliderCommitsAndFiresInEveryFrameOfTheDrag)
{
    CSlider* slider = Make(true);
    PressAt(152.5f);
    EXPECT_TRUE(slider->IsDragging());
    // In the press's frame the drag only starts. The first drag step comes with the next update.
    EXPECT_EQ(Values(), "");  // the press only starts the drag

    // Each frame of the drag reads 0.5 at x 152.5, commits it and fires, even with no movement.
    Frame();
    Frame();  // the mouse stands still: fires all the same
    MouseAt(202.5f, 60);
    Frame();
    EXPECT_EQ(Values(), "0.5;0.5;1;");
    EXPECT_FLOAT_EQ(slider->GetValue(), 1.0f);

    Release(Left);
    Frame();  // the drag step, then the release's commit
    EXPECT_EQ(Values(), "0.5;0.5;1;1;1;");
    EXPECT_FALSE(slider->IsDragging());
    // After the release no drag step runs, so nothing fires any more.
    Frame();
    EXPECT_EQ(Values(), "0.5;0.5;1;1;1;");
}

TEST_F(Slider, ASliderThatIsNotContinuousShowsTheDragButCommitsAndFiresOnlyAtTheRelease)
{
    CSlider* slider = Make(false);
    slider->SetValue(0.25f);
    PressAt(152.5f);
    // The press copies the current value into the drag value. The mouse has not been read yet.
    EXPECT_FLOAT_EQ(slider->GetDragValue(), 0.25f);  // starts from the value
    Frame();
    EXPECT_FLOAT_EQ(slider->GetShownValue(), 0.5f);
    EXPECT_FLOAT_EQ(slider->GetValue(), 0.25f);
    // 100 + 2.5 + 100 × 0.5: the knob follows the shown drag value, not the committed 0.25.
    EXPECT_FLOAT_EQ(slider->GetKnobX(), 152.5f);
    EXPECT_EQ(Values(), "");

    Release(Left);
    Frame();
    EXPECT_FLOAT_EQ(slider->GetValue(), 0.5f);
    EXPECT_FLOAT_EQ(slider->GetShownValue(), 0.5f);
    EXPECT_EQ(Values(), "0.5;");
}

TEST_F(Slider, ADragEndsUncommittedWhenClicksNoLongerReachTheSlider)
{
    CMouseBarrier screen;
    CSlider* slider = Make(false);
    slider->AttachTo(&screen);
    PressAt(120);
    MouseAt(152.5f, 60);
    Frame();
    ASSERT_FLOAT_EQ(slider->GetShownValue(), 0.5f);

    // While the barrier holds the mouse, the slider no longer takes it. The press is then
    // cancelled, and the shown value falls back to the committed 0.
    screen.holding = true;
    MouseAt(202.5f, 60);
    Frame();
    EXPECT_FALSE(slider->IsDragging());
    EXPECT_FLOAT_EQ(slider->GetShownValue(), 0.0f);
    // The drag already ended, so this release commits nothing and fires nothing.
    Release(Left);
    Frame();
    screen.holding = false;
    Frame();
    EXPECT_FLOAT_EQ(slider->GetValue(), 0.0f);
    EXPECT_EQ(Values(), "");
    // The slider is detached before the barrier on the stack goes out of scope.
    slider->Detach();
}

TEST_F(Slider, ADragEndingOutsideTheSliderStillCommitsAndFires)
{
    CSlider* slider = Make(false);
    PressAt(120);
    // The drag value is read from the mouse position even away from the rectangle. At x 400 it
    // clamps to 1.
    MouseAt(400, 300);
    Frame();
    EXPECT_FALSE(slider->IsHovered());
    Release(Left);
    Frame();
    EXPECT_FLOAT_EQ(slider->GetValue(), 1.0f);
    EXPECT_EQ(Values(), "1;");
}

// A click on the track, however quick, puts the knob there: continuous or not, the value is
// the clicked point's, committed and fired once at the release at the latest.
TEST_F(Slider, AClickOnTheTrackPutsTheKnobThere)
{
    for (bool continuous : {false, true})
    {
        SCOPED_TRACE(continuous ? "continuous" : "committed at the release");
        Run("values = ''");
        CSlider* slider = Make(continuous);
        slider->SetValue(0.75f);
        // x 127.5 maps to 0.25, away from the preset 0.75.
        MouseAt(127.5f, 60);
        Frame();
        // The press and the release come within one frame, with no drag step between. The release
        // therefore reads the clicked point itself.
        Press(Left);
        Release(Left);
        Frame();
        EXPECT_FALSE(slider->IsDragging());
        EXPECT_FLOAT_EQ(slider->GetValue(), 0.25f);
        EXPECT_THAT(Values(), ::testing::EndsWith("0.25;"));
        // The slider is removed before the next case adds another one at the same place.
        slider->Destroy();
        Frame();
    }
}

TEST_F(Slider, ADisabledSliderStillDragsButFiresNothing)
{
    CSlider* slider = Make(true);
    slider->SetEnabled(false);
    PressAt(152.5f);
    Frame();
    Release(Left);
    Frame();
    // The drag and the commit still happen. Only the action stays silent.
    EXPECT_FLOAT_EQ(slider->GetValue(), 0.5f);
    EXPECT_EQ(Values(), "");
}

TEST_F(Slider, TheKeyEquivalentFiresWithoutChangingTheValue)
{
    CSlider* slider = Make();
    slider->SetValue(0.3f);
    // The key code just needs to match between SetKeyEquivalent and KeyDown.
    slider->SetKeyEquivalent(39);
    KeyDown(39);
    Frame();
    KeyUp(39);
    Frame();
    EXPECT_FLOAT_EQ(slider->GetValue(), 0.3f);
    // The key runs the action with the unchanged value 0.3.
    EXPECT_EQ(Values(), "0.3;");
}

TEST_F(Slider, TheValueIsStoredUnclampedAndTheKnobFollowsIt)
{
    // An unmanaged slider on the stack: only its geometry is checked, and nothing updates it.
    CSlider slider;
    slider.SetRect(100, 50, 105, 20);
    slider.SetValue(1.5f);
    EXPECT_FLOAT_EQ(slider.GetValue(), 1.5f);
    // 100 + 2.5 + 100 × 1.5 = 252.5, and the y is 50 + 20 / 2.
    EXPECT_FLOAT_EQ(slider.GetKnobX(), 252.5f);  // beyond the right end
    EXPECT_FLOAT_EQ(slider.GetKnobY(), 60.0f);
    slider.SetKnobSize(25);
    slider.SetValue(0);
    // With a 25 knob, value 0 puts the centre half a knob in: 100 + 12.5.
    EXPECT_FLOAT_EQ(slider.GetKnobX(), 112.5f);
}

TEST_F(Slider, ATrackAsShortAsTheKnobGivesTheLeftEndInsteadOfNotANumber)
{
    CSlider* slider = Make(true);
    // Width 5 equals the knob size, so the track length is 0.
    slider->SetRect(100, 50, 5, 20);
    // At the centre, 0 / 0 gives NaN, which PointedValue turns into the left end.
    PressAt(102.5f);
    Frame();
    EXPECT_EQ(slider->GetValue(), 0.0f);
    // Off the centre, the division by 0 gives infinity, which clamps to 1.
    MouseAt(104, 60);
    Frame();
    EXPECT_EQ(slider->GetValue(), 1.0f);
}

struct SFrameCase
{
    float value;
    int frame;
};

TEST_F(Slider, TheNumberFrameComesFromTheShownValue)
{
    // Ten frames give last = 9. For example 0.11 × 9 = 0.99 gives frame 1, 0.12 × 9 = 1.08 gives
    // frame 2, and 0.5 gives 4.5, so frame 5. 1.0 and above are capped at 9, and values at or
    // below 0 give frame 0.
    const SFrameCase cases[] = {
        {0.0f, 0}, {-1.0f, 0}, {0.01f, 1}, {0.05f, 1}, {0.11f, 1}, {0.12f, 2},
        {0.5f, 5}, {0.99f, 9}, {1.0f, 9},  {1.5f, 9},  {1e30f, 9},
    };
    CSlider slider;
    slider.SetNumbersTexture(WritePng("numbers.png", 100, 10), 10, 10);
    for (const SFrameCase& c : cases)
    {
        slider.SetValue(c.value);
        EXPECT_EQ(slider.GetNumberFrame(), c.frame) << c.value;
    }
}

TEST_F(Slider, NumbersAreTenFramesOfTheGivenSizeWithTheHotSpotAtTheirCentre)
{
    CSlider slider;
    // A 50 × 20 texture holds two rows of five 10 × 10 frames.
    slider.SetNumbersTexture(WritePng("numbers.png", 50, 20), 10, 10);
    Brackwen::CAnimation* numbers = slider.GetNumbersAnimation();
    ASSERT_NE(numbers, nullptr);
    EXPECT_EQ(numbers->GetFrames(), 10);
    EXPECT_EQ(numbers->GetWidth(), 10.0f);
    EXPECT_EQ(numbers->GetHeight(), 10.0f);
    EXPECT_EQ(numbers->GetHotX(), 5.0f);
    EXPECT_EQ(numbers->GetHotY(), 5.0f);
    // Frame 7 lies in the second row of five.
    numbers->SetFrame(7);
    float x = 0, y = 0;
    numbers->GetDrawnTextureOrigin(x, y);
    // Frame 7 is in column 2 of row 1, so its origin is (2 × 10, 1 × 10).
    EXPECT_EQ(x, 20.0f);
    EXPECT_EQ(y, 10.0f);
}

TEST_F(Slider, DrawsBackgroundFillUpToTheKnobKnobAndNumberAtTheRectangle)
{
    CSlider slider;
    slider.SetRect(100, 50, 105, 20);
    slider.SetBackgroundTexture(WritePng("back.png", 32, 8));
    slider.SetFillTexture(WritePng("fill.png", 105, 20));
    slider.SetKnobTexture(WritePng("knob.png", 6, 12));
    slider.SetNumbersTexture(WritePng("numbers.png", 40, 4), 4, 4);
    slider.GetBackground()->SetColor(0xFF000001);
    slider.GetFill()->SetColor(0xFF000002);
    slider.GetKnob()->SetColor(0xFF000003);
    slider.GetNumbersAnimation()->SetColor(0xFF000004);
    slider.SetValue(0.5f);
    // Half opacity halves the 0xFF alpha to 0x7F in each faded picture.
    slider.SetOpacity(0.5f);

    const SDrawn drawn = Draw(slider);
    ASSERT_EQ(drawn.draws.size(), 4u);
    const auto& back = drawn.draws[0].vertices;
    const auto& fill = drawn.draws[1].vertices;
    const auto& knob = drawn.draws[2].vertices;
    const auto& number = drawn.draws[3].vertices;

    // The background stretched over the rectangle with its own colour (no fading).
    EXPECT_EQ(back[0].color, 0xFF000001u);
    EXPECT_FLOAT_EQ(back[0].x, 100.0f);
    EXPECT_FLOAT_EQ(back[0].y, 50.0f);
    EXPECT_FLOAT_EQ(back[2].x, 205.0f);
    EXPECT_FLOAT_EQ(back[2].y, 70.0f);
    // The fill centred on the rectangle, faded, and clipped from the left edge to the knob.
    EXPECT_EQ(fill[0].color, 0x7F000002u);
    EXPECT_FLOAT_EQ(fill[0].x, 100.0f);
    EXPECT_FLOAT_EQ(fill[2].x, 205.0f);
    EXPECT_TRUE(drawn.draws[1].state.clipped);
    // The fill clip runs from the left edge to the knob x of 152.5, which gives a width of 52
    // pixels. The reset afterwards shows as the whole 800 × 600 screen.
    EXPECT_THAT(drawn.clips, ElementsAre("SetClipRect 100 50 52 20", "SetClipRect 0 0 800 600"));
    // The knob and the number frame centred on the knob position (152.5, 60), faded.
    EXPECT_EQ(knob[0].color, 0x7F000003u);
    // The 6 × 12 knob centred on (152.5, 60) starts 3 left and 6 up from it.
    EXPECT_FLOAT_EQ(knob[0].x, 149.5f);
    EXPECT_FLOAT_EQ(knob[0].y, 54.0f);
    EXPECT_EQ(number[0].color, 0x7F000004u);
    // The 4 × 4 number frame has its hot spot at (2, 2), so it starts 2 left and 2 up from the
    // knob centre.
    EXPECT_FLOAT_EQ(number[0].x, 150.5f);
    EXPECT_FLOAT_EQ(number[0].y, 58.0f);
    // Value 0.5 selects frame 5: 0.5 × 9 = 4.5, plus one.
    EXPECT_EQ(slider.GetNumbersAnimation()->GetFrame(), 5);

    // The resting colours are back.
    EXPECT_EQ(slider.GetFill()->GetColor(2), 0xFF000002u);
    EXPECT_EQ(slider.GetKnob()->GetColor(2), 0xFF000003u);
    EXPECT_EQ(slider.GetNumbersAnimation()->GetColor(2), 0xFF000004u);
}

TEST_F(Slider, MissingPicturesAreSkippedOneByOne)
{
    CSlider slider;
    slider.SetRect(100, 50, 105, 20);
    // With no picture set, Render draws nothing.
    EXPECT_TRUE(Draw(slider).draws.empty());
    slider.SetKnobTexture(WritePng("knob.png", 6, 12));
    const SDrawn drawn = Draw(slider);
    EXPECT_EQ(drawn.draws.size(), 1u);
    // Without a fill, no clipping rectangle is set.
    EXPECT_TRUE(drawn.clips.empty());
}

TEST_F(Slider, TheLuaClassDrivesASliderMadeByTheFactory)
{
    const std::string picture = WritePng("picture.png", 40, 4);
    Run("slider = CreateSlider()\n"
        "slider:SetRect(100, 50, 105, 20)\n"
        "slider:SetAction('OnSlide')\n"
        "slider:SetValue(0.25); value = slider:GetValue()\n"
        "slider:SetKnobSize(7); knob = slider:GetKnobSize()\n"
        "slider:SetContinuous(false); continuous = slider:IsContinuous()\n"
        "dragging = slider:IsDragging()\n"
        "slider:SetBackgroundTexture('" + picture + "')\n"
        "slider:SetFillTexture('" + picture + "')\n"
        "slider:SetKnobTexture('" + picture + "')\n"
        "slider:SetNumbersTexture('" + picture + "', 4, 4)\n"
        "numbers = slider:GetNumbersAnimation() ~= nil\n"
        "slider:SetKnobSize(5)");
    EXPECT_FLOAT_EQ(Number("value"), 0.25);
    EXPECT_EQ(Number("knob"), 7);
    EXPECT_FALSE(Bool("continuous"));
    EXPECT_FALSE(Bool("dragging"));
    EXPECT_TRUE(Bool("numbers"));
    auto* slider = dynamic_cast<CSlider*>(Entity("slider"));
    ASSERT_NE(slider, nullptr);
    EXPECT_NE(slider->GetBackground(), nullptr);
    EXPECT_NE(slider->GetFill(), nullptr);
    EXPECT_NE(slider->GetKnob(), nullptr);
    EXPECT_EQ(slider->GetNumbersAnimation()->GetFrames(), 10);

    Frame();  // the manager owns it from here
    PressAt(202.5f);
    Run("during = slider:IsDragging()");
    EXPECT_TRUE(Bool("during"));
    Release(Left);
    Frame();
    // The slider is not continuous, so only the release fires, with 1.
    EXPECT_EQ(Values(), "1;");
}

TEST_F(Slider, TheFactoryWithoutAnEntityManagerMakesNothing)
{
    CGameLogCapture log("slider_factory.html");
    // With no current manager, CreateSlider logs an error and returns null without making a
    // slider.
    SetCurrentEntityManager(nullptr);
    EXPECT_EQ(Brackwen::CreateSlider(), nullptr);
    // The fixture's manager is restored before the checks, so teardown still has it.
    SetCurrentEntityManager(&manager);
    EXPECT_THAT(log.Messages("Error"), Contains(HasSubstr("CreateSlider")));
}

} // namespace
