// Image files made in memory for the decoder tests.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <jpeglib.h>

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

// A BMP file: the file header; a picture header of `headerSize` bytes (12:
// the oldest OS/2 form with 16-bit sizes; otherwise the 40 bytes of fields
// and then the masks, cut or padded with zeros to that size, where masks
// that do not fit follow the header); the palette (0xRRGGBB entries, three
// bytes each after a 12-byte header, and as many colours used); `gap`
// bytes; the pixels.
struct BmpLayout
{
    BmpLayout(uint32_t headerSize, int width, int height, int bits, uint32_t compression = 0,
              std::vector<uint32_t> palette = {}, std::vector<uint32_t> masks = {}, uint32_t gap = 0)
        : headerSize(headerSize), width(width), height(height), bits(bits), compression(compression),
          palette(std::move(palette)), masks(std::move(masks)), gap(gap)
    {
    }
    uint32_t headerSize;
    int width;
    int height;
    int bits;
    uint32_t compression;
    std::vector<uint32_t> palette;
    std::vector<uint32_t> masks;
    uint32_t gap;
};

Bytes MakeBmp(const BmpLayout& layout, const Bytes& pixels);
Bytes MakePng(const std::vector<uint32_t>& pixels, int width, int height);
// `samples` (rows of width * components bytes, the top row first) in `given`'s colour space,
// compressed by libjpeg; `configure` changes its defaults for that space before it starts.
Bytes CompressJpeg(const std::vector<unsigned char>& samples, int width, int height, int components,
                   J_COLOR_SPACE given, const std::function<void(jpeg_compress_struct&)>& configure);
Bytes MakeJpeg(uint32_t color, int width, int height);
// A legal progressive grey JPEG of `scans` scans (1 to 704): each coefficient in turn, from the
// DC on, is sent in eleven scans, its top bits and then one bit more in each.
Bytes MakeProgressiveJpeg(int scans, int width, int height);
Bytes MakeTga(const std::vector<uint32_t>& pixels, int width, int height, bool runLength);
Bytes MakeDdsDxt(const char* fourCc, int width, int height, const Bytes& blocks);
Bytes MakeDds32(const std::vector<uint32_t>& pixels, int width, int height);

} // namespace fixtures
