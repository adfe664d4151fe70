// The one table between SDL's keys and the engine's virtual-key codes
// (internal to this folder).
#pragma once

#include <SDL2/SDL_keyboard.h>

namespace platform {

// The virtual-key code of an SDL key; 0 for keys the engine has no code for.
int VirtualKeyFromSdl(SDL_Keycode key);

// Whether a key with that code is down in SDL's keyboard state (either
// Shift for the Shift code, and so on).
bool IsVirtualKeyHeld(int key, const Uint8* keyboardState);

// Backspace, Tab, Enter and Escape type their control character; other keys 0.
char32_t ControlCharacter(int key);

} // namespace platform
