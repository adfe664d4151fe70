// BMP/DIB files: palette pictures (1, 4 and 8 bits, plain or run-length
// coded) decoded here; 16, 24 and 32-bit ones through stb_image, after our
// own check that the file holds all the pixels its header promises
// (stb_image fills a short file with zeros instead of failing).
#include "platform/image/Image.h"

#include "platform/image/DecoderSupport.h"

#include <algorithm>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_BMP
#define STBI_NO_STDIO
#include <stb/stb_image.h>

namespace platform::image {
namespace {

constexpr uint32_t kRgb = 0, kRle8 = 1, kRle4 = 2, kBitFields = 3, kAlphaBitFields = 6;

// A run-length pair covers at most 255 pixels with two bytes; twice that
// leaves room for the escapes that skip ahead.
constexpr unsigned long long kRlePixelsPerByte = 256;

// Pixels with an index past the file's palette, which may be shorter than
// its indices reach, get this colour.
constexpr uint32_t kMissingPaletteColor = 0xFF000000;

uint32_t Read16(const uint8_t* p) { return p[0] | p[1] << 8; }
uint32_t Read32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24; }

struct BmpHeader
{
    uint32_t pixelOffset = 0;
    uint32_t headerSize = 0;
    long long width = 0;
    long long height = 0; // positive; topDown says the row order
    bool topDown = false;
    uint32_t bits = 0;
    uint32_t compression = kRgb;
    uint32_t colorsUsed = 0;
};

bool ReadHeader(const uint8_t* data, size_t size, BmpHeader& header, std::string& error)
{
    if (size < 26)
    {
        error = "BMP: truncated header";
        return false;
    }
    header.pixelOffset = Read32(data + 10);
    header.headerSize = Read32(data + 14);
    if (header.headerSize == 12)
    {
        header.width = Read16(data + 18);
        header.height = Read16(data + 20);
        header.bits = Read16(data + 24);
    }
    else
    {
        if (header.headerSize < 40 || size < 14 + 40)
        {
            error = "BMP: truncated or unknown header";
            return false;
        }
        header.width = static_cast<int32_t>(Read32(data + 18));
        header.height = static_cast<int32_t>(Read32(data + 22));
        header.bits = Read16(data + 28);
        header.compression = Read32(data + 30);
        header.colorsUsed = Read32(data + 46);
    }
    if (header.height < 0)
    {
        header.height = -header.height;
        header.topDown = true;
    }
    if (!CheckImageSize("BMP", header.width, header.height, error))
        return false;
    const uint32_t c = header.compression;
    const bool known = (c == kRgb && (header.bits == 1 || header.bits == 4 || header.bits == 8 || header.bits == 16 ||
                                      header.bits == 24 || header.bits == 32)) ||
                       (c == kRle8 && header.bits == 8) || (c == kRle4 && header.bits == 4) ||
                       ((c == kBitFields || c == kAlphaBitFields) && (header.bits == 16 || header.bits == 32));
    if (!known)
    {
        error = "BMP: unsupported compression " + std::to_string(c) + " with " + std::to_string(header.bits) + " bits";
        return false;
    }
    if (header.pixelOffset >= size)
    {
        error = "BMP: truncated file";
        return false;
    }
    const size_t pixelBytes = size - header.pixelOffset;
    if (c == kRle8 || c == kRle4)
        return CheckPixelsFitData("BMP", header.width, header.height, pixelBytes, kRlePixelsPerByte, error);
    const unsigned long long stride = (static_cast<unsigned long long>(header.width) * header.bits + 31) / 32 * 4;
    if (stride * header.height > pixelBytes)
    {
        error = "BMP: truncated file";
        return false;
    }
    return true;
}

// The palette as far as the file holds it: never more entries than fit
// between the header and the pixels.
std::vector<uint32_t> ReadPalette(const uint8_t* data, const BmpHeader& header)
{
    const size_t entryBytes = header.headerSize == 12 ? 3 : 4;
    const size_t start = 14 + static_cast<size_t>(header.headerSize);
    const size_t room = header.pixelOffset > start ? (header.pixelOffset - start) / entryBytes : 0;
    size_t count = header.colorsUsed != 0 ? header.colorsUsed : size_t(1) << header.bits;
    count = std::min({count, room, size_t(1) << header.bits});
    std::vector<uint32_t> palette(count);
    for (size_t i = 0; i < count; ++i)
    {
        const uint8_t* p = data + start + i * entryBytes;
        palette[i] = 0xFF000000u | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
    }
    palette.resize(size_t(1) << header.bits, kMissingPaletteColor);
    return palette;
}

// Row `fileRow` as stored (the first is the bottom one unless top-down).
uint32_t* RowPointer(Image& image, const BmpHeader& header, long long fileRow)
{
    const long long y = header.topDown ? fileRow : header.height - 1 - fileRow;
    return image.pixels.data() + static_cast<size_t>(y) * image.width;
}

void DecodePlain(const uint8_t* pixels, const BmpHeader& header, const std::vector<uint32_t>& palette, Image& image)
{
    const size_t stride = (static_cast<size_t>(header.width) * header.bits + 31) / 32 * 4;
    const unsigned perByte = 8 / header.bits, mask = (1u << header.bits) - 1;
    for (long long row = 0; row < header.height; ++row)
    {
        const uint8_t* in = pixels + static_cast<size_t>(row) * stride;
        uint32_t* out = RowPointer(image, header, row);
        for (long long x = 0; x < header.width; ++x)
        {
            const unsigned shift = 8 - header.bits * (x % perByte + 1);
            out[x] = palette[(in[x / perByte] >> shift) & mask];
        }
    }
}

// Run-length pairs and escapes. Pixels the data skip (end of line, delta,
// end of picture) keep palette entry 0.
bool DecodeRunLength(const uint8_t* in, size_t size, const BmpHeader& header, const std::vector<uint32_t>& palette,
                     Image& image, std::string& error)
{
    std::fill(image.pixels.begin(), image.pixels.end(), palette[0]);
    const bool four = header.compression == kRle4;
    long long x = 0, row = 0;
    size_t at = 0;
    auto put = [&](unsigned index) {
        if (x < header.width && row < header.height)
            RowPointer(image, header, row)[x] = palette[index];
        ++x;
    };
    while (row < header.height)
    {
        if (size - at < 2)
        {
            error = "BMP: truncated run-length data";
            return false;
        }
        const unsigned count = in[at], value = in[at + 1];
        at += 2;
        if (count > 0)
        {
            for (unsigned i = 0; i < count; ++i)
                put(four ? (i % 2 == 0 ? value >> 4 : value & 15) : value);
            continue;
        }
        if (value == 0) // end of line
        {
            x = 0;
            ++row;
        }
        else if (value == 1) // end of picture
            break;
        else if (value == 2) // delta
        {
            if (size - at < 2)
            {
                error = "BMP: truncated run-length data";
                return false;
            }
            x += in[at];
            row += in[at + 1];
            at += 2;
        }
        else // a literal run of `value` pixels, padded to an even byte count
        {
            const size_t bytes = four ? (value + 1) / 2 : value;
            if (size - at < bytes)
            {
                error = "BMP: truncated run-length data";
                return false;
            }
            for (unsigned i = 0; i < value; ++i)
                put(four ? (i % 2 == 0 ? in[at + i / 2] >> 4 : in[at + i / 2] & 15) : in[at + i]);
            at += bytes + (bytes & 1);
            at = std::min(at, size);
        }
    }
    return true;
}

bool DecodeWithStb(const uint8_t* data, size_t size, Image& image, std::string& error)
{
    int width = 0;
    int height = 0;
    int channels = 0;
    stbi_uc* rgba = stbi_load_from_memory(data, static_cast<int>(size), &width, &height, &channels, 4);
    if (rgba == nullptr)
    {
        error = std::string("BMP: ") + stbi_failure_reason();
        return false;
    }
    image.width = width;
    image.height = height;
    image.pixels.resize(static_cast<size_t>(width) * height);
    for (size_t i = 0; i < image.pixels.size(); ++i)
    {
        const stbi_uc* p = rgba + i * 4;
        image.pixels[i] = uint32_t(p[3]) << 24 | uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
    }
    stbi_image_free(rgba);
    return true;
}

} // namespace

bool DecodeBmp(const uint8_t* data, size_t size, Image& image, std::string& error)
{
    BmpHeader header;
    if (!ReadHeader(data, size, header, error))
        return false;
    image.fileFormat = FileFormat::Bmp;
    if (header.bits > 8)
        return DecodeWithStb(data, size, image, error);
    image.width = static_cast<int>(header.width);
    image.height = static_cast<int>(header.height);
    image.pixels.resize(static_cast<size_t>(header.width) * header.height);
    const std::vector<uint32_t> palette = ReadPalette(data, header);
    const uint8_t* pixels = data + header.pixelOffset;
    if (header.compression == kRgb)
    {
        DecodePlain(pixels, header, palette, image);
        return true;
    }
    return DecodeRunLength(pixels, size - header.pixelOffset, header, palette, image, error);
}

} // namespace platform::image
