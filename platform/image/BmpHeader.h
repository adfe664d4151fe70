// The headers of a BMP file read into one form (internal to this folder).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace platform::image {

// How the pixels are stored, whichever header named it.
enum class BmpCoding { Indexed, Masked, RunLength8, RunLength4, RunLength24 };

struct BmpHeader
{
    long long width = 0;
    long long height = 0; // positive; topDown says the row order
    bool topDown = false;
    uint32_t bits = 0;
    BmpCoding coding = BmpCoding::Indexed;
    // Where the palette starts, its entries' size (3 bytes after the oldest
    // header, 4 after the others) and how many the header says it holds (0: all).
    size_t paletteOffset = 0;
    size_t paletteEntryBytes = 4;
    uint32_t colorsUsed = 0;
    size_t pixelOffset = 0;
    // Masked pixels: red, green, blue and alpha (0 when the file has none).
    uint32_t masks[4] = {};
};

// Reads the file header and the picture header, whichever of the Windows
// (40 to 124 bytes) and OS/2 (12, 16 to 64 bytes) forms it is, and checks
// every field the pixels depend on: the size, the coding, the masks, and that
// the file holds the pixels the header promises. On failure puts a one-line
// reason beginning "BMP: " into error.
bool ReadBmpHeader(const uint8_t* data, size_t size, BmpHeader& header, std::string& error);

} // namespace platform::image
