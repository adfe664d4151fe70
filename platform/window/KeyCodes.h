// Keys as the engine knows them: Windows virtual-key codes 0..255, the mouse
// buttons counting as keys 1, 2 and 4.
#pragma once

namespace platform {

constexpr int kKeyLeftButton = 0x01;
constexpr int kKeyRightButton = 0x02;
constexpr int kKeyMiddleButton = 0x04;

constexpr bool IsKeyCode(int key) { return key >= 0 && key <= 255; }

// The key's name ("Left Arrow", "F1", "A"); "?" for codes without a name,
// codes outside 0..255 included.
const char* KeyName(int key);

} // namespace platform
