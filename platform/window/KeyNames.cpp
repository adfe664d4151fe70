// The names of the key codes.
#include "platform/window/KeyCodes.h"

#include <array>

namespace platform {
namespace {

// Names indexed by key code. Every one of the 256 entries is set, so no lookup in range returns
// null.
struct Names
{
    std::array<const char*, 256> name;

    Names()
    {
        // Codes with no name keep "?".
        name.fill("?");
        static const char* const digits[] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
        static const char* const letters[] = {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M",
                                              "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z"};
        static const char* const numPad[] = {"NumPad 0", "NumPad 1", "NumPad 2", "NumPad 3", "NumPad 4",
                                             "NumPad 5", "NumPad 6", "NumPad 7", "NumPad 8", "NumPad 9"};
        static const char* const functions[] = {"F1", "F2", "F3", "F4", "F5", "F6",
                                                "F7", "F8", "F9", "F10", "F11", "F12"};
        // Digits go at 0x30, keypad digits at 0x60, letters at 0x41 and F1 to F12 at 0x70 through
        // 0x7B. F13 and above keep "?".
        for (int i = 0; i < 10; ++i)
        {
            name[0x30 + i] = digits[i];
            name[0x60 + i] = numPad[i];
        }
        for (int i = 0; i < 26; ++i)
            name[0x41 + i] = letters[i];
        for (int i = 0; i < 12; ++i)
            name[0x70 + i] = functions[i];
        // The mouse buttons get their names here at codes 1, 2 and 4, next to the keyboard's named
        // keys.
        const struct
        {
            int key;
            const char* text;
        } named[] = {
            {0x01, "Left Mouse Button"}, {0x02, "Right Mouse Button"}, {0x04, "Middle Mouse Button"},
            {0x08, "Backspace"}, {0x09, "Tab"}, {0x0D, "Enter"}, {0x10, "Shift"}, {0x11, "Ctrl"}, {0x12, "Alt"},
            {0x13, "Pause"}, {0x14, "Caps Lock"}, {0x1B, "Escape"}, {0x20, "Space"}, {0x21, "Page Up"},
            {0x22, "Page Down"}, {0x23, "End"}, {0x24, "Home"}, {0x25, "Left Arrow"}, {0x26, "Up Arrow"},
            {0x27, "Right Arrow"}, {0x28, "Down Arrow"}, {0x2D, "Insert"}, {0x2E, "Delete"},
            {0x5B, "Left Win"}, {0x5C, "Right Win"}, {0x5D, "Application"}, {0x6A, "Multiply"}, {0x6B, "Add"},
            {0x6D, "Subtract"}, {0x6E, "Decimal"}, {0x6F, "Divide"}, {0x90, "Num Lock"}, {0x91, "Scroll Lock"},
            {0xBA, "Semicolon"}, {0xBB, "Equals"}, {0xBC, "Comma"}, {0xBD, "Minus"}, {0xBE, "Period"},
            {0xBF, "Slash"}, {0xC0, "Grave"}, {0xDB, "Left bracket"}, {0xDC, "Backslash"},
            {0xDD, "Right bracket"}, {0xDE, "Apostrophe"},
        };
        // Applied after the loops, so an entry here would replace a name those loops set.
        for (const auto& n : named)
            name[n.key] = n.text;
    }
};

} // namespace

const char* KeyName(int key)
{
    // Built once, on the first call to KeyName.
    static const Names names;
    // Any code has a name, so a caller passing a stray value never reads
    // outside the table.
    return IsKeyCode(key) ? names.name[key] : "?";
}

} // namespace platform
