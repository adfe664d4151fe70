// The built-in "SystemFont": its glyph page and the description of its glyphs,
// made at build time and stored in the program.
#pragma once

#include <cstddef>

// The glyph page: a 512 x 512 RGBA PNG image in memory, for Texture_Load.
struct SSystemFontImage
{
    const unsigned char* data;
    std::size_t size;
};
SSystemFontImage GetSystemFontImage();

// The "[ORBFONT]" description of the page: codes 32 to 255, 32 pixels high,
// pre and post -1.
const char* GetSystemFontDescription();
