// SDL keys to virtual-key codes.
#include "platform/window/KeyMap.h"

#include <vector>

namespace platform {
namespace {

// One SDL key and its virtual-key code. Several SDL keys share a code: both Shifts give 0x10, and
// Return and keypad Enter both give 0x0D.
struct KeyPair
{
    SDL_Keycode sdl;
    int key;
};

const std::vector<KeyPair>& Table()
{
    // The table is built once, on the first call, by the lambda.
    static const std::vector<KeyPair> table = [] {
        std::vector<KeyPair> t = {
            {SDLK_BACKSPACE, 0x08}, {SDLK_TAB, 0x09}, {SDLK_RETURN, 0x0D}, {SDLK_KP_ENTER, 0x0D},
            {SDLK_LSHIFT, 0x10}, {SDLK_RSHIFT, 0x10}, {SDLK_LCTRL, 0x11}, {SDLK_RCTRL, 0x11},
            {SDLK_LALT, 0x12}, {SDLK_RALT, 0x12}, {SDLK_PAUSE, 0x13}, {SDLK_CAPSLOCK, 0x14},
            {SDLK_ESCAPE, 0x1B}, {SDLK_SPACE, 0x20}, {SDLK_PAGEUP, 0x21}, {SDLK_PAGEDOWN, 0x22},
            {SDLK_END, 0x23}, {SDLK_HOME, 0x24}, {SDLK_LEFT, 0x25}, {SDLK_UP, 0x26}, {SDLK_RIGHT, 0x27},
            {SDLK_DOWN, 0x28}, {SDLK_PRINTSCREEN, 0x2C}, {SDLK_INSERT, 0x2D}, {SDLK_DELETE, 0x2E},
            {SDLK_LGUI, 0x5B}, {SDLK_RGUI, 0x5C}, {SDLK_APPLICATION, 0x5D}, {SDLK_KP_MULTIPLY, 0x6A},
            {SDLK_KP_PLUS, 0x6B}, {SDLK_KP_MINUS, 0x6D}, {SDLK_KP_PERIOD, 0x6E}, {SDLK_KP_DIVIDE, 0x6F},
            {SDLK_NUMLOCKCLEAR, 0x90}, {SDLK_SCROLLLOCK, 0x91}, {SDLK_SEMICOLON, 0xBA}, {SDLK_EQUALS, 0xBB},
            {SDLK_COMMA, 0xBC}, {SDLK_MINUS, 0xBD}, {SDLK_PERIOD, 0xBE}, {SDLK_SLASH, 0xBF},
            {SDLK_BACKQUOTE, 0xC0}, {SDLK_LEFTBRACKET, 0xDB}, {SDLK_BACKSLASH, 0xDC},
            {SDLK_RIGHTBRACKET, 0xDD}, {SDLK_QUOTE, 0xDE},
        };
        // SDL's letter keys are the consecutive lowercase characters, so SDLK_a + 2 is 'c' and
        // maps to 0x43, 'C'.
        for (int i = 0; i < 26; ++i)
            t.push_back({SDLK_a + i, 0x41 + i});
        for (int i = 0; i < 10; ++i)
            t.push_back({SDLK_0 + i, 0x30 + i});
        // Listed one by one because SDL numbers keypad 0 after keypad 9, not before keypad 1.
        const SDL_Keycode numPad[] = {SDLK_KP_0, SDLK_KP_1, SDLK_KP_2, SDLK_KP_3, SDLK_KP_4,
                                      SDLK_KP_5, SDLK_KP_6, SDLK_KP_7, SDLK_KP_8, SDLK_KP_9};
        for (int i = 0; i < 10; ++i)
            t.push_back({numPad[i], 0x60 + i});
        for (int i = 0; i < 12; ++i)
            t.push_back({SDLK_F1 + i, 0x70 + i});
        // F13 to F24 map to 0x7C through 0x87.
        for (int i = 0; i < 12; ++i)
            t.push_back({SDLK_F13 + i, 0x7C + i});
        return t;
    }();
    return table;
}

} // namespace

// A linear search that returns the first pair whose SDL key matches.
int VirtualKeyFromSdl(SDL_Keycode key)
{
    for (const KeyPair& pair : Table())
        if (pair.sdl == key)
            return pair.key;
    return 0;
}

// Tests every SDL key mapped to the code, so 0x11 counts as held when either Ctrl's scancode is
// set. keyboardState is indexed by scancode.
bool IsVirtualKeyHeld(int key, const Uint8* keyboardState)
{
    for (const KeyPair& pair : Table())
        if (pair.key == key && keyboardState[SDL_GetScancodeFromKey(pair.sdl)])
            return true;
    return false;
}

// These four virtual-key codes equal their control characters: 8, 9, 13 and 27.
char32_t ControlCharacter(int key)
{
    switch (key)
    {
    case 0x08:
    case 0x09:
    case 0x0D:
    case 0x1B: return static_cast<char32_t>(key);
    default: return 0;
    }
}

} // namespace platform
