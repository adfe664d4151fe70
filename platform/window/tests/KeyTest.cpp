// Key codes: the names of the codes, and SDL's keys mapped onto them.
#include "platform/window/KeyCodes.h"
#include "platform/window/KeyMap.h"

#include <gtest/gtest.h>

#include <climits>

using namespace platform;

// KeyName must give each listed name, and "?" for every code that has no name or is no key at all.
// Those include codes below zero, codes from 256 up and both extremes of int, so the lookup has to
// hold for any int a caller passes.
TEST(platform_window_Keys, EveryCodeHasADefinedName)
{
    const struct
    {
        int key;
        const char* name;
    } cases[] = {
        {0x01, "Left Mouse Button"}, {0x04, "Middle Mouse Button"}, {0x08, "Backspace"}, {0x0D, "Enter"},
        {0x12, "Alt"}, {0x25, "Left Arrow"}, {0x30, "0"}, {0x39, "9"}, {0x41, "A"}, {0x5A, "Z"},
        {0x5B, "Left Win"}, {0x60, "NumPad 0"}, {0x69, "NumPad 9"}, {0x6F, "Divide"}, {0x70, "F1"}, {0x7B, "F12"},
        {0x91, "Scroll Lock"}, {0xC0, "Grave"}, {0xDE, "Apostrophe"},
        // Codes without a name, and codes that are no key at all.
        {0x00, "?"}, {0x03, "?"}, {0x6C, "?"}, {0x7C, "?"}, {0xFF, "?"},
        {256, "?"}, {-1, "?"}, {INT_MAX, "?"}, {INT_MIN, "?"},
    };
    // Streaming c.key after the check prints the failing code, so a mismatch names its own case.
    for (const auto& c : cases)
        EXPECT_STREQ(KeyName(c.key), c.name) << c.key;
}

// Left and right Shift share 0x10, and both Enter keys give 0x0D, while the two GUI keys stay
// apart as 0x5B and 0x5C. Keys with no code give 0: SDLK_UNKNOWN, a media key and the keycode of a
// non-ASCII letter.
TEST(platform_window_Keys, SdlKeysMapToVirtualKeyCodes)
{
    const struct
    {
        SDL_Keycode sdl;
        int key;
    } cases[] = {
        {SDLK_a, 0x41}, {SDLK_z, 0x5A}, {SDLK_0, 0x30}, {SDLK_9, 0x39}, {SDLK_F1, 0x70}, {SDLK_F12, 0x7B},
        {SDLK_KP_0, 0x60}, {SDLK_KP_9, 0x69}, {SDLK_LSHIFT, 0x10}, {SDLK_RSHIFT, 0x10}, {SDLK_RCTRL, 0x11},
        {SDLK_LALT, 0x12}, {SDLK_RETURN, 0x0D}, {SDLK_KP_ENTER, 0x0D}, {SDLK_ESCAPE, 0x1B}, {SDLK_LEFT, 0x25},
        {SDLK_DOWN, 0x28}, {SDLK_LGUI, 0x5B}, {SDLK_RGUI, 0x5C}, {SDLK_BACKQUOTE, 0xC0}, {SDLK_QUOTE, 0xDE},
        {SDLK_KP_MULTIPLY, 0x6A}, {SDLK_SCROLLLOCK, 0x91},
        {SDLK_UNKNOWN, 0}, {SDLK_AUDIOPLAY, 0}, {0x00FC /* u umlaut */, 0},
    };
    // SDL_GetKeyName labels a failure with SDL's own name for the key rather than its number.
    for (const auto& c : cases)
        EXPECT_EQ(VirtualKeyFromSdl(c.sdl), c.key) << SDL_GetKeyName(c.sdl);
}

// Only Backspace, Tab, Enter and Escape give a character, 0x1B giving 27; a letter key (0x41) and
// 0x2E give 0.
TEST(platform_window_Keys, OnlyTheEditingKeysTypeControlCharacters)
{
    EXPECT_EQ(ControlCharacter(0x08), U'\b');
    EXPECT_EQ(ControlCharacter(0x09), U'\t');
    EXPECT_EQ(ControlCharacter(0x0D), U'\r');
    EXPECT_EQ(ControlCharacter(0x1B), char32_t(27));
    EXPECT_EQ(ControlCharacter(0x41), char32_t(0));
    EXPECT_EQ(ControlCharacter(0x2E), char32_t(0));
}
