// Keyboard and mouse: the events of a frame, key transitions, characters,
// the wheel, logical coordinates in widescreen, the cursor.
#include "engine/headless/HeadlessEngine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using platform::WindowEventType;

namespace {

class Input : public ::testing::Test
{
protected:
    void Start(bool widescreen = false)
    {
        engine.System_SetStateInt(ORB_SCREENWIDTH, 1024);
        engine.System_SetStateInt(ORB_SCREENHEIGHT, 768);
        engine.System_SetStateInt(ORB_DESKTOPWIDTH, 1920);
        engine.System_SetStateInt(ORB_DESKTOPHEIGHT, 1080);
        engine.System_SetStateBool(ORB_WINDOWED, !widescreen);
        engine.System_SetStateBool(ORB_WIDESCREEN, widescreen);
        ASSERT_TRUE(engine.Start());
    }

    // The events of one frame.
    std::vector<orbInputEvent> Frame(const std::function<void()>& alsoInFrame = [] {})
    {
        std::vector<orbInputEvent> events;
        engine.RunFrame([&] {
            for (orbInputEvent event; engine.Input_GetEvent(&event);)
                events.push_back(event);
            alsoInFrame();
        });
        return events;
    }

    CScriptedWindow& Window() { return engine.Window(); }

    CHeadlessEngine engine;
};

constexpr int kKeyA = 0x41;
constexpr int kKeyEnter = 0x0D;

} // namespace

TEST_F(Input, AKeyGoesDownOnceWhileItRepeats)
{
    Start();
    Window().PushKey(true, kKeyA);
    Window().PushCharacter(U'a');
    bool down = false;
    int key = 0, chr = 0;
    auto events = Frame([&] {
        down = engine.Input_KeyDown(kKeyA);
        key = engine.Input_GetKey();
        chr = engine.Input_GetChar();
    });
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].type, INPUT_KEYDOWN);
    EXPECT_EQ(events[0].key, kKeyA);
    EXPECT_EQ(events[0].chr, 'a');
    EXPECT_EQ(events[0].flags & ORBINP_REPEAT, 0);
    EXPECT_TRUE(down);
    EXPECT_EQ(key, kKeyA);
    EXPECT_EQ(chr, 'a');

    Window().PushKey(true, kKeyA, true);
    Window().PushCharacter(U'a');
    events = Frame([&] {
        down = engine.Input_KeyDown(kKeyA);
        key = engine.Input_GetKey();
    });
    ASSERT_EQ(events.size(), 1u);
    EXPECT_NE(events[0].flags & ORBINP_REPEAT, 0);
    EXPECT_FALSE(down);
    EXPECT_EQ(key, kKeyA);

    // The key-up carries the character too, but is no key press.
    Window().PushKey(false, kKeyA, false, U'a');
    bool up = false;
    events = Frame([&] {
        up = engine.Input_KeyUp(kKeyA);
        down = engine.Input_KeyDown(kKeyA);
        key = engine.Input_GetKey();
    });
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].type, INPUT_KEYUP);
    EXPECT_EQ(events[0].chr, 'a');
    EXPECT_TRUE(up);
    EXPECT_FALSE(down);
    EXPECT_EQ(key, 0);
}

TEST_F(Input, KeysWithoutTextCarryTheirControlCharacter)
{
    Start();
    Window().PushKey(true, kKeyEnter, false, U'\r');
    Window().PushKey(true, 0x10);  // Shift types nothing
    int chr = -1;
    auto events = Frame([&] { chr = engine.Input_GetChar(); });
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].chr, '\r');
    EXPECT_EQ(events[1].chr, 0);
    EXPECT_EQ(chr, '\r') << "a later key that types nothing does not hide it";
}

// An input method's text, or a letter the keyboard map has no key for, arrives without a key
// press: each character is still the character of a frame, one a frame, in the order typed.
TEST_F(Input, TextTypedWithoutAKeyPressComesOneCharacterAFrame)
{
    Start();
    Window().PushCharacter(U'\u6f22');
    Window().PushCharacter(U'\u5b57');
    std::vector<int> typed;
    for (int frame = 0; frame < 3; ++frame)
        Frame([&] { typed.push_back(engine.Input_GetChar()); });
    EXPECT_EQ((std::vector<int>{0x6f22, 0x5b57, 0}), typed);

    // A key press's character waits its turn behind those typed before it.
    Window().PushCharacter(U'\u00eb');
    Window().PushKey(true, kKeyA);
    Window().PushCharacter(U'a');
    typed.clear();
    for (int frame = 0; frame < 2; ++frame)
        Frame([&] { typed.push_back(engine.Input_GetChar()); });
    EXPECT_EQ((std::vector<int>{0xeb, 'a'}), typed);
}

// A slow frame while the player types on takes in several key presses: none of their characters
// is lost, and they come one a frame in the order typed, Backspace and Enter among them.
TEST_F(Input, EveryCharacterTypedBeforeOneFrameComesInOrder)
{
    Start();
    for (char32_t c : {U'b', U'o', U'\b', U'a'})
    {
        Window().PushKey(true, c == U'\b' ? 0x08 : kKeyA - 'a' + static_cast<int>(c), false,
                         c == U'\b' ? c : U'\0');
        if (c != U'\b')
            Window().PushCharacter(c);
        Window().PushKey(false, kKeyA);
    }
    Window().PushKey(true, kKeyEnter, false, U'\r');
    std::vector<int> typed;
    std::vector<orbInputEvent> first;
    for (int frame = 0; frame < 6; ++frame)
    {
        auto events = Frame([&] { typed.push_back(engine.Input_GetChar()); });
        if (frame == 0)
            first = events;
    }
    EXPECT_EQ((std::vector<int>{'b', 'o', '\b', 'a', '\r', 0}), typed);
    // The frame's events still carry each press's own character.
    std::vector<int> pressed;
    for (const orbInputEvent& event : first)
        if (event.type == INPUT_KEYDOWN)
            pressed.push_back(event.chr);
    EXPECT_EQ((std::vector<int>{'b', 'o', '\b', 'a', '\r'}), pressed);
}

TEST_F(Input, NothingHappenedReadsAsNothing)
{
    Start();
    int key = -1, wheel = -1;
    bool anyDown = true;
    auto events = Frame([&] {
        key = engine.Input_GetKey();
        wheel = engine.Input_GetMouseWheel();
        anyDown = engine.Input_KeyDown(ORBK_LBUTTON);
    });
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(key, 0);
    EXPECT_EQ(wheel, 0);
    EXPECT_FALSE(anyDown);
}

TEST_F(Input, ADoubleClickIsAPressAgain)
{
    Start();
    Window().PushMouse(WindowEventType::MouseMove, 10, 20);
    Window().PushMouse(WindowEventType::ButtonDown, 10, 20, ORBK_LBUTTON);
    Window().PushMouse(WindowEventType::ButtonUp, 10, 20, ORBK_LBUTTON);
    Window().PushMouse(WindowEventType::ButtonDown, 10, 20, ORBK_LBUTTON, true);
    bool down = false, up = false, captured = false;
    int key = 0;
    auto events = Frame([&] {
        down = engine.Input_KeyDown(ORBK_LBUTTON);
        up = engine.Input_KeyUp(ORBK_LBUTTON);
        key = engine.Input_GetKey();
        captured = Window().captured;
    });
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[1].type, INPUT_MBUTTONDOWN);
    EXPECT_EQ(events[2].type, INPUT_MBUTTONUP);
    EXPECT_EQ(events[3].flags & ORBINP_REPEAT, ORBINP_REPEAT);
    EXPECT_EQ(events[3].x, 10.0f);
    EXPECT_EQ(events[3].y, 20.0f);
    EXPECT_TRUE(down && up && captured);
    EXPECT_EQ(key, ORBK_LBUTTON);
}

TEST_F(Input, ClicksWhileInactiveAndTheClickThatActivatesReachNobody)
{
    // Frames go on while inactive, so that each step is one frame.
    engine.System_SetStateBool(ORB_DONTSUSPEND, true);
    Start();
    auto buttons = [&](std::initializer_list<platform::WindowEvent> arriving) {
        for (const platform::WindowEvent& event : arriving)
            Window().Push(event);
        std::vector<std::string> seen;
        for (const orbInputEvent& event : Frame())
            if (event.type == INPUT_MBUTTONDOWN || event.type == INPUT_MBUTTONUP)
                seen.push_back((event.type == INPUT_MBUTTONDOWN ? "down " : "up ") + std::to_string(event.key));
        return seen;
    };
    using Event = platform::WindowEvent;
    const Event down{WindowEventType::ButtonDown, ORBK_LBUTTON}, up{WindowEventType::ButtonUp, ORBK_LBUTTON};
    const Event rightDown{WindowEventType::ButtonDown, ORBK_RBUTTON}, rightUp{WindowEventType::ButtonUp, ORBK_RBUTTON};
    const Event inactive{WindowEventType::Deactivate}, active{WindowEventType::Activate};

    // A press that began in the game ends in the game, even out of focus.
    EXPECT_EQ(buttons({rightDown, inactive, rightUp}), (std::vector<std::string>{"down 2", "up 2"}));
    EXPECT_EQ(buttons({down, up}), std::vector<std::string>{});
    // The click that brings the window back, the focus reported after it or before it.
    EXPECT_EQ(buttons({down, active, up}), std::vector<std::string>{});
    EXPECT_EQ(buttons({inactive}), std::vector<std::string>{});
    EXPECT_EQ(buttons({active, down, up}), std::vector<std::string>{});
    // From the next frame on, clicks are the player's again.
    EXPECT_EQ(buttons({down, up}), (std::vector<std::string>{"down 1", "up 1"}));
}

TEST_F(Input, ReleasingOutsideTheWindowPutsTheCursorBack)
{
    Start();
    Window().PushMouse(WindowEventType::MouseMove, 300, 200);
    Window().PushMouse(WindowEventType::ButtonDown, 300, 200, ORBK_RBUTTON);
    Window().PushMouse(WindowEventType::ButtonUp, 1500, -40, ORBK_RBUTTON);
    auto events = Frame();
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[2].x, 300.0f);
    EXPECT_EQ(events[2].y, 200.0f);
    EXPECT_FALSE(Window().captured);
    ASSERT_FALSE(Window().warps.empty());
    EXPECT_EQ(Window().warps.back(), std::make_pair(300, 200));
}

TEST_F(Input, WidescreenPositionsAreLogicalAndKeptOnThePicture)
{
    Start(true);
    // The picture starts 240 pixels in, 1.40625 window pixels per logical one.
    Window().PushMouse(WindowEventType::MouseMove, 380, 90);
    Window().PushKey(true, kKeyA);
    Window().PushMouse(WindowEventType::ButtonDown, 100, 2000, ORBK_LBUTTON);
    Window().PushWheel(-2, 1800, 45);
    auto events = Frame();
    ASSERT_EQ(events.size(), 4u);
    EXPECT_FLOAT_EQ(events[0].x, 140.0f / 1.40625f);
    EXPECT_FLOAT_EQ(events[0].y, 64.0f);
    // Key events happen where the mouse was.
    EXPECT_FLOAT_EQ(events[1].x, events[0].x);
    EXPECT_FLOAT_EQ(events[1].y, events[0].y);
    // Clicks in the bars or below the picture land on its edge.
    EXPECT_EQ(events[2].x, 0.0f);
    EXPECT_EQ(events[2].y, 767.0f);
    EXPECT_EQ(events[3].type, INPUT_MOUSEWHEEL);
    EXPECT_EQ(events[3].key, 0);
    EXPECT_EQ(events[3].wheel, -2);
    EXPECT_EQ(events[3].x, 1023.0f);
    EXPECT_FLOAT_EQ(events[3].y, 32.0f);

    // Moving the mouse goes the other way; the stored position waits for the move.
    float x = 0, y = 0;
    engine.Input_SetMousePos(512, 384);
    engine.Input_GetMousePos(&x, &y);
    EXPECT_FLOAT_EQ(x, 140.0f / 1.40625f);
    EXPECT_EQ(Window().warps.back(), std::make_pair(960, 540));
    engine.Input_StoreMousePos(7, 8);
    engine.Input_GetMousePos(&x, &y);
    EXPECT_EQ(x, 7.0f);
    EXPECT_EQ(y, 8.0f);
}

TEST_F(Input, TheWheelAddsUpOverAFrame)
{
    Start();
    Window().PushWheel(1, 5, 5);
    Window().PushWheel(2, 5, 5);
    Window().PushWheel(-1, 5, 5);
    int wheel = 0;
    Frame([&] { wheel = engine.Input_GetMouseWheel(); });
    EXPECT_EQ(wheel, 2);
}

TEST_F(Input, EventsCarryTheModifiers)
{
    Start();
    Window().modifiers = platform::kModifierShift | platform::kModifierCapsLock | platform::kModifierNumLock;
    Window().PushKey(true, kKeyA, true);
    auto events = Frame();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].flags, ORBINP_SHIFT | ORBINP_CAPSLOCK | ORBINP_NUMLOCK | ORBINP_REPEAT);
}

TEST_F(Input, KeyCodesOutsideTheTableAreIgnored)
{
    Start();
    Window().heldKeys = {kKeyA};
    Window().PushKey(true, 300);
    Window().PushKey(false, -5);
    Window().PushMouse(WindowEventType::ButtonDown, 1, 1, 999);
    auto events = Frame();
    EXPECT_TRUE(events.empty());
    for (int key : {-1, 256, 300, 1 << 20})
    {
        EXPECT_FALSE(engine.Input_KeyDown(key)) << key;
        EXPECT_FALSE(engine.Input_KeyUp(key)) << key;
        EXPECT_FALSE(engine.Input_GetKeyState(key)) << key;
        EXPECT_STREQ(engine.Input_GetKeyName(key), "?") << key;
    }
    EXPECT_TRUE(engine.Input_GetKeyState(kKeyA));
    EXPECT_FALSE(engine.Input_GetKeyState(kKeyA + 1));
    EXPECT_STREQ(engine.Input_GetKeyName(0x25), "Left Arrow");
    EXPECT_STREQ(engine.Input_GetKeyName(ORBK_MBUTTON), "Middle Mouse Button");
    EXPECT_STREQ(engine.Input_GetKeyName(0xFF), "?");
}

TEST_F(Input, TheWindowsKeysBelongToTheDesktop)
{
    Start();
    Window().PushKey(true, 0x5B);
    Window().PushKey(true, 0x5C);
    Window().PushKey(false, 0x5B);
    auto events = Frame();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].type, INPUT_KEYUP);
}

TEST_F(Input, TheCursorHidesOverTheActiveWindowUnlessAsked)
{
    Start();
    bool mouseOver = false;
    Frame([&] { mouseOver = engine.Input_IsMouseOver(); });
    EXPECT_TRUE(mouseOver);
    EXPECT_FALSE(Window().cursorShown);

    engine.System_SetStateBool(ORB_HIDEMOUSE, false);
    Frame();
    EXPECT_TRUE(Window().cursorShown);

    Window().mouseOver = false;
    Frame([&] { mouseOver = engine.Input_IsMouseOver(); });
    EXPECT_FALSE(mouseOver);
    // A captured mouse counts as over the window.
    Window().PushMouse(WindowEventType::ButtonDown, 1, 1, ORBK_LBUTTON);
    Frame();
    Frame([&] { mouseOver = engine.Input_IsMouseOver(); });
    EXPECT_TRUE(mouseOver);

    platform::Cursor hand;
    engine.System_SetCursor(&hand);
    EXPECT_EQ(Window().cursor, &hand);
    engine.System_SetCursor(nullptr);
    EXPECT_EQ(Window().cursor, nullptr);
}
