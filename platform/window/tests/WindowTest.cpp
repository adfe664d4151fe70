// The SDL window (offscreen display): modes, and SDL's events as the window
// hands them on.
#include "platform/window/SdlWindow.h"

#include "platform/window/Desktop.h"

#include <gtest/gtest.h>

#include <vector>

using namespace platform;

namespace {

// Each test gets a new 320 × 240 windowed window that is already shown, with the events of its
// creation and showing drained. After that, Take returns only what the test itself pushes or
// causes, so exact event counts hold.
class WindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string error;
        window = CreateWindow("test", WindowMode::Windowed, 320, 240, false, error);
        ASSERT_NE(window, nullptr) << error;
        window->Show();
        WindowEvent ignored;
        while (window->PollEvent(ignored))
        {
        }
    }

    // Takes every event the window hands on, in order, until PollEvent reports none left. Pushed
    // SDL events that the window drops never appear here.
    std::vector<WindowEvent> Take()
    {
        std::vector<WindowEvent> events;
        WindowEvent event;
        while (window->PollEvent(event))
            events.push_back(event);
        return events;
    }

    // Pushes a synthetic SDL window event; data1 and data2 carry whatever the event type uses, and
    // are zero otherwise.
    void PushWindowEvent(Uint8 which, int data1 = 0, int data2 = 0)
    {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = which;
        e.window.data1 = data1;
        e.window.data2 = data2;
        SDL_PushEvent(&e);
    }

    // Only keysym.sym and repeat are set; the scancode and the modifier state stay zero.
    void PushKey(Uint32 type, SDL_Keycode key, bool repeat)
    {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = key;
        e.key.repeat = repeat;
        SDL_PushEvent(&e);
    }

    // clicks is SDL's click count, from which the window derives the repeat flag of a ButtonDown.
    void PushButton(Uint32 type, Uint8 button, Uint8 clicks, int x, int y)
    {
        SDL_Event e{};
        e.type = type;
        e.button.button = button;
        e.button.clicks = clicks;
        e.button.x = x;
        e.button.y = y;
        SDL_PushEvent(&e);
    }

    std::unique_ptr<Window> window;
};

} // namespace

TEST_F(WindowTest, ModesSwitchAndTheWindowedSizeComesBack)
{
    int width = 0, height = 0;
    window->GetClientSize(width, height);
    EXPECT_EQ(width, 320);
    EXPECT_EQ(height, 240);

    DisplayMode desktop;
    // The desktop mode is read first, because Widescreen asked with 0 × 0 takes the desktop's
    // size.
    ASSERT_TRUE(GetDesktopMode(desktop));
    ASSERT_TRUE(window->SetMode(WindowMode::Widescreen, 0, 0));
    EXPECT_EQ(window->Mode(), WindowMode::Widescreen);
    window->GetClientSize(width, height);
    EXPECT_EQ(width, desktop.width);
    EXPECT_EQ(height, desktop.height);

    ASSERT_TRUE(window->SetMode(WindowMode::FullScreen, desktop.width, desktop.height));
    EXPECT_EQ(window->Mode(), WindowMode::FullScreen);

    // The windowed size must come back after two desktop-sized modes, so the window keeps its
    // windowed size somewhere apart from its current one.
    ASSERT_TRUE(window->SetMode(WindowMode::Windowed, 320, 240));
    window->GetClientSize(width, height);
    EXPECT_EQ(width, 320);
    EXPECT_EQ(height, 240);
}

// Activation is reported only when "focused and not minimised" changes. Trace: gain gives
// Activate, the second gain nothing, minimise Deactivate, loss nothing, an unfocused restore
// nothing, and gain Activate again. With the resize and the close, that makes five events.
TEST_F(WindowTest, ActivationIsReportedOnlyWhenItChanges)
{
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    PushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);  // focused but minimised: inactive
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST); // already inactive
    PushWindowEvent(SDL_WINDOWEVENT_RESTORED);   // not focused: stays inactive
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    // The player drags the window larger; the event tells the drawable size.
    SDL_SetWindowSize(static_cast<SdlWindow&>(*window).Handle(), 640, 480);
    PushWindowEvent(SDL_WINDOWEVENT_CLOSE);
    const auto events = Take();
    ASSERT_EQ(events.size(), 5u);
    EXPECT_EQ(events[0].type, WindowEventType::Activate);
    EXPECT_EQ(events[1].type, WindowEventType::Deactivate);
    EXPECT_EQ(events[2].type, WindowEventType::Activate);
    EXPECT_EQ(events[3].type, WindowEventType::Resize);
    EXPECT_EQ(events[3].x, 640);
    EXPECT_EQ(events[3].y, 480);
    EXPECT_EQ(events[4].type, WindowEventType::Close);
}

// Trace: A down gives KeyDown 0x41, its repeat another KeyDown with repeat set, AUDIOPLAY is
// dropped, and A up gives KeyUp. Backspace down gives KeyDown 0x08 carrying '\b', and the text
// gives one Character event per character, making seven in all.
TEST_F(WindowTest, KeysArriveAsVirtualKeyCodesAndTextAsCharacters)
{
    PushKey(SDL_KEYDOWN, SDLK_a, false);
    PushKey(SDL_KEYDOWN, SDLK_a, true);
    PushKey(SDL_KEYDOWN, SDLK_AUDIOPLAY, false); // no code: dropped
    PushKey(SDL_KEYUP, SDLK_a, false);
    PushKey(SDL_KEYDOWN, SDLK_BACKSPACE, false);
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    // The three characters take one, two and three UTF-8 bytes; each decoded code point becomes a
    // Character event of its own.
    SDL_strlcpy(text.text.text, "x\xC3\xA9\xE2\x82\xAC", sizeof text.text.text); // x, e acute, euro
    SDL_PushEvent(&text);

    const auto events = Take();
    ASSERT_EQ(events.size(), 7u);
    EXPECT_EQ(events[0].type, WindowEventType::KeyDown);
    EXPECT_EQ(events[0].key, 0x41);
    EXPECT_FALSE(events[0].repeat);
    // A letter's KeyDown carries no character: letters reach the game only through the Character
    // events of text input.
    EXPECT_EQ(events[0].character, char32_t(0));
    EXPECT_TRUE(events[1].repeat);
    EXPECT_EQ(events[2].type, WindowEventType::KeyUp);
    EXPECT_EQ(events[3].key, 0x08);
    EXPECT_EQ(events[3].character, U'\b');
    EXPECT_EQ(events[4].type, WindowEventType::Character);
    EXPECT_EQ(events[4].character, U'x');
    EXPECT_EQ(events[5].character, U'\u00E9');
    EXPECT_EQ(events[6].character, U'\u20AC');
}

// A KeyUp carries the character its press typed. Return carries '\r', A carries the 'A' of the
// text input that followed its press, and Shift carries nothing. A new press of A clears what the
// earlier one typed, so its release carries 0.
TEST_F(WindowTest, KeyUpsCarryWhatTheirKeyTyped)
{
    PushKey(SDL_KEYDOWN, SDLK_a, false);
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    SDL_strlcpy(text.text.text, "A", sizeof text.text.text);
    SDL_PushEvent(&text);
    PushKey(SDL_KEYDOWN, SDLK_RETURN, false);
    PushKey(SDL_KEYDOWN, SDLK_LSHIFT, false);
    PushKey(SDL_KEYUP, SDLK_RETURN, false);
    PushKey(SDL_KEYUP, SDLK_a, false);
    PushKey(SDL_KEYUP, SDLK_LSHIFT, false);
    // Each press starts afresh: this one typed nothing.
    PushKey(SDL_KEYDOWN, SDLK_a, true);
    PushKey(SDL_KEYUP, SDLK_a, false);

    std::vector<WindowEvent> ups;
    for (const WindowEvent& event : Take())
        if (event.type == WindowEventType::KeyUp)
            ups.push_back(event);
    // The ups come in push order: Return, A, Left Shift, then the second A.
    ASSERT_EQ(ups.size(), 4u);
    EXPECT_EQ(ups[0].character, U'\r');
    EXPECT_EQ(ups[1].character, U'A');
    EXPECT_EQ(ups[2].character, char32_t(0));
    EXPECT_EQ(ups[3].character, char32_t(0));
}

// Of the ten pushes, X1 and the sideways wheel are dropped, leaving eight events. A click count of
// 2 becomes a double click, and a count of 3 does not.
TEST_F(WindowTest, MouseButtonsDoubleClicksAndTheWheel)
{
    PushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 1, 10, 20);
    PushButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 1, 10, 20);
    PushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 2, 10, 20);
    PushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 3, 10, 20);
    PushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 1, 5, 6);
    PushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE, 1, 5, 6);
    PushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_X1, 1, 5, 6); // no code: dropped
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.y = 2;
    // With SDL_MOUSEWHEEL_FLIPPED the sign is turned round, so y = 2 is reported as a wheel of -2.
    wheel.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
    wheel.wheel.mouseX = 30;
    wheel.wheel.mouseY = 40;
    SDL_PushEvent(&wheel);
    wheel.wheel.y = 0; // sideways only: nothing for the engine
    SDL_PushEvent(&wheel);
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.x = -7; // captured, outside the window
    motion.motion.y = 300;
    SDL_PushEvent(&motion);

    const auto events = Take();
    ASSERT_EQ(events.size(), 8u);
    EXPECT_EQ(events[0].type, WindowEventType::ButtonDown);
    EXPECT_EQ(events[0].key, 1);
    EXPECT_EQ(events[0].x, 10);
    EXPECT_EQ(events[0].y, 20);
    EXPECT_FALSE(events[0].repeat);
    EXPECT_EQ(events[1].type, WindowEventType::ButtonUp);
    EXPECT_TRUE(events[2].repeat) << "the second click is a double click";
    EXPECT_FALSE(events[3].repeat) << "the third starts a new pair";
    // Buttons become 1 for left, 2 for right and 4 for middle.
    EXPECT_EQ(events[4].key, 2);
    EXPECT_EQ(events[5].key, 4);
    EXPECT_EQ(events[6].type, WindowEventType::Wheel);
    EXPECT_EQ(events[6].wheel, -2);
    EXPECT_EQ(events[6].x, 30);
    EXPECT_EQ(events[6].y, 40);
    EXPECT_EQ(events[7].type, WindowEventType::MouseMove);
    EXPECT_EQ(events[7].x, -7);
    EXPECT_EQ(events[7].y, 300);
}

// Codes below 0 or from 256 up must answer false. A fresh window has nothing pressed, so 0x41 and
// the Shift, Ctrl and Alt bits are all clear.
TEST_F(WindowTest, KeyStateIgnoresCodesOutsideTheTable)
{
    for (int key : {-1, 256, 100000})
        EXPECT_FALSE(window->IsKeyDown(key)) << key;
    EXPECT_FALSE(window->IsKeyDown(0x41));
    EXPECT_EQ(window->Modifiers() & (kModifierShift | kModifierCtrl | kModifierAlt), 0);
}
