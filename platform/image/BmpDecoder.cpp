// BMP/DIB pixels: palette pictures of 1, 2, 4 and 8 bits, plain or
// run-length coded; 16, 24 and 32-bit pixels in the fixed layouts or the
// file's own bit masks; OS/2's 24-bit run-length coding.
#include "platform/image/Image.h"

#include "platform/image/BmpHeader.h"
#include "platform/image/DecoderSupport.h"

#include <algorithm>

namespace platform::image {
namespace {

// Pixels with an index past the file's palette, which may be shorter than
// its indices reach, get this colour; so do pixels a 24-bit run-length
// picture skips.
constexpr uint32_t kMissingPaletteColor = 0xFF000000;

// The palette as far as the file holds it: never more entries than fit
// between the header and the pixels.
std::vector<uint32_t> ReadPalette(const uint8_t* data, const BmpHeader& header)
{
    const size_t room = (header.pixelOffset - header.paletteOffset) / header.paletteEntryBytes;
    size_t count = header.colorsUsed != 0 ? header.colorsUsed : size_t(1) << header.bits;
    count = std::min({count, room, size_t(1) << header.bits});
    std::vector<uint32_t> palette(count);
    for (size_t i = 0; i < count; ++i)
    {
        const uint8_t* p = data + header.paletteOffset + i * header.paletteEntryBytes;
        palette[i] = 0xFF000000u | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
    }
    palette.resize(size_t(1) << header.bits, kMissingPaletteColor);
    return palette;
}

size_t Stride(const BmpHeader& header)
{
    return (static_cast<size_t>(header.width) * header.bits + 31) / 32 * 4;
}

// Row `fileRow` as stored (the first is the bottom one unless top-down).
uint32_t* RowPointer(Image& image, const BmpHeader& header, long long fileRow)
{
    const long long y = header.topDown ? fileRow : header.height - 1 - fileRow;
    return image.pixels.data() + static_cast<size_t>(y) * image.width;
}

void DecodeIndexed(const uint8_t* pixels, const BmpHeader& header, const std::vector<uint32_t>& palette, Image& image)
{
    const size_t stride = Stride(header);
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

void DecodeMasked(const uint8_t* pixels, const BmpHeader& header, Image& image)
{
    const size_t stride = Stride(header), bytesPerPixel = header.bits / 8;
    const uint32_t* masks = header.masks;
    bool anyAlpha = false;
    for (long long row = 0; row < header.height; ++row)
    {
        const uint8_t* in = pixels + static_cast<size_t>(row) * stride;
        uint32_t* out = RowPointer(image, header, row);
        for (long long x = 0; x < header.width; ++x, in += bytesPerPixel)
        {
            uint32_t v = 0;
            for (size_t b = 0; b < bytesPerPixel; ++b)
                v |= uint32_t(in[b]) << (8 * b);
            const uint32_t alpha = MaskChannel(v, masks[3], 0xFF);
            anyAlpha = anyAlpha || alpha != 0;
            out[x] = alpha << 24 | MaskChannel(v, masks[0], 0) << 16 | MaskChannel(v, masks[1], 0) << 8 |
                     MaskChannel(v, masks[2], 0);
        }
    }
    // Writers that do not use the alpha channel leave it zero: a picture
    // whose every pixel would be transparent is taken as opaque.
    if (!anyAlpha)
        for (uint32_t& p : image.pixels)
            p |= 0xFF000000u;
}

// Run-length pairs and escapes, of palette indices or of 24-bit colours.
// Pixels the data skip (end of line, delta, end of picture) keep palette
// entry 0.
bool DecodeRunLength(const uint8_t* in, size_t size, const BmpHeader& header, const std::vector<uint32_t>& palette,
                     Image& image, std::string& error)
{
    const BmpCoding coding = header.coding;
    std::fill(image.pixels.begin(), image.pixels.end(), palette.empty() ? kMissingPaletteColor : palette[0]);
    // The colour of the i-th pixel of the values at p.
    const auto colorAt = [&](const uint8_t* p, unsigned i) -> uint32_t {
        switch (coding)
        {
        case BmpCoding::RunLength4: return palette[i % 2 == 0 ? p[i / 2] >> 4 : p[i / 2] & 15];
        case BmpCoding::RunLength24: return 0xFF000000u | uint32_t(p[3 * i + 2]) << 16 | p[3 * i + 1] << 8 | p[3 * i];
        default: return palette[p[i]];
        }
    };
    const size_t valueBytes = coding == BmpCoding::RunLength24 ? 3 : 1;
    long long x = 0, row = 0;
    size_t at = 0;
    const auto put = [&](uint32_t color) {
        if (x < header.width && row < header.height)
            RowPointer(image, header, row)[x] = color;
        ++x;
    };
    const auto truncated = [&] {
        error = "BMP: truncated run-length data";
        return false;
    };
    while (row < header.height)
    {
        if (size - at < 2)
            return truncated();
        const unsigned count = in[at];
        if (count > 0) // a run: four-bit pixels alternate between the value's two halves
        {
            if (size - at < 1 + valueBytes)
                return truncated();
            const uint8_t* value = in + at + 1;
            at += 1 + valueBytes;
            for (unsigned i = 0; i < count; ++i)
                put(colorAt(value, coding == BmpCoding::RunLength4 ? i % 2 : 0));
            continue;
        }
        const unsigned escape = in[at + 1];
        at += 2;
        if (escape == 0) // end of line
        {
            x = 0;
            ++row;
        }
        else if (escape == 1) // end of picture
            break;
        else if (escape == 2) // delta
        {
            if (size - at < 2)
                return truncated();
            x += in[at];
            row += in[at + 1];
            at += 2;
        }
        else // a literal run of `escape` pixels, padded to an even byte count
        {
            const size_t bytes = coding == BmpCoding::RunLength4 ? (escape + 1) / 2 : escape * valueBytes;
            if (size - at < bytes)
                return truncated();
            for (unsigned i = 0; i < escape; ++i)
                put(colorAt(in + at, i));
            at = std::min(at + bytes + (bytes & 1), size);
        }
    }
    return true;
}

} // namespace

bool DecodeBmp(const uint8_t* data, size_t size, Image& image, std::string& error)
{
    BmpHeader header;
    if (!ReadBmpHeader(data, size, header, error))
        return false;
    image.fileFormat = FileFormat::Bmp;
    image.width = static_cast<int>(header.width);
    image.height = static_cast<int>(header.height);
    image.pixels.resize(static_cast<size_t>(header.width) * header.height);
    const uint8_t* pixels = data + header.pixelOffset;
    switch (header.coding)
    {
    case BmpCoding::Indexed:
        DecodeIndexed(pixels, header, ReadPalette(data, header), image);
        return true;
    case BmpCoding::Masked:
        DecodeMasked(pixels, header, image);
        return true;
    case BmpCoding::RunLength24:
        return DecodeRunLength(pixels, size - header.pixelOffset, header, {}, image, error);
    default:
        return DecodeRunLength(pixels, size - header.pixelOffset, header, ReadPalette(data, header), image, error);
    }
}

} // namespace platform::image
