// Pictures as other programs write them (16-bit and interlaced PNG, CMYK and
// YCCK JPEG, run-length and short-palette BMP, 16-bit TGA, the DDS layouts),
// and damaged headers that must be refused before any pixels are reserved.
#include "platform/image/Image.h"
#include "platform/image/tests/DecodeExpectations.h"
#include "platform/image/tests/ImageFixtures.h"

#include "platform/files/Files.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include <jpeglib.h>
#include <zlib.h>

using namespace platform::image;
using fixtures::Bytes;
using fixtures::DecodeError;
using fixtures::MustDecode;
using fixtures::Put16;
using fixtures::Put32;

namespace {

// The source picture of the committed files (see files/README.md).
constexpr int kWidth = 9, kHeight = 7;

uint32_t SourcePixel(int x, int y, bool withAlpha)
{
    const uint32_t alpha = withAlpha ? 255 - 12 * x - 9 * y : 255;
    return alpha << 24 | uint32_t(x * 28 % 256) << 16 | uint32_t(y * 40 % 256) << 8 | uint32_t((x * y * 9 + 30) % 256);
}

int ChannelDistance(uint32_t a, uint32_t b)
{
    int worst = 0;
    for (int shift = 0; shift < 32; shift += 8)
        worst = std::max(worst, std::abs(int(a >> shift & 0xFF) - int(b >> shift & 0xFF)));
    return worst;
}

// A BMP with a 40-byte header and `palette` (0xRRGGBB entries) before `pixels`.
Bytes MakeBmp(int width, int height, int bits, uint32_t compression, const std::vector<uint32_t>& palette,
              const Bytes& pixels)
{
    return fixtures::MakeBmp({40, width, height, bits, compression, palette}, pixels);
}

// A TGA header; `descriptor` holds the alpha bits and the origin corner.
Bytes TgaHeader(int type, int width, int height, int bits, int descriptor)
{
    Bytes out{0, 0, static_cast<uint8_t>(type), 0, 0, 0, 0, 0, 0, 0, 0, 0};
    Put16(out, width);
    Put16(out, height);
    out.push_back(static_cast<uint8_t>(bits));
    out.push_back(static_cast<uint8_t>(descriptor));
    return out;
}

// A DDS header for an uncompressed layout, or for a four-character code.
Bytes DdsHeader(int width, int height, uint32_t pixelFlags, const char* fourCc, uint32_t bits,
                std::initializer_list<uint32_t> masks)
{
    Bytes out{'D', 'D', 'S', ' '};
    Put32(out, 124);
    Put32(out, 0x1007);
    Put32(out, height);
    Put32(out, width);
    for (int i = 0; i < 14; ++i)
        Put32(out, 0);
    Put32(out, 32);
    Put32(out, pixelFlags);
    out.insert(out.end(), fourCc, fourCc + 4);
    Put32(out, bits);
    for (uint32_t mask : masks)
        Put32(out, mask);
    for (size_t i = masks.size(); i < 4; ++i)
        Put32(out, 0);
    for (int i = 0; i < 5; ++i)
        Put32(out, 0);
    return out;
}

Bytes DdsDx10(int width, int height, uint32_t dxgiFormat, const Bytes& data)
{
    Bytes out = DdsHeader(width, height, 0x4, "DX10", 0, {});
    Put32(out, dxgiFormat);
    Put32(out, 3); // a 2D texture
    Put32(out, 0);
    Put32(out, 1);
    Put32(out, 0);
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

// A CMYK picture through libjpeg, stored as Adobe's programs do (inverted,
// with their marker) and as CMYK or YCCK.
Bytes MakeAdobeJpeg(J_COLOR_SPACE stored, const uint8_t cmyk[4], int width, int height)
{
    std::vector<unsigned char> samples;
    for (int i = 0; i < width * height; ++i)
        for (int c = 0; c < 4; ++c)
            samples.push_back(static_cast<unsigned char>(255 - cmyk[c]));
    return fixtures::CompressJpeg(samples, width, height, 4, JCS_CMYK, [stored](jpeg_compress_struct& jpeg) {
        jpeg_set_colorspace(&jpeg, stored);
        jpeg_set_quality(&jpeg, 100, TRUE);
    });
}

} // namespace

TEST(platform_image_ForeignFiles, PicturesWrittenByAnImageEditorMatchTheirSource)
{
    struct Case
    {
        const char* file;
        FileFormat format;
        bool alpha;
        int tolerance;
    };
    const Case cases[] = {
        {"png16-adam7.png", FileFormat::Png, true, 0}, // 16-bit, interlaced, no colour chunks
        {"cmyk.jpg", FileFormat::Jpeg, false, 12},     // inverted CMYK with Adobe's marker (lossy)
        {"rle8.bmp", FileFormat::Bmp, false, 0},       // 8-bit run-length
        {"dds24.dds", FileFormat::Dds, false, 0},      // 24-bit uncompressed
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.file);
        Image image;
        std::string error;
        ASSERT_TRUE(DecodeFile(std::string(IMAGE_TEST_FILES) + "/" + c.file, image, error)) << error;
        EXPECT_EQ(image.fileFormat, c.format);
        ASSERT_EQ(image.width, kWidth);
        ASSERT_EQ(image.height, kHeight);
        int worst = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                worst = std::max(worst, ChannelDistance(image.pixels[y * kWidth + x], SourcePixel(x, y, c.alpha)));
        EXPECT_LE(worst, c.tolerance);
    }
}

TEST(platform_image_ForeignFiles, AdobeCmykAndYcckJpegsTurnIntoTheirRgb)
{
    // 20% cyan, 60% magenta, no yellow, 10% black: r = 0.8 * 0.9, g = 0.4 * 0.9, b = 0.9.
    const uint8_t ink[4] = {51, 153, 0, 26};
    for (J_COLOR_SPACE stored : {JCS_CMYK, JCS_YCCK})
    {
        SCOPED_TRACE(stored == JCS_CMYK ? "CMYK" : "YCCK");
        const Image image = MustDecode(MakeAdobeJpeg(stored, ink, 16, 8));
        ASSERT_EQ(image.pixels.size(), 16u * 8);
        for (uint32_t p : {image.pixels.front(), image.pixels.back()})
            EXPECT_LE(ChannelDistance(p, 0xFFB75CE5), 3) << std::hex << p;
    }
}

TEST(platform_image_ForeignFiles, RunLengthBmpsDecodeEveryEscape)
{
    // 4 x 3, bottom row first. A run of four, end of line; a literal of three
    // (padded to an even length), a delta one row up, a run of one; end of picture.
    const std::vector<uint32_t> palette = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF};
    const Bytes rle8 = {4, 1, 0, 0, 0, 3, 2, 3, 1, 0, 0, 2, 0, 1, 1, 3, 0, 1};
    // The same picture in nibbles, the high one first.
    const Bytes rle4 = {4, 0x11, 0, 0, 0, 3, 0x23, 0x10, 0, 2, 0, 1, 1, 0x33, 0, 1};
    // Pixels the data skip keep palette entry 0.
    const std::vector<uint32_t> expected = {
        0xFF000000, 0xFF000000, 0xFF000000, 0xFF0000FF,
        0xFF00FF00, 0xFF0000FF, 0xFFFF0000, 0xFF000000,
        0xFFFF0000, 0xFFFF0000, 0xFFFF0000, 0xFFFF0000,
    };
    for (const auto& [name, bits, compression, data] :
         {std::make_tuple("RLE8", 8, 1u, rle8), std::make_tuple("RLE4", 4, 2u, rle4)})
    {
        SCOPED_TRACE(name);
        EXPECT_EQ(MustDecode(MakeBmp(4, 3, bits, compression, palette, data)).pixels, expected);

        // Cut before the end-of-picture escape and short of the last row: refused.
        Bytes cut = MakeBmp(4, 3, bits, compression, palette, Bytes(data.begin(), data.begin() + 5));
        EXPECT_NE(DecodeError(cut).find("truncated"), std::string::npos);
    }
}

TEST(platform_image_ForeignFiles, IndicesPastAShortPaletteGetOneDefinedColour)
{
    // 8-bit, two palette entries, indices 0, 1, 2 and 200 (the rows padded to 4 bytes).
    const Bytes bmp = MakeBmp(4, 1, 8, 0, {0x112233, 0x445566}, {0, 1, 2, 200});
    const Image first = MustDecode(bmp);
    EXPECT_EQ(first.pixels, (std::vector<uint32_t>{0xFF112233, 0xFF445566, 0xFF000000, 0xFF000000}));
    EXPECT_EQ(MustDecode(bmp).pixels, first.pixels);

    // 4-bit with a palette cut short by the pixel offset.
    Bytes four = MakeBmp(2, 1, 4, 0, {0xABCDEF}, {0x0F, 0, 0, 0});
    four[46] = 16; // claims 16 colours, holds one
    EXPECT_EQ(MustDecode(four).pixels, (std::vector<uint32_t>{0xFFABCDEF, 0xFF000000}));
}

TEST(platform_image_ForeignFiles, SixteenBitTgasUseTheirAlphaBitWhenTheHeaderDeclaresIt)
{
    // Two pixels: opaque pure red, transparent pure blue; rows from the top.
    for (int type : {2, 10})
    {
        SCOPED_TRACE(type);
        for (int alphaBits : {1, 0})
        {
            Bytes tga = TgaHeader(type, 2, 1, 16, 0x20 | alphaBits);
            if (type == 10)
                tga.push_back(1); // a literal packet of two
            Put16(tga, 0x8000 | 0x7C00);
            Put16(tga, 0x001F);
            const Image image = MustDecode(tga);
            EXPECT_EQ(image.pixels[0], 0xFFFF0000u);
            EXPECT_EQ(image.pixels[1], alphaBits ? 0x000000FFu : 0xFF0000FFu);
        }
    }
}

TEST(platform_image_ForeignFiles, TgaOriginCornersAndColourMaps)
{
    // 2 x 2 grey, stored bottom row first and right to left.
    Bytes grey = TgaHeader(3, 2, 2, 8, 0x10);
    for (uint8_t v : {1, 2, 3, 4})
        grey.push_back(v);
    EXPECT_EQ(MustDecode(grey).pixels, (std::vector<uint32_t>{0xFF040404, 0xFF030303, 0xFF020202, 0xFF010101}));

    // Colour-mapped: a 24-bit map of two entries starting at index 5, and an index outside it.
    Bytes mapped{0, 1, 1, 5, 0, 2, 0, 24, 0, 0, 0, 0, 3, 0, 1, 0, 8, 0x20};
    for (uint8_t b : {0x30, 0x20, 0x10, 0x03, 0x02, 0x01})
        mapped.push_back(b);
    for (uint8_t index : {6, 5, 9})
        mapped.push_back(index);
    EXPECT_EQ(MustDecode(mapped).pixels, (std::vector<uint32_t>{0xFF010203, 0xFF102030, 0xFF000000}));
}

TEST(platform_image_ForeignFiles, DdsLayoutsBeyondDxtAnd32Bits)
{
    struct Case
    {
        const char* name;
        Bytes file;
        std::vector<uint32_t> expected;
    };
    Bytes r565 = DdsHeader(2, 1, 0x40, "\0\0\0\0", 16, {0xF800, 0x07E0, 0x001F});
    Put16(r565, 0xF800);
    Put16(r565, 0x07FF);
    Bytes argb1555 = DdsHeader(2, 1, 0x41, "\0\0\0\0", 16, {0x7C00, 0x03E0, 0x001F, 0x8000});
    Put16(argb1555, 0x801F);
    Put16(argb1555, 0x7C00);
    Bytes argb4444 = DdsHeader(1, 1, 0x41, "\0\0\0\0", 16, {0x0F00, 0x00F0, 0x000F, 0xF000});
    Put16(argb4444, 0x8F08);
    Bytes luminance = DdsHeader(2, 1, 0x20000, "\0\0\0\0", 8, {0xFF});
    luminance.insert(luminance.end(), {0x00, 0x80});
    // As an image library writes an 8-bit luminance file: the mask in the field's top byte.
    Bytes luminanceTop = DdsHeader(2, 1, 0x20000, "\0\0\0\0", 8, {0xFF000000});
    luminanceTop.insert(luminanceTop.end(), {0x00, 0x80});
    Bytes luminanceAlpha = DdsHeader(1, 1, 0x20001, "\0\0\0\0", 16, {0x00FF, 0, 0, 0xFF00});
    luminanceAlpha.insert(luminanceAlpha.end(), {0x40, 0x80});
    const Bytes bc1Block = {0x00, 0xF8, 0x1F, 0x00, 0, 0, 0, 0}; // all colour 0, red
    const Case cases[] = {
        {"R5G6B5", r565, {0xFFFF0000, 0xFF00FFFF}},
        {"A1R5G5B5", argb1555, {0xFF0000FF, 0x00FF0000}},
        {"A4R4G4B4", argb4444, {0x88FF0088}},
        {"L8", luminance, {0xFF000000, 0xFF808080}},
        {"L8, the mask in the top byte", luminanceTop, {0xFF000000, 0xFF808080}},
        {"A8L8", luminanceAlpha, {0x80404040}},
        {"DX10 BC1", DdsDx10(1, 1, 71, bc1Block), {0xFFFF0000}},
        {"DX10 RGBA8", DdsDx10(1, 1, 28, {0x10, 0x20, 0x30, 0x40}), {0x40102030}},
        {"DX10 BGRA8", DdsDx10(1, 1, 87, {0x10, 0x20, 0x30, 0x40}), {0x40302010}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MustDecode(c.file).pixels, c.expected);
    }
    EXPECT_EQ(MustDecode(DdsDx10(1, 1, 71, bc1Block)).pixelFormat, PixelFormat::Dxt1);
    EXPECT_NE(DecodeError(DdsDx10(1, 1, 98, Bytes(16, 0))).find("DXGI format 98"), std::string::npos);
    EXPECT_NE(DecodeError(DdsDx10(4, 4, 28, Bytes(63, 0))).find("truncated"), std::string::npos);

    // Masks that fit neither the pixel nor the top of the field, or have holes.
    Bytes wideMask = DdsHeader(1, 1, 0x40, "\0\0\0\0", 16, {0xF800, 0x07E0, 0x18000});
    Put16(wideMask, 0);
    EXPECT_EQ(DecodeError(wideMask), "DDS: bad colour mask 0x18000 for 16-bit pixels");
    Bytes holedMask = DdsHeader(1, 1, 0x20000, "\0\0\0\0", 8, {0xA5});
    holedMask.push_back(0);
    EXPECT_EQ(DecodeError(holedMask), "DDS: bad colour mask 0xA5 for 8-bit pixels");
}

// Headers that promise far more pixels than their files hold: each is refused
// with its reason, before the pixels are reserved (the sanitizer build's
// allocation limit turns a reservation into a failure).
TEST(platform_image_ForeignFiles, DamagedHeadersAreRefusedBeforeReserving)
{
    struct Case
    {
        const char* name;
        Bytes file;
        const char* reason;
    };
    // A run-length BMP with two bytes of pixels that claims 3229 x 4066.
    const Bytes bmpRle = MakeBmp(3229, 4066, 8, 1, {}, {0, 1});
    // A plain BMP whose compression field is negative.
    Bytes bmpNegative = MakeBmp(2, 2, 24, 0xFFFFFFFF, {}, Bytes(4));
    // A JPEG whose header says 4096 x 4096, the largest picture there may be.
    Bytes jpeg = fixtures::MakeJpeg(0x808080, 8, 8);
    for (size_t i = 0; i + 8 < jpeg.size(); ++i)
        if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xC0)
        {
            jpeg[i + 5] = 0x10, jpeg[i + 6] = 0x00; // height
            jpeg[i + 7] = 0x10, jpeg[i + 8] = 0x00; // width
            break;
        }
    // DDS headers of 4096 x 4096 with no data, compressed and of a format not read.
    const Bytes ddsDxt = DdsHeader(4096, 4096, 0x4, "DXT5", 0, {});
    const Bytes ddsUnknown = DdsHeader(4096, 4096, 0x4, "ATI2", 0, {});
    // A 4096 x 4096 PNG with a one-byte picture.
    Bytes png = fixtures::MakePng({0xFF000000}, 1, 1);
    png[16] = 0, png[17] = 0, png[18] = 0x10, png[19] = 0;
    png[20] = 0, png[21] = 0, png[22] = 0x10, png[23] = 0;
    const uLong crc = crc32(0, png.data() + 12, 17);
    for (int i = 0; i < 4; ++i)
        png[29 + i] = static_cast<uint8_t>(crc >> (24 - 8 * i));
    const Case cases[] = {
        {"BMP run-length", bmpRle, "can't be held"},
        {"BMP negative compression", bmpNegative, "unsupported compression"},
        {"JPEG", jpeg, "can't be held"},
        {"DDS DXT5", ddsDxt, "truncated"},
        {"DDS unknown", ddsUnknown, "unsupported compression"},
        {"PNG", png, "can't be held"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string error = DecodeError(c.file);
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}
