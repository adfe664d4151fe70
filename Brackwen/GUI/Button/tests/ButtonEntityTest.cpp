// CButtonEntity: the pictures of its states, the caption, pixel-accurate hits, the listener, the
// Lua handlers and the action, and the Lua class "CButtonEntity" with "CreateButton".
#include "Brackwen/GUI/Button/ButtonEntity.h"
#include "Brackwen/GUI/Control/tests/GUITestBench.h"
#include "Brackwen/GUI/Text/TextEntity.h"
#include "ZemtaFramework/Entity/tests/MouseBarrier.h"
#include "ZemtaFramework/EntityManager/tests/GameLogCapture.h"
#include "ZemtaFramework/Listeners/ButtonListener.h"
#include "engine/Sprite/orbSprite.h"

#include <gmock/gmock.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

using Brackwen::CButtonEntity;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// The mouse button number that Press and Release use for the left button.
constexpr int Left = 1;
// The top byte is the alpha. Opaque pixels count for the pixel hit test; Clear pixels, with alpha
// 0, do not.
constexpr std::uint32_t Opaque = 0xFF204060;
constexpr std::uint32_t Clear = 0x00FFFFFF;

// Controls tell only listeners that are entities.
class CJournalListener : public ZemtaFramework::CEntity, public ZemtaFramework::CButtonListener
{
public:
    // Each callback appends "<event> <button name>", so tests can compare the exact order of
    // reports.
    void OnButtonDown(const std::string& name) override { calls.push_back("down " + name); }
    void OnButtonUp(const std::string& name) override { calls.push_back("up " + name); }
    void OnButtonMouseEnter(const std::string& name) override { calls.push_back("enter " + name); }
    void OnButtonMouseLeave(const std::string& name) override { calls.push_back("leave " + name); }
    std::vector<std::string> calls;
};

class Button : public GUIFixture
{
protected:
    Button()
    {
        // actions counts runs of OnPress, the action that MakeButton sets. entered and left grow
        // by one token per handler run, so a handler that ran twice reads "in;in;".
        Run("actions = 0; entered = ''; left = ''\n"
            "function OnPress(name) actions = actions + 1 end\n"
            "function OnIn() entered = entered .. 'in;' end\n"
            "function OnOut() left = left .. 'out;' end");
        // 20 x 20, hot spot in the middle: the left half opaque, the right half transparent.
        m_texture = orb.Texture_Create(20, 20);
        std::uint32_t* pixels = orb.Texture_Lock(m_texture, false);
        // Rows are indexed using the width as the pitch.
        const int pitch = orb.Texture_GetWidth(m_texture);
        // With the hot spot at (10, 10) and the button at (100, 100), texture column x lands on
        // screen x 90 + x. So screen x 90 to 99 is opaque and 100 to 109 is transparent, which is
        // why the clicks go to 95 and 105.
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 20; ++x)
                pixels[y * pitch + x] = x < 10 ? Opaque : Clear;
        orb.Texture_Unlock(m_texture);
        // All three states share the one texture, so every state has the same opaque left half.
        for (auto* sprite : {&up, &over, &down})
        {
            *sprite = std::make_unique<orbSprite>(m_texture, 0.0f, 0.0f, 20.0f, 20.0f);
            (*sprite)->SetHotSpot(10, 10);
        }
        // Each sprite gets a distinct resting colour, so tests can check that drawing writes it
        // back. The down sprite's alpha of 0x80 carries into the drawn colour of the pressed and
        // disabled cases.
        up->SetColor(0xFF0000AA);
        over->SetColor(0xFF0000BB);
        down->SetColor(0x800000CC);
    }
    ~Button() override { orb.Texture_Free(m_texture); }

    // A button at (100, 100) whose control rectangle is its 20 x 20 picture, merged by one frame.
    CButtonEntity* MakeButton(const std::string& name = "ok")
    {
        // The button is never deleted here: it hands itself to the entity manager, and tests
        // remove it with Destroy followed by a frame.
        auto* button = new CButtonEntity(up.get(), over.get(), down.get(), name, &listener);
        // Together with SetXY below, the rect-only cases show that the rectangle covers screen x
        // 90 to 110 inclusive: 110 hits and 111 misses.
        button->SetRect(0, 0, 20, 20);
        button->SetXY(100, 100);
        button->OnMove();
        button->SetAction("OnPress");
        // One frame lets the manager take in the new button before any mouse input.
        Frame();
        return button;
    }

    // The colour and width of the one quad the button draws; width 0 when nothing is drawn.
    struct SQuad
    {
        std::uint32_t color = 0;
        float width = 0;
    };
    // Only the first draw call is read: the colour comes from vertex 0, and the width is the x
    // distance between vertices 0 and 1. For example, the width is 20 at scale 1 and 24 with a 1.2
    // over scale.
    SQuad Drawn(CButtonEntity& button)
    {
        SDrawn drawn = Draw(button);
        SQuad quad;
        if (drawn.draws.empty())
            return quad;
        const auto& v = drawn.draws.front().vertices;
        quad.color = v.at(0).color;
        quad.width = std::fabs(v.at(1).x - v.at(0).x);
        return quad;
    }

    // A frame runs after each step, so the button sees the hover before the press and the press
    // before the release.
    void Click(float x, float y)
    {
        MouseAt(x, y);
        Frame();
        Press(Left);
        Frame();
        Release(Left);
        Frame();
    }

    int Actions() { return static_cast<int>(Number("actions")); }

    CJournalListener listener;
    std::unique_ptr<orbSprite> up, over, down;

private:
    HTEXTURE m_texture = 0;
};

TEST_F(Button, EachStateDrawsItsPictureWithTheOpacityAndTheDisabledDimming)
{
    struct SCase
    {
        const char* name;
        bool over, pressed, enabled;
        float opacity;
        std::uint32_t color;
    };
    // The drawn RGB is white, or A5A5A5 when disabled, and the alpha is the shown sprite's alpha
    // times the opacity, truncated. Up at opacity 0.5 gives 255 x 0.5 = 127.5, stored as 0x7F. The
    // down sprite's 0x80 at 0.5 gives 0x40.
    const SCase cases[] = {
        {"up", false, false, true, 1.0f, 0xFFFFFFFF},
        {"over", true, false, true, 1.0f, 0xFFFFFFFF},
        {"pressed shows down at full colour", true, true, true, 1.0f, 0x80FFFFFF},
        {"disabled shows down dimmed", false, false, false, 1.0f, 0x80A5A5A5},
        {"the opacity scales the alpha, truncated", false, false, true, 0.5f, 0x7FFFFFFF},
        {"disabled at half opacity", false, false, false, 0.5f, 0x40A5A5A5},
    };
    // One button serves every case. Each case sets all four inputs, so no state carries over from
    // the case before.
    CButtonEntity* button = MakeButton();
    for (const SCase& c : cases)
    {
        button->SetOver(c.over);
        button->SetPressed(c.pressed);
        button->SetEnabled(c.enabled);
        button->SetOpacity(c.opacity);
        EXPECT_EQ(Drawn(*button).color, c.color) << c.name;
        // The picture rule: down while pressed or disabled, over while hovered, otherwise up.
        orbSprite* expected = c.pressed || !c.enabled ? button->GetSpriteDown()
                              : c.over               ? button->GetSpriteOver()
                                                     : button->GetSpriteUp();
        EXPECT_EQ(button->GetCurrentSprite(), expected) << c.name;
    }
    // The resting colours are written back after drawing.
    EXPECT_EQ(button->GetSpriteUp()->GetColor(0), 0xFF0000AAu);
    EXPECT_EQ(button->GetSpriteDown()->GetColor(3), 0x800000CCu);
}

TEST_F(Button, WithoutAllThreePicturesNothingIsDrawn)
{
    CButtonEntity* button = MakeButton();
    // The cast picks the sprite overload, because a bare nullptr also converts to const char* for
    // the by-name overload.
    button->SetSpriteDown(static_cast<const orbSprite*>(nullptr));
    // With one of the three pictures missing the button draws nothing, so Drawn reports width 0.
    EXPECT_EQ(Drawn(*button).width, 0.0f);
}

TEST_F(Button, TheMouseOverScaleEnlargesTheOverPictureButNotTheHitArea)
{
    CButtonEntity* button = MakeButton();
    button->SetMouseOverScale(1.2f);
    EXPECT_FLOAT_EQ(Drawn(*button).width, 20.0f);
    button->SetOver(true);
    // The over picture is 20 x 1.2 = 24 wide while hovered.
    EXPECT_FLOAT_EQ(Drawn(*button).width, 24.0f);
    // The hit rectangle stays at 90 to 110. Had it been scaled like the picture it would span 88
    // to 112, and 89 would hit.
    EXPECT_TRUE(button->TestPoint(91, 100));
    EXPECT_FALSE(button->TestPoint(89, 100));
}

TEST_F(Button, HitsFollowTheOpaquePixelsUnlessARectangleTestIsChosen)
{
    struct SCase
    {
        const char* name;
        bool rectOrTexture, rectOnly;
        float x, y;
        bool hit;
    };
    // x 95 is in the opaque half, 105 is a transparent pixel inside the rectangle, and 120 is
    // outside the rectangle. The rect-only cases put the edge at 110 inside and 111 outside.
    const SCase cases[] = {
        {"opaque pixel", false, false, 95, 100, true},
        {"transparent pixel inside the rectangle", false, false, 105, 100, false},
        {"outside everything", false, false, 120, 100, false},
        {"rect or texture: transparent pixel in the rectangle", true, false, 105, 100, true},
        {"rect only: transparent pixel in the rectangle", false, true, 105, 100, true},
        {"rect only: the rectangle's edge counts", false, true, 110, 110, true},
        {"rect only: outside", false, true, 111, 100, false},
    };
    CButtonEntity* button = MakeButton();
    // Both flags are set on every case, so each case sees only its own mode.
    for (const SCase& c : cases)
    {
        button->UseRectAndTextureTestpoint(c.rectOrTexture);
        button->UseRectTestpointOnly(c.rectOnly);
        EXPECT_EQ(button->TestPoint(c.x, c.y), c.hit) << c.name;
    }
}

TEST_F(Button, AButtonBelowTheOpacityThresholdOrHiddenIsNeverHit)
{
    CButtonEntity* button = MakeButton();
    // 0.001 is the lowest opacity that still hits; 0.0009 falls below it.
    button->SetOpacity(0.0009f);
    EXPECT_FALSE(button->TestPoint(95, 100));
    button->SetOpacity(0.001f);
    EXPECT_TRUE(button->TestPoint(95, 100));
    // Once hidden, even an opaque pixel at full opacity misses.
    button->Hide();
    EXPECT_FALSE(button->TestPoint(95, 100));
}

TEST_F(Button, HitsUndoTheScreenAngleAndScale)
{
    CButtonEntity* button = MakeButton();
    // At scale 2 around the hot spot, the picture spans x 80 to 120 and the opaque half spans 80
    // to 100. So 82 hits and 102 misses.
    button->SetScale(2.0f);
    EXPECT_TRUE(button->TestPoint(82, 100));   // the opaque half, doubled
    EXPECT_FALSE(button->TestPoint(102, 100));
    button->SetScale(1.0f);
    // Half a turn around the hot spot mirrors x, which puts the opaque columns at 100 to 110.
    button->SetAngle(static_cast<float>(M_PI));  // upside down: the opaque half is on the right
    EXPECT_TRUE(button->TestPoint(105, 100));
    EXPECT_FALSE(button->TestPoint(95, 100));
}

TEST_F(Button, AClickTellsTheListenerAndFiresTheActionOnce)
{
    MakeButton("ok");
    Click(95, 100);
    EXPECT_EQ(Actions(), 1);
    // Other reports may fall between the enter and the press, so only the first entry and the last
    // two are pinned.
    ASSERT_GE(listener.calls.size(), 3u);
    EXPECT_EQ(listener.calls.front(), "enter ok");
    EXPECT_THAT(std::vector<std::string>(listener.calls.end() - 2, listener.calls.end()),
                ElementsAre("down ok", "up ok"));
    // Moving the mouse off and running one frame is enough to produce the leave report.
    MouseAt(300, 300);
    Frame();
    EXPECT_EQ(listener.calls.back(), "leave ok");
}

// A screen listening to its buttons may be deleted before them.
TEST_F(Button, AListenerDeletedBeforeTheButtonIsToldNothing)
{
    auto gone = std::make_unique<CJournalListener>();
    CJournalListener* told = gone.get();
    // The button is built by hand so that its listener is one the test can delete. It is not given
    // OnMove before its first frame.
    auto* button = new CButtonEntity(up.get(), over.get(), down.get(), "ok", told);
    button->SetRect(0, 0, 20, 20);
    button->SetXY(100, 100);
    button->SetAction("OnPress");
    Frame();
    MouseAt(95, 100);
    Frame();
    // This proves the listener was registered and reached. After it is deleted, the click must
    // still run the action exactly once.
    EXPECT_FALSE(told->calls.empty());
    gone.reset();
    Click(95, 100);
    EXPECT_EQ(Actions(), 1);
}

TEST_F(Button, AReleaseAwayFromTheButtonOrOnADisabledOneFiresNoAction)
{
    CButtonEntity* button = MakeButton("ok");
    MouseAt(95, 100);
    Frame();
    Press(Left);
    Frame();
    // Moving off before the release cancels the click: no action runs, and the pressed state is
    // cleared.
    MouseAt(300, 300);
    Frame();
    Release(Left);
    Frame();
    EXPECT_EQ(Actions(), 0);
    EXPECT_FALSE(button->IsPressed());

    // A disabled button still reports down and up to the listener but runs no action.
    button->SetEnabled(false);
    listener.calls.clear();
    Click(95, 100);
    EXPECT_EQ(Actions(), 0);
    EXPECT_THAT(listener.calls, ::testing::IsSupersetOf({"down ok", "up ok"}));
}

// The game's screens act on a button's release: a press that clicks no longer reach (a dialog
// opened over the button while it was held) must end without one.
TEST_F(Button, APressThatClicksNoLongerReachEndsWithoutAReleaseOrAnAction)
{
    CMouseBarrier screen;
    CButtonEntity* button = MakeButton("ok");
    // The button hangs under the local barrier entity. The Detach at the end runs before screen
    // goes out of scope.
    button->AttachTo(&screen);
    MouseAt(95, 100);
    Frame();
    Press(Left);
    Frame();
    ASSERT_TRUE(button->IsPressed());
    listener.calls.clear();

    // One frame with holding set is enough for the button to drop both its pressed state and its
    // over state.
    screen.holding = true;
    Frame();
    EXPECT_FALSE(button->IsPressed());
    EXPECT_FALSE(button->IsMouseOver());
    Release(Left);
    Frame();
    screen.holding = false;
    Frame();
    // The held press ends with a leave and no up. Once holding clears, the mouse, still at (95,
    // 100), brings a fresh enter.
    EXPECT_THAT(listener.calls, ElementsAre("leave ok", "enter ok"));
    EXPECT_EQ(Actions(), 0);
    button->Detach();
}

TEST_F(Button, SettingPressedOrOverChangesOnlyThePicture)
{
    CButtonEntity* button = MakeButton();
    // These set only the flags that choose the picture: there is no listener report, no action and
    // no enter handler.
    button->SetPressed(true);
    button->SetOver(true);
    EXPECT_TRUE(button->IsPressed());
    EXPECT_TRUE(button->IsMouseOver());
    EXPECT_THAT(listener.calls, IsEmpty());
    EXPECT_EQ(Actions(), 0);
    EXPECT_EQ(String("entered"), "");
}

TEST_F(Button, HandlersRunOnAChangeWhileTheListenerHearsEveryReport)
{
    CButtonEntity* button = MakeButton("ok");
    button->SetEventHandlerOnEnter("OnIn");
    button->SetEventHandlerOnLeave("OnOut");
    // The handler runs only when the over state changes, but the listener hears all four reports.
    button->OnMouseOver(true);
    button->OnMouseOver(true);
    button->OnMouseOver(false);
    button->OnMouseOver(false);
    EXPECT_EQ(String("entered"), "in;");
    EXPECT_EQ(String("left"), "out;");
    EXPECT_THAT(listener.calls, ElementsAre("enter ok", "enter ok", "leave ok", "leave ok"));
}

TEST_F(Button, StopTellsTheLeaveAndGoWithTheMouseOverEntersAgain)
{
    CButtonEntity* button = MakeButton("ok");
    button->SetEventHandlerOnEnter("OnIn");
    button->SetEventHandlerOnLeave("OnOut");
    MouseAt(95, 100);
    Frame();
    // The button is pressed and hovered at once, so Stop has both states to clear.
    button->SetPressed(true);
    button->Stop();
    EXPECT_FALSE(button->IsPressed());
    EXPECT_FALSE(button->IsMouseOver());
    EXPECT_EQ(String("left"), "out;");
    EXPECT_EQ(listener.calls.back(), "leave ok");
    // Paused, it ignores the mouse.
    button->OnMouseOver(true);
    EXPECT_FALSE(button->IsMouseOver());
    // Go re-reads the hover. The mouse is still at (95, 100), so the button enters again and the
    // handler runs a second time.
    button->Go();
    EXPECT_TRUE(button->IsMouseOver());
    EXPECT_EQ(String("entered"), "in;in;");
}

TEST_F(Button, DisableIfHiddenStopsTheKeyEquivalentAndTheHover)
{
    for (bool disableIfHidden : {false, true})
    {
        // The counter is reset on each pass, since each pass checks the actions from zero.
        Run("actions = 0");
        CButtonEntity* button = MakeButton();
        button->SetKeyEquivalent('K');
        button->DisableIfHidden(disableIfHidden);
        // The button is hidden but not destroyed, so only DisableIfHidden decides whether the key
        // still fires the action.
        button->SetVisible(false);
        KeyDown('K');
        Frame();
        KeyUp('K');
        Frame();
        EXPECT_EQ(Actions(), disableIfHidden ? 0 : 1) << disableIfHidden;
        // Destroy and a frame remove this pass's button, so the next pass's key press reaches only
        // the new one.
        button->Destroy();
        Frame();
    }
}

TEST_F(Button, TheCaptionIsMadeOnlyWhenAskedForAndFollowsTheButton)
{
    CButtonEntity* button = MakeButton();
    // Before any title is set, the title is empty and no caption child exists yet.
    EXPECT_EQ(button->GetTitle(), "");
    EXPECT_FALSE(button->HasChilds());
    button->SetTitle("Play");
    EXPECT_EQ(button->GetTitle(), "Play");
    Brackwen::CTextEntity* caption = button->GetCaption();
    EXPECT_EQ(caption->GetParent(), button);
    EXPECT_EQ(caption->GetText(), "Play");
    // The caption sits at the button's screen x and one step in front of it in z.
    EXPECT_FLOAT_EQ(caption->GetScrX(), 100.0f);
    EXPECT_FLOAT_EQ(caption->GetZ(), 1.0f);
    // Later calls return the same caption rather than making another.
    EXPECT_EQ(button->GetCaption(), caption);
    button->Destroy();
    Frame();  // the caption goes with the button
}

TEST_F(Button, ANameThatNamesNoSpriteIsReportedAndLeavesThePictureUnset)
{
    CGameLogCapture log("button_log.html");
    CButtonEntity* button = MakeButton();
    // An unknown name clears the picture and logs an error that names it. With the up picture
    // gone, nothing is drawn.
    button->SetSpriteUp("no_such_sprite");
    EXPECT_EQ(button->GetSpriteUp(), nullptr);
    EXPECT_THAT(log.Messages("Error"), ::testing::Contains(::testing::HasSubstr("no_such_sprite")));
    EXPECT_EQ(Drawn(*button).width, 0.0f);
}

TEST_F(Button, ScriptsMakeButtonsThatTheManagerOwns)
{
    SetEntity("sprite_holder", nullptr);
    // Empty sprite names leave the pictures unset, so none is true, and a nil listener is
    // accepted. Setting c to nil and calling collectgarbage drops the only Lua reference to the
    // constructed button.
    Run("b = CreateButton('', '', '', 'made', nil)\n"
        "c = CButtonEntity('', '', '', 'built', nil)\n"
        "b:SetTitle('Go'); title = b:GetTitle(); name = c:GetName()\n"
        "c:SetEventHandlerOnEnter('x', function(n) entered = n end)\n"
        "c:UseRectTestpointOnly(true); c:SetPressed(true); pressed = c:IsPressed()\n"
        "none = b:GetSpriteUp() == nil\n"
        "c = nil; collectgarbage()");
    EXPECT_EQ(String("title"), "Go");
    EXPECT_EQ(String("name"), "built");
    EXPECT_TRUE(Bool("pressed"));
    EXPECT_TRUE(Bool("none"));
    // Two frames run after the collection, and the manager keeps updating the button whose Lua
    // value was collected.
    Frame();
    // The collected Lua value did not take the button with it: the manager still updates it.
    Frame();
    // The factory's button is removed with Destroy and a frame, as C++ callers do.
    Run("b:Destroy()");
    Frame();
}

TEST_F(Button, AHandlerGivenAsALuaValueIsCalledWithTheHandlerName)
{
    // A handler given as a Lua function receives the handler name, here 'enterName', as its
    // argument.
    Run("b = CreateButton('', '', '', 'lua', nil)\n"
        "b:SetEventHandlerOnEnter('enterName', function(n) entered = n end)\n"
        "b:SetEventHandlerOnLeave('leaveName', false)");
    auto* button = static_cast<CButtonEntity*>(Entity("b"));
    button->OnMouseOver(true);
    EXPECT_EQ(String("entered"), "enterName");
    // A false handler falls back to the global of that name, which does not exist: reported only.
    button->OnMouseOver(false);
    EXPECT_FALSE(button->IsMouseOver());
}

} // namespace
