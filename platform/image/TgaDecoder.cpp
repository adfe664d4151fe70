// TGA files: true-colour, grey and colour-mapped pictures, plain or
// run-length coded, in every origin corner.
#include "platform/image/Image.h"

#include "platform/image/DecoderSupport.h"

#include <algorithm>

namespace platform::image {
namespace {

// Colour-map indices past the map get this colour.
constexpr uint32_t kMissingMapColor = 0xFF000000;

// One stored pixel of `bytes` bytes to 0xAARRGGBB. A 16-bit pixel's top bit
// is alpha when the header declares an alpha bit; otherwise it is opaque.
uint32_t ToArgb(const uint8_t* p, unsigned bits, bool grey, unsigned alphaBits)
{
    // A grey pixel copies its byte into red, green and blue by multiplying by 0x010101 (0x80
    // becomes 0x808080); at 16 bits the second byte is alpha.
    if (grey)
        return bits == 16 ? uint32_t(p[1]) << 24 | p[0] * 0x010101u : 0xFF000000u | p[0] * 0x010101u;
    switch (bits)
    {
    case 15:
    case 16:
    {
        // Five bits each of red, green and blue, scaled to 8 by repeating their top bits: 31
        // becomes 255, 16 becomes 132.
        const uint32_t v = Read16(p);
        const uint32_t r = v >> 10 & 31, g = v >> 5 & 31, b = v & 31;
        const uint32_t a = bits == 16 && alphaBits > 0 ? (v & 0x8000 ? 0xFF : 0) : 0xFF;
        return a << 24 | (r << 3 | r >> 2) << 16 | (g << 3 | g >> 2) << 8 | (b << 3 | b >> 2);
    }
    // Stored order is blue, green, red, then alpha at 32 bits.
    case 24:
        return 0xFF000000u | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
    default:
        return uint32_t(p[3]) << 24 | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
    }
}

} // namespace

bool DecodeTga(const uint8_t* data, size_t size, Image& image, std::string& error)
{
    if (size < 18)
    {
        error = "TGA: truncated header";
        return false;
    }
    const unsigned idLength = data[0], colorMapType = data[1], imageType = data[2];
    const unsigned mapFirst = Read16(data + 3), mapLength = Read16(data + 5), mapBits = data[7];
    const long long width = Read16(data + 12), height = Read16(data + 14);
    const unsigned bits = data[16], descriptor = data[17];
    if (!CheckImageSize("TGA", width, height, error))
        return false;
    const unsigned baseType = imageType & 7;
    const bool mapped = baseType == 1, grey = baseType == 3;
    const bool valid = (baseType == 1 && colorMapType == 1 && (bits == 8 || bits == 16) &&
                        (mapBits == 15 || mapBits == 16 || mapBits == 24 || mapBits == 32)) ||
                       (baseType == 2 && (bits == 15 || bits == 16 || bits == 24 || bits == 32)) ||
                       (baseType == 3 && (bits == 8 || bits == 16));
    // Types 9 to 11 are the run-length forms of 1 to 3; the second test refuses a type with any
    // other bit set, so 10 passes as run-length true colour and 17 is refused.
    if (!valid || (imageType & ~8u) != baseType)
    {
        error = "TGA: unsupported type " + std::to_string(imageType) + " with " + std::to_string(bits) + " bits";
        return false;
    }
    const size_t pixelBytes = (bits + 7) / 8;
    const size_t mapEntryBytes = (mapBits + 7) / 8;
    // Pixel data starts after the header, the identification field and, when a map is declared,
    // its entries; the check below therefore also keeps the map read inside the data.
    size_t offset = 18 + idLength + (colorMapType == 1 ? mapLength * mapEntryBytes : 0);
    if (offset > size)
    {
        error = "TGA: truncated file";
        return false;
    }
    // The low four bits of the descriptor count alpha bits; any nonzero count lets a 16-bit
    // pixel's top bit be alpha, map entries included.
    const unsigned alphaBits = descriptor & 15;
    std::vector<uint32_t> map;
    if (mapped)
    {
        map.resize(mapLength);
        const uint8_t* entries = data + 18 + idLength;
        for (unsigned i = 0; i < mapLength; ++i)
            map[i] = ToArgb(entries + i * mapEntryBytes, mapBits, false, alphaBits);
    }
    const auto pixel = [&](const uint8_t* p) {
        if (!mapped)
            return ToArgb(p, bits, grey, alphaBits);
        const unsigned index = bits == 8 ? p[0] : Read16(p);
        // Indices count from mapFirst: with mapFirst 16, index 20 takes entry 4 and index 5 takes
        // kMissingMapColor; the first test keeps the unsigned subtraction from wrapping.
        return index >= mapFirst && index - mapFirst < map.size() ? map[index - mapFirst] : kMissingMapColor;
    };

    const size_t count = static_cast<size_t>(width) * height;
    // Every pixel takes at least one byte of a plain file, or one packet
    // byte per 128 pixels of a run-length one: check before reserving them.
    if (!CheckPixelsFitData("TGA", width, height, size - offset, imageType & 8 ? 128 : 1, error))
        return false;
    // Pixels in stored order first, then put in place.
    std::vector<uint32_t> stored(count);
    if (!(imageType & 8))
    {
        // All count pixels must be present before any is read.
        if (count * pixelBytes > size - offset)
        {
            error = "TGA: truncated file";
            return false;
        }
        for (size_t i = 0; i < count; ++i)
            stored[i] = pixel(data + offset + i * pixelBytes);
    }
    else
    {
        for (size_t i = 0; i < count;)
        {
            if (offset >= size)
            {
                error = "TGA: truncated file";
                return false;
            }
            const uint8_t packet = data[offset++];
            // A last packet claiming more pixels than remain is cut to the remainder, so it never
            // writes past the picture; its raw bytes are counted for that shortened run.
            const size_t run = std::min<size_t>((packet & 0x7F) + 1u, count - i);
            const size_t needed = (packet & 0x80) ? pixelBytes : run * pixelBytes;
            if (needed > size - offset)
            {
                error = "TGA: truncated file";
                return false;
            }
            for (size_t k = 0; k < run; ++k)
                stored[i + k] = pixel(data + offset + ((packet & 0x80) ? 0 : k * pixelBytes));
            offset += needed;
            i += run;
        }
    }
    // Rows are taken as stored bottom-up and left to right unless descriptor bit 5 or 4 says
    // otherwise; with height 3 and bottom-up rows, output row 0 is stored row 2.
    const bool rightToLeft = descriptor & 0x10, topDown = descriptor & 0x20;
    image.width = static_cast<int>(width);
    image.height = static_cast<int>(height);
    image.fileFormat = FileFormat::Tga;
    image.pixels.resize(count);
    for (long long y = 0; y < height; ++y)
    {
        const uint32_t* in = stored.data() + static_cast<size_t>(topDown ? y : height - 1 - y) * width;
        uint32_t* out = image.pixels.data() + static_cast<size_t>(y) * width;
        for (long long x = 0; x < width; ++x)
            out[x] = in[rightToLeft ? width - 1 - x : x];
    }
    return true;
}

} // namespace platform::image
