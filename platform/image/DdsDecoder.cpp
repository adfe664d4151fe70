// DDS files: the top level of DXT1/3/5 and uncompressed 32-bit surfaces,
// DXT blocks decoded to BGRA.
#include "platform/image/Image.h"

#include "platform/image/DecoderSupport.h"

namespace platform::image {
namespace {

constexpr size_t kHeaderSize = 128; // "DDS " and the 124-byte header
constexpr uint32_t kFourCcFlag = 0x4;
constexpr uint32_t kRgbFlag = 0x40;

uint32_t Read32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24; }

uint32_t FourCc(const char* text) { return Read32(reinterpret_cast<const uint8_t*>(text)); }

uint32_t Expand565(uint16_t c)
{
    const uint32_t r = (c >> 11) & 31, g = (c >> 5) & 63, b = c & 31;
    return (r << 3 | r >> 2) << 16 | (g << 2 | g >> 4) << 8 | (b << 3 | b >> 2);
}

uint32_t Mix(uint32_t a, uint32_t b, int wa, int wb, int total)
{
    uint32_t result = 0;
    for (int shift = 0; shift <= 16; shift += 8)
    {
        const uint32_t ca = (a >> shift) & 0xFF, cb = (b >> shift) & 0xFF;
        result |= ((ca * wa + cb * wb) / total) << shift;
    }
    return result;
}

// Colours of a block without alpha (0xRRGGBB); DXT1 alone may use the
// three-colour mode whose fourth entry is transparent.
void DecodeColorBlock(const uint8_t* block, bool allowThreeColor, uint32_t out[16])
{
    const uint16_t c0 = block[0] | block[1] << 8, c1 = block[2] | block[3] << 8;
    uint32_t palette[4];
    palette[0] = 0xFF000000u | Expand565(c0);
    palette[1] = 0xFF000000u | Expand565(c1);
    if (c0 > c1 || !allowThreeColor)
    {
        palette[2] = 0xFF000000u | Mix(palette[0], palette[1], 2, 1, 3);
        palette[3] = 0xFF000000u | Mix(palette[0], palette[1], 1, 2, 3);
    }
    else
    {
        palette[2] = 0xFF000000u | Mix(palette[0], palette[1], 1, 1, 2);
        palette[3] = 0;
    }
    const uint32_t indices = Read32(block + 4);
    for (int i = 0; i < 16; ++i)
        out[i] = palette[(indices >> (2 * i)) & 3];
}

void ApplyExplicitAlpha(const uint8_t* block, uint32_t out[16])
{
    for (int i = 0; i < 16; ++i)
    {
        const uint32_t a = (block[i / 2] >> (4 * (i & 1))) & 15;
        out[i] = (out[i] & 0xFFFFFF) | (a * 17) << 24;
    }
}

void ApplyInterpolatedAlpha(const uint8_t* block, uint32_t out[16])
{
    uint32_t alpha[8];
    alpha[0] = block[0];
    alpha[1] = block[1];
    if (alpha[0] > alpha[1])
        for (int i = 1; i < 7; ++i)
            alpha[i + 1] = (alpha[0] * (7 - i) + alpha[1] * i) / 7;
    else
    {
        for (int i = 1; i < 5; ++i)
            alpha[i + 1] = (alpha[0] * (5 - i) + alpha[1] * i) / 5;
        alpha[6] = 0;
        alpha[7] = 255;
    }
    uint64_t bits = 0;
    for (int i = 0; i < 6; ++i)
        bits |= uint64_t(block[2 + i]) << (8 * i);
    for (int i = 0; i < 16; ++i)
        out[i] = (out[i] & 0xFFFFFF) | alpha[(bits >> (3 * i)) & 7] << 24;
}

void DecodeBlocks(const uint8_t* data, PixelFormat format, Image& image)
{
    const int blockBytes = format == PixelFormat::Dxt1 ? 8 : 16;
    const int blocksWide = (image.width + 3) / 4, blocksHigh = (image.height + 3) / 4;
    uint32_t texels[16];
    for (int by = 0; by < blocksHigh; ++by)
        for (int bx = 0; bx < blocksWide; ++bx)
        {
            const uint8_t* block = data + (static_cast<size_t>(by) * blocksWide + bx) * blockBytes;
            if (format == PixelFormat::Dxt1)
                DecodeColorBlock(block, true, texels);
            else
            {
                DecodeColorBlock(block + 8, false, texels);
                if (format == PixelFormat::Dxt3)
                    ApplyExplicitAlpha(block, texels);
                else
                    ApplyInterpolatedAlpha(block, texels);
            }
            for (int y = 0; y < 4 && by * 4 + y < image.height; ++y)
                for (int x = 0; x < 4 && bx * 4 + x < image.width; ++x)
                    image.pixels[static_cast<size_t>(by * 4 + y) * image.width + bx * 4 + x] = texels[y * 4 + x];
        }
}

// One 8-bit channel picked out by its mask; a zero mask reads as full.
uint32_t Channel(uint32_t value, uint32_t mask)
{
    if (mask == 0)
        return 0xFF;
    int shift = 0;
    while (((mask >> shift) & 1) == 0)
        ++shift;
    return (value & mask) >> shift & 0xFF;
}

} // namespace

bool DecodeDds(const uint8_t* data, size_t size, Image& image, std::string& error)
{
    if (size < kHeaderSize || Read32(data + 4) != 124)
    {
        error = "DDS: truncated or bad header";
        return false;
    }
    const long long height = Read32(data + 12);
    const long long width = Read32(data + 16);
    if (!CheckImageSize("DDS", width, height, error))
        return false;
    const uint32_t flags = Read32(data + 80);
    const uint32_t fourCc = Read32(data + 84);
    image.width = static_cast<int>(width);
    image.height = static_cast<int>(height);
    image.fileFormat = FileFormat::Dds;
    image.pixels.assign(static_cast<size_t>(width) * height, 0);
    const uint8_t* pixels = data + kHeaderSize;
    const size_t available = size - kHeaderSize;

    if (flags & kFourCcFlag)
    {
        if (fourCc == FourCc("DXT1"))
            image.pixelFormat = PixelFormat::Dxt1;
        else if (fourCc == FourCc("DXT3"))
            image.pixelFormat = PixelFormat::Dxt3;
        else if (fourCc == FourCc("DXT5"))
            image.pixelFormat = PixelFormat::Dxt5;
        else
        {
            error = "DDS: unsupported compression " + std::string(reinterpret_cast<const char*>(data + 84), 4);
            return false;
        }
        const size_t blockBytes = image.pixelFormat == PixelFormat::Dxt1 ? 8 : 16;
        if (available < static_cast<size_t>((width + 3) / 4) * ((height + 3) / 4) * blockBytes)
        {
            error = "DDS: truncated file";
            return false;
        }
        DecodeBlocks(pixels, image.pixelFormat, image);
        return true;
    }
    if (!(flags & kRgbFlag) || Read32(data + 88) != 32)
    {
        error = "DDS: unsupported pixel format (only DXT1/3/5 and 32-bit RGB)";
        return false;
    }
    if (available < image.pixels.size() * 4)
    {
        error = "DDS: truncated file";
        return false;
    }
    const uint32_t red = Read32(data + 92), green = Read32(data + 96), blue = Read32(data + 100);
    const uint32_t alpha = (flags & 0x1) ? Read32(data + 104) : 0;
    for (size_t i = 0; i < image.pixels.size(); ++i)
    {
        const uint32_t v = Read32(pixels + i * 4);
        image.pixels[i] = Channel(v, alpha) << 24 | Channel(v, red) << 16 | Channel(v, green) << 8 | Channel(v, blue);
    }
    return true;
}

} // namespace platform::image
