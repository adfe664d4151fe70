// What a window's OpenGL context draws, as the X server shows it.
#pragma once

#include "platform/window/SdlWindow.h"

// Clears the window (320 × 240) red through its context, presents it, and reads the pixel in its
// middle back from the X server: 0xRRGGBB, or ~0 where it cannot be read.
unsigned long DrawRedAndReadBack(platform::SdlWindow& window, platform::GlContext& context);
