// Image files made in memory for the decoder tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace fixtures {

using Bytes = std::vector<uint8_t>;

// Little-endian fields, as the picture formats store them.
void Put16(Bytes& out, uint32_t v);
void Put32(Bytes& out, uint32_t v);

// A 3 x 2 picture with distinct, partly translucent pixels (0xAARRGGBB).
inline std::vector<uint32_t> SamplePixels()
{
    return {0xFFFF0000, 0x8000FF00, 0x000000FF, 0xFF123456, 0xFFFFFFFF, 0x40808080};
}

Bytes MakePng(const std::vector<uint32_t>& pixels, int width, int height);
Bytes MakeJpeg(uint32_t color, int width, int height);
Bytes MakeTga(const std::vector<uint32_t>& pixels, int width, int height, bool runLength);
Bytes MakeDdsDxt(const char* fourCc, int width, int height, const Bytes& blocks);
Bytes MakeDds32(const std::vector<uint32_t>& pixels, int width, int height);

} // namespace fixtures
