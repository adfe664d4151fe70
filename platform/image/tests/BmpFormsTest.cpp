// Every form of BMP header and pixel layout read by our own reader, and
// damaged headers refused with their reason.
#include "platform/image/Image.h"
#include "platform/image/tests/DecodeExpectations.h"
#include "platform/image/tests/ImageFixtures.h"

#include <gtest/gtest.h>

using namespace platform::image;
using fixtures::BmpLayout;
using fixtures::Bytes;
using fixtures::DecodeError;
using fixtures::MustDecode;
using fixtures::MakeBmp;

namespace {

// Expected pixels are 0xAARRGGBB: alpha in the top byte, then red, green and blue; all four
// colours here are opaque.
constexpr uint32_t kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF, kWhite = 0xFFFFFFFF;
// The 2 x 2 picture most cases hold: red, green on top; blue, white below.
const std::vector<uint32_t> kPicture = {kRed, kGreen, kBlue, kWhite};
// Palette entries carry no alpha byte, and index n is the colour at position n of kPicture: 0 red,
// 1 green, 2 blue, 3 white.
const std::vector<uint32_t> kPalette = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};

// Rows as stored, each padded to four bytes.
Bytes Rows(std::initializer_list<Bytes> rows)
{
    Bytes out;
    for (const Bytes& row : rows)
    {
        out.insert(out.end(), row.begin(), row.end());
        // Rounds the whole buffer up to a multiple of four. Every earlier row already ended on
        // one, so only the row just added is padded: a 6-byte BGR row grows to 8, and a 1-byte
        // index row to 4.
        out.resize((out.size() + 3) / 4 * 4, 0);
    }
    return out;
}

// Packs the values through fixtures::Put16 back to back and adds no padding of its own, so two of
// them fill the 4-byte row of a 2-pixel 16-bit picture.
Bytes Values16(std::initializer_list<uint32_t> values)
{
    Bytes out;
    for (uint32_t v : values)
        fixtures::Put16(out, v);
    return out;
}

Bytes Values32(std::initializer_list<uint32_t> values)
{
    Bytes out;
    for (uint32_t v : values)
        fixtures::Put32(out, v);
    return out;
}

// The bottom row first, as BMP stores it unless the height is negative.
const Bytes kBgrBottomUp = Rows({{0xFF, 0, 0, 0xFF, 0xFF, 0xFF}, {0, 0, 0xFF, 0, 0xFF, 0}});
// Indices 2, 3 (blue, white) are stored first as the bottom row, then 0, 1 (red, green) as the top
// row; each 2-byte row is padded to 4.
const Bytes kIndex8BottomUp = Rows({{2, 3}, {0, 1}});

} // namespace

TEST(platform_image_BmpForms, EveryHeaderAndPixelLayoutReadsItsPixels)
{
    // Indices 0 to 3 keep kPalette's colours. The grey filler stretches the palette to 300
    // entries, more than an 8-bit index can reach, and the reader must still accept it.
    std::vector<uint32_t> largePalette = kPalette;
    largePalette.resize(300, 0x808080);
    // expected lists pixels top row first, left to right, whatever order the file stores its rows
    // in.
    struct Case
    {
        const char* name;
        Bytes file;
        std::vector<uint32_t> expected;
    };
    // Worked packing: at 1 bit, the stored bottom row 0x80 is bits 1, 0, which gives palette blue
    // then red, and the top row 0x40 gives red, blue. At 2 bits, 0xB0 is indices 2, 3. In 5-5-5,
    // 0xFFFF still reads white with its top bit set. With masks, each channel is whatever bits its
    // mask covers, so the 52-byte case's red mask 0xFF makes pixel 0xFF red.
    const Case cases[] = {
        {"1-bit", MakeBmp({40, 2, 2, 1, 0, {0xFF0000, 0x0000FF}}, Rows({{0x80}, {0x40}})), {kRed, kBlue, kBlue, kRed}},
        {"2-bit", MakeBmp({40, 2, 2, 2, 0, kPalette}, Rows({{0xB0}, {0x10}})), kPicture},
        {"4-bit", MakeBmp({40, 2, 2, 4, 0, kPalette}, Rows({{0x23}, {0x01}})), kPicture},
        {"8-bit with a palette of 300 colours", MakeBmp({40, 2, 2, 8, 0, largePalette}, kIndex8BottomUp), kPicture},
        {"16-bit 5-5-5, the top bit unused", MakeBmp({40, 2, 2, 16}, Rows({Values16({0x001F, 0xFFFF}),
                                                                           Values16({0x7C00, 0x03E0})})), kPicture},
        {"16-bit 5-6-5 masks after the header",
         MakeBmp({40, 2, 2, 16, 3, {}, {0xF800, 0x07E0, 0x001F}},
                 Rows({Values16({0x001F, 0xFFFF}), Values16({0xF800, 0x07E0})})), kPicture},
        {"16-bit 4-4-4-4 with alpha bit fields",
         MakeBmp({40, 2, 2, 16, 6, {}, {0x0F00, 0x00F0, 0x000F, 0xF000}},
                 Rows({Values16({0x000F, 0xFFFF}), Values16({0xFF00, 0x80F0})})),
         {kRed, 0x8800FF00, 0x000000FF, kWhite}},
        {"24-bit", MakeBmp({40, 2, 2, 24}, kBgrBottomUp), kPicture},
        {"24-bit with a palette before the pixels", MakeBmp({40, 2, 2, 24, 0, {0x123456, 0x654321}}, kBgrBottomUp),
         kPicture},
        {"24-bit with a gap before the pixels", MakeBmp({40, 2, 2, 24, 0, {}, {}, 10}, kBgrBottomUp), kPicture},
        {"24-bit top-down", MakeBmp({40, 2, -2, 24}, Rows({{0, 0, 0xFF, 0, 0xFF, 0}, {0xFF, 0, 0, 0xFF, 0xFF, 0xFF}})),
         kPicture},
        {"32-bit with alpha", MakeBmp({40, 2, 2, 32}, Values32({0x000000FF, kWhite, kRed, 0x8000FF00})),
         {kRed, 0x8000FF00, 0x000000FF, kWhite}},
        {"32-bit with an unused alpha byte", MakeBmp({40, 2, 2, 32}, Values32({0xFF, 0xFFFFFF, 0xFF0000, 0xFF00})),
         kPicture},
        {"32-bit 5-5-5 masks", MakeBmp({40, 2, 2, 32, 3, {}, {0x7C00, 0x03E0, 0x001F}},
                                       Values32({0x001F, 0x7FFF, 0x7C00, 0x03E0})), kPicture},
        {"32-bit 11-11-10 masks", MakeBmp({40, 2, 2, 32, 3, {}, {0xFFE00000, 0x001FFC00, 0x000003FF}},
                                          Values32({0x3FF, 0xFFFFFFFF, 0xFFE00000, 0x001FFC00})), kPicture},
        {"52-byte header with its masks", MakeBmp({52, 2, 2, 32, 3, {}, {0xFF, 0xFF00, 0xFF0000}},
                                                  Values32({0xFF0000, 0xFFFFFF, 0xFF, 0xFF00})), kPicture},
        {"56-byte header with an alpha mask", MakeBmp({56, 2, 2, 32, 3, {}, {0xFF00, 0xFF0000, 0xFF000000, 0xFF}},
                                                      Values32({0xFF0000FF, 0xFFFFFFFF, 0x0000FFFF, 0x00FF0080})),
         {kRed, 0x8000FF00, kBlue, kWhite}},
        {"V4 header", MakeBmp({108, 2, 2, 32, 3, {}, {0xFF0000, 0xFF00, 0xFF, 0xFF000000}},
                              Values32({0x000000FF, kWhite, kRed, 0x8000FF00})),
         {kRed, 0x8000FF00, 0x000000FF, kWhite}},
        {"V5 header, top-down, 10-10-10-2", MakeBmp({124, 2, -2, 32, 3, {}, {0x3FF00000, 0xFFC00, 0x3FF, 0xC0000000}},
                                                    Values32({0xFFF00000, 0x400FFC00, 0xC00003FF, 0xFFFFFFFF})),
         {kRed, 0x5500FF00, kBlue, kWhite}},
        {"OS/2 1.x header", MakeBmp({12, 2, 2, 8, 0, kPalette}, kIndex8BottomUp), kPicture},
        {"OS/2 2.x 64-byte header", MakeBmp({64, 2, 2, 8, 0, kPalette}, kIndex8BottomUp), kPicture},
        {"OS/2 2.x 16-byte header", MakeBmp({16, 2, 2, 4, 0, kPalette}, Rows({{0x23}, {0x01}})), kPicture},
        // A run of blue, a run of white, end of line; a literal of three
        // (the third past the row, then a pad byte); end of picture.
        {"OS/2 2.x 24-bit run-length", MakeBmp({64, 2, 2, 24, 4}, {1, 0xFF, 0, 0, 1, 0xFF, 0xFF, 0xFF, 0, 0,
                                                                  0, 3, 0, 0, 0xFF, 0, 0xFF, 0, 9, 9, 9, 0, 0, 1}),
         kPicture},
    };
    for (const Case& c : cases)
    {
        // All cases share one loop, so the trace names the case that failed.
        SCOPED_TRACE(c.name);
        const Image image = MustDecode(c.file);
        EXPECT_EQ(image.fileFormat, FileFormat::Bmp);
        EXPECT_EQ(image.width, 2);
        EXPECT_EQ(image.height, 2);
        // As the expectations show, narrow channels scale to full range: a 4-bit alpha of 0x8
        // reads as 0x88, and a 2-bit alpha of 1 as 0x55. At compression 0, 32-bit alpha bytes are
        // kept when some are set, but when all are zero the picture reads opaque.
        EXPECT_EQ(image.pixels, c.expected);
    }
}

TEST(platform_image_BmpForms, DamagedHeadersAreRefusedWithTheirReason)
{
    const Bytes good = MakeBmp({40, 2, 2, 24}, kBgrBottomUp);
    // Overwrites the 4-byte little-endian field at offset at. After the 14-byte file header, BMP
    // keeps the pixel data offset at 10 and the info header size at 14.
    const auto changed = [&](size_t at, uint32_t value) {
        Bytes bytes = good;
        for (int i = 0; i < 4; ++i)
            bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
        return bytes;
    };
    // Pixel bytes shared by the refusal cases; the expected reasons all concern headers or masks,
    // not these values.
    const Bytes masks32 = Values32({1, 2, 3, 4});
    // With compression 3, the three masks occupy bytes 54 to 65, right after the 40-byte header,
    // so the cut to 60 bytes below ends inside the second mask.
    const Bytes bitFields = MakeBmp({40, 2, 2, 32, 3, {}, {0xFF0000, 0xFF00, 0xFF}}, masks32);
    struct Case
    {
        const char* name;
        Bytes file;
        const char* reason;
    };
    // Offset 30 falls before the 54-byte headers end and 400 past the file. Compression 3 means
    // bit fields under a Windows header but Huffman coding under the 64-byte OS/2 one; 5 marks an
    // embedded PNG.
    const Case cases[] = {
        {"header size 8", changed(14, 8), "BMP: unknown header size 8"},
        {"header past the end", changed(14, 4000), "BMP: truncated header"},
        {"pixels inside the header", changed(10, 30), "BMP: pixel data offset 30 lies inside the header"},
        {"pixels past the end", changed(10, 400), "BMP: truncated file"},
        {"masks cut off", Bytes(bitFields.begin(), bitFields.begin() + 60), "BMP: truncated bit-field masks"},
        {"a mask with a hole", MakeBmp({40, 1, 1, 32, 3, {}, {0xFF00FF, 0xFF00, 0}}, masks32),
         "BMP: bad bit-field mask 0xFF00FF for 32-bit pixels"},
        {"a mask wider than the pixel", MakeBmp({40, 2, 1, 16, 3, {}, {0xFF0000, 0xFF00, 0xFF}}, masks32),
         "BMP: bad bit-field mask 0xFF0000 for 16-bit pixels"},
        {"no colour mask", MakeBmp({56, 1, 1, 32, 3, {}, {0, 0, 0, 0xFF000000}}, masks32),
         "BMP: bit-field masks without any colour"},
        {"bit fields at 8 bits", MakeBmp({40, 4, 1, 8, 3, {}, {0xE0, 0x1C, 0x3}}, masks32),
         "BMP: unsupported compression 3 with 8 bits"},
        {"a PNG inside", MakeBmp({40, 1, 1, 24, 5}, masks32), "BMP: a picture holding a PNG is not supported"},
        {"64 bits", MakeBmp({40, 1, 1, 64}, Bytes(8)), "BMP: unsupported compression 0 with 64 bits"},
        {"OS/2 Huffman coding", MakeBmp({64, 8, 1, 1, 3}, masks32), "BMP: unsupported compression 3 with 1 bits"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string error = DecodeError(c.file);
        // rfind at position 0 matches only at the start, so the error must begin with the reason;
        // detail after it is allowed.
        EXPECT_EQ(error.rfind(c.reason, 0), 0u) << error;
    }
}

TEST(platform_image_BmpForms, EveryCutOfTheNewerFormsIsRefused)
{
    // The rarer layouts: a top-down V5 header, 16-bit 4-4-4-4 bit fields, an OS/2 1.x palette, and
    // a run-length stream whose literal of three overruns its 2-pixel row.
    const Bytes files[] = {
        MakeBmp({124, 2, -2, 32, 3, {}, {0x3FF00000, 0xFFC00, 0x3FF, 0xC0000000}}, Values32({1, 2, 3, 4})),
        MakeBmp({40, 2, 2, 16, 6, {}, {0x0F00, 0x00F0, 0x000F, 0xF000}}, Values32({1, 2})),
        MakeBmp({12, 2, 2, 8, 0, kPalette}, kIndex8BottomUp),
        MakeBmp({64, 2, 1, 24, 4}, {0, 3, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 0, 1}),
    };
    // Every prefix from two bytes to one short of the whole file cuts each field, mask, palette
    // entry and run code somewhere; from two bytes on the BM signature is whole, so each error is
    // expected to name BMP.
    for (const Bytes& whole : files)
        for (size_t length = 2; length < whole.size(); ++length)
        {
            SCOPED_TRACE(length);
            EXPECT_EQ(DecodeError(Bytes(whole.begin(), whole.begin() + length)).rfind("BMP: ", 0), 0u);
        }
}
