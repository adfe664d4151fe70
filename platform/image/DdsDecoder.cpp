// DDS files: the top level of DXT1/3/5 (or BC1-3) surfaces and of
// uncompressed ones of 8 to 32 bits (colour masks, luminance, with or without
// alpha), with the plain or the extended header; DXT blocks decoded to BGRA.
#include "platform/image/Image.h"

#include "platform/image/DecoderSupport.h"

namespace platform::image {
namespace {

// The pixel data starts right after these bytes, unless the extended header follows them.
constexpr size_t kHeaderSize = 128; // "DDS " and the 124-byte header
// Bits of the pixel-format flags word read at offset 80: a four-character code is present, or
// colour masks are present.
constexpr uint32_t kFourCcFlag = 0x4;
constexpr uint32_t kRgbFlag = 0x40;

// Reads the four characters as a little-endian 32-bit value, the same way the file's code field is
// read, so the two compare directly.
uint32_t FourCc(const char* text) { return Read32(reinterpret_cast<const uint8_t*>(text)); }

// Widens 5- and 6-bit fields to 8 bits by copying their top bits into the low bits, so 31 gives
// 255 and 0 gives 0; red 16 gives 128 | 4 = 132.
uint32_t Expand565(uint16_t c)
{
    const uint32_t r = (c >> 11) & 31, g = (c >> 5) & 63, b = c & 31;
    return (r << 3 | r >> 2) << 16 | (g << 2 | g >> 4) << 8 | (b << 3 | b >> 2);
}

// Weighted average of the blue, green and red bytes (shifts 0, 8, 16); the alpha byte comes out 0,
// so callers OR in 0xFF000000. Mix(255, 0, 2, 1, 3) per channel is 510 / 3 = 170.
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
    // c0 > c1 selects the four-colour mode; DXT3 and DXT5 blocks always use it, whatever the
    // endpoint order.
    if (c0 > c1 || !allowThreeColor)
    {
        palette[2] = 0xFF000000u | Mix(palette[0], palette[1], 2, 1, 3);
        palette[3] = 0xFF000000u | Mix(palette[0], palette[1], 1, 2, 3);
    }
    else
    {
        palette[2] = 0xFF000000u | Mix(palette[0], palette[1], 1, 1, 2);
        // Transparent black: alpha 0 as well as colour 0.
        palette[3] = 0;
    }
    // Two index bits per texel, texel 0 in the lowest bits, texels in row order.
    const uint32_t indices = Read32(block + 4);
    for (int i = 0; i < 16; ++i)
        out[i] = palette[(indices >> (2 * i)) & 3];
}

// The block's first 8 bytes hold a 4-bit alpha per texel, the low nibble first; multiplying by 17
// maps 15 to 255.
void ApplyExplicitAlpha(const uint8_t* block, uint32_t out[16])
{
    for (int i = 0; i < 16; ++i)
    {
        const uint32_t a = (block[i / 2] >> (4 * (i & 1))) & 15;
        out[i] = (out[i] & 0xFFFFFF) | (a * 17) << 24;
    }
}

// Two endpoint alphas, then 48 bits of 3-bit indices into the eight-entry table built from them.
void ApplyInterpolatedAlpha(const uint8_t* block, uint32_t out[16])
{
    uint32_t alpha[8];
    alpha[0] = block[0];
    alpha[1] = block[1];
    // With alpha0 > alpha1, six values are interpolated between the endpoints; for 255 and 0,
    // entry 2 is 255 * 6 / 7 = 218. Otherwise four are, and the last two entries are fixed at 0
    // and 255.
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
    // The six index bytes are joined little-endian into one 48-bit value.
    for (int i = 0; i < 6; ++i)
        bits |= uint64_t(block[2 + i]) << (8 * i);
    for (int i = 0; i < 16; ++i)
        out[i] = (out[i] & 0xFFFFFF) | alpha[(bits >> (3 * i)) & 7] << 24;
}

// Blocks are stored row by row, one per 4x4 texels, with the count rounded up: width 5 is two
// blocks wide. DecodeCompressed has already checked that every block is present and sized
// image.pixels.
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
                // In DXT3 and DXT5 blocks the colour half is the second 8 bytes; the alpha half
                // comes first.
                DecodeColorBlock(block + 8, false, texels);
                if (format == PixelFormat::Dxt3)
                    ApplyExplicitAlpha(block, texels);
                else
                    ApplyInterpolatedAlpha(block, texels);
            }
            // Edge blocks hang past the picture; their texels outside it are dropped.
            for (int y = 0; y < 4 && by * 4 + y < image.height; ++y)
                for (int x = 0; x < 4 && bx * 4 + x < image.width; ++x)
                    image.pixels[static_cast<size_t>(by * 4 + y) * image.width + bx * 4 + x] = texels[y * 4 + x];
        }
}

// Masks of the uncompressed layouts; luminance files keep the grey level in
// the red mask.
struct Masks
{
    uint32_t red, green, blue, alpha;
    bool luminance;
};

constexpr uint32_t kAlphaPixelsFlag = 0x1;
constexpr uint32_t kLuminanceFlag = 0x20000;

// DXGI formats the extended header may name.
enum : uint32_t
{
    kDxgiRgba8 = 28, kDxgiRgba8Srgb = 29,
    kDxgiBc1 = 71, kDxgiBc1Srgb = 72, kDxgiBc2 = 74, kDxgiBc2Srgb = 75, kDxgiBc3 = 77, kDxgiBc3Srgb = 78,
    kDxgiBgra8 = 87, kDxgiBgrx8 = 88, kDxgiBgra8Srgb = 91, kDxgiBgrx8Srgb = 93,
};

// Some writers put the mask of a pixel narrower than 32 bits at the top of
// the 32-bit field (0xFF000000 for an 8-bit luminance): it is moved down to
// the pixel's own bits. A mask that then does not fit is refused.
bool FitMaskToPixel(uint32_t& mask, uint32_t bits, std::string& error)
{
    // True when a mask bit lies at or above the pixel's width; a 32-bit pixel never has one.
    const auto pastPixel = [&] { return bits < 32 && (mask >> bits) != 0; };
    // Only when the low 32 - bits bits are all clear is the mask shifted down: for 8 bits,
    // 0xFF000000 becomes 0xFF.
    if (pastPixel() && (mask & ((1u << (32 - bits)) - 1)) == 0)
        mask >>= 32 - bits;
    if (pastPixel() || !IsContiguousMask(mask))
    {
        error = "DDS: bad colour mask " + HexText(mask) + " for " + std::to_string(bits) + "-bit pixels";
        return false;
    }
    return true;
}

// Pixels are packed with no row padding, each read little-endian from bytesPerPixel bytes into one
// value that the masks then pick apart.
bool DecodeUncompressed(const uint8_t* pixels, size_t available, uint32_t bytesPerPixel, const Masks& masks,
                        Image& image, std::string& error)
{
    const size_t count = static_cast<size_t>(image.width) * image.height;
    // Dividing the bytes available, rather than multiplying the count, keeps the check from
    // overflowing.
    if (available / bytesPerPixel < count)
    {
        error = "DDS: truncated file";
        return false;
    }
    image.pixels.resize(count);
    for (size_t i = 0; i < count; ++i)
    {
        const uint8_t* p = pixels + i * bytesPerPixel;
        uint32_t v = 0;
        for (uint32_t b = 0; b < bytesPerPixel; ++b)
            v |= uint32_t(p[b]) << (8 * b);
        const uint32_t a = MaskChannel(v, masks.alpha, 0xFF);
        if (masks.luminance)
            image.pixels[i] = a << 24 | MaskChannel(v, masks.red, 0) * 0x010101u;
        else
            image.pixels[i] = a << 24 | MaskChannel(v, masks.red, 0) << 16 | MaskChannel(v, masks.green, 0) << 8 |
                              MaskChannel(v, masks.blue, 0);
    }
    return true;
}

bool DecodeCompressed(const uint8_t* pixels, size_t available, Image& image, std::string& error)
{
    const size_t blockBytes = image.pixelFormat == PixelFormat::Dxt1 ? 8 : 16;
    const size_t blocks = static_cast<size_t>((image.width + 3) / 4) * ((image.height + 3) / 4);
    // Checked before any pixel memory is taken; the division avoids overflowing blocks *
    // blockBytes.
    if (available / blockBytes < blocks)
    {
        error = "DDS: truncated file";
        return false;
    }
    // Starts every pixel at zero; DecodeBlocks then writes each one.
    image.pixels.assign(static_cast<size_t>(image.width) * image.height, 0);
    DecodeBlocks(pixels, image.pixelFormat, image);
    return true;
}

} // namespace

// Every check on the header and the data present comes before the pixels
// are reserved.
bool DecodeDds(const uint8_t* data, size_t size, Image& image, std::string& error)
{
    // The header's own size field must say 124.
    if (size < kHeaderSize || Read32(data + 4) != 124)
    {
        error = "DDS: truncated or bad header";
        return false;
    }
    // Height comes before width in the header; both are checked by CheckImageSize before they are
    // narrowed to int.
    const long long height = Read32(data + 12);
    const long long width = Read32(data + 16);
    if (!CheckImageSize("DDS", width, height, error))
        return false;
    const uint32_t flags = Read32(data + 80);
    const uint32_t fourCc = Read32(data + 84);
    image.width = static_cast<int>(width);
    image.height = static_cast<int>(height);
    image.fileFormat = FileFormat::Dds;
    const uint8_t* pixels = data + kHeaderSize;
    size_t available = size - kHeaderSize;

    if (flags & kFourCcFlag)
    {
        if (fourCc == FourCc("DX10"))
        {
            // The extended header: the DXGI format comes first.
            if (available < 20)
            {
                error = "DDS: truncated extended header";
                return false;
            }
            const uint32_t dxgi = Read32(pixels);
            pixels += 20;
            available -= 20;
            switch (dxgi)
            {
            // The sRGB variants are decoded exactly as the linear ones.
            case kDxgiBc1: case kDxgiBc1Srgb: image.pixelFormat = PixelFormat::Dxt1; break;
            case kDxgiBc2: case kDxgiBc2Srgb: image.pixelFormat = PixelFormat::Dxt3; break;
            case kDxgiBc3: case kDxgiBc3Srgb: image.pixelFormat = PixelFormat::Dxt5; break;
            case kDxgiRgba8: case kDxgiRgba8Srgb:
                // These bytes run R, G, B, A, so in the little-endian value red is the lowest
                // byte.
                return DecodeUncompressed(pixels, available, 4, {0xFF, 0xFF00, 0xFF0000, 0xFF000000, false}, image, error);
            case kDxgiBgra8: case kDxgiBgra8Srgb:
                return DecodeUncompressed(pixels, available, 4, {0xFF0000, 0xFF00, 0xFF, 0xFF000000, false}, image, error);
            case kDxgiBgrx8: case kDxgiBgrx8Srgb:
                // No alpha mask: the fourth byte is ignored.
                return DecodeUncompressed(pixels, available, 4, {0xFF0000, 0xFF00, 0xFF, 0, false}, image, error);
            default:
                error = "DDS: unsupported DXGI format " + std::to_string(dxgi);
                return false;
            }
        }
        else if (fourCc == FourCc("DXT1"))
            image.pixelFormat = PixelFormat::Dxt1;
        else if (fourCc == FourCc("DXT3"))
            image.pixelFormat = PixelFormat::Dxt3;
        else if (fourCc == FourCc("DXT5"))
            image.pixelFormat = PixelFormat::Dxt5;
        else
        {
            // The reason shows the file's four code bytes as text.
            error = "DDS: unsupported compression " + std::string(reinterpret_cast<const char*>(data + 84), 4);
            return false;
        }
        return DecodeCompressed(pixels, available, image, error);
    }
    // The bit count sits at offset 88, followed by the red, green, blue and alpha masks at 92 to
    // 104.
    const uint32_t bits = Read32(data + 88);
    const bool luminance = flags & kLuminanceFlag;
    // Only whole bytes from 8 to 32 bits, flagged as RGB or luminance, go on.
    if (!((flags & kRgbFlag) || luminance) || bits == 0 || bits > 32 || bits % 8 != 0)
    {
        error = "DDS: unsupported pixel format (only DXT1/3/5, BC1-3 and 8 to 32-bit RGB or luminance)";
        return false;
    }
    // A luminance file uses only the red mask, and the alpha mask is read only when the alpha flag
    // is set; every other mask is 0.
    Masks masks{Read32(data + 92), luminance ? 0 : Read32(data + 96), luminance ? 0 : Read32(data + 100),
                (flags & kAlphaPixelsFlag) ? Read32(data + 104) : 0, luminance};
    // Every mask is moved down to fit the pixel width; the first one that still does not fit ends
    // decoding with its error.
    for (uint32_t* mask : {&masks.red, &masks.green, &masks.blue, &masks.alpha})
        if (!FitMaskToPixel(*mask, bits, error))
            return false;
    return DecodeUncompressed(pixels, available, bits / 8, masks, image, error);
}

} // namespace platform::image
