// Image files made in memory for the decoder tests.
#include "platform/image/tests/ImageFixtures.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <jpeglib.h>
#include <png.h>

namespace fixtures {

// Writes the low byte first, then the next one; bits above 16 are dropped, so 0x1234 becomes 34 12
// and 0x12345 becomes 45 23.
void Put16(Bytes& out, uint32_t v)
{
    out.push_back(v & 0xFF);
    out.push_back(v >> 8 & 0xFF);
}

// Low half first, so 0x11223344 is written as 44 33 22 11.
void Put32(Bytes& out, uint32_t v)
{
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

// The file header is built last because it needs the pixel offset and the file size, which depend
// on the picture header, the palette and the gap.
Bytes MakeBmp(const BmpLayout& layout, const Bytes& pixels)
{
    Bytes header;
    // The 12-byte form has 16-bit width and height fields, so Put16 keeps only their low 16 bits.
    if (layout.headerSize == 12)
    {
        Put32(header, 12);
        Put16(header, layout.width);
        Put16(header, layout.height);
        Put16(header, 1);
        Put16(header, layout.bits);
    }
    else
    {
        Put32(header, layout.headerSize);
        Put32(header, layout.width);
        Put32(header, layout.height);
        Put16(header, 1);
        Put16(header, layout.bits);
        // Stored as given, so 0xFFFFFFFF lands as four 0xFF bytes and reads as -1 through a signed
        // field.
        Put32(header, layout.compression);
        Put32(header, static_cast<uint32_t>(pixels.size()));
        Put32(header, 2835);
        Put32(header, 2835);
        // The count of colours used is the palette size, and 0 when there is none.
        Put32(header, static_cast<uint32_t>(layout.palette.size()));
        Put32(header, 0);
        // Masks go after the 40 bytes of fields; the resize below then pads or cuts the header
        // around them.
        for (uint32_t mask : layout.masks)
            Put32(header, mask);
        // A larger headerSize is zero-padded (40 + 3 masks = 52 bytes, padded to 108 for a
        // 108-byte header); a size under 40 cuts the fields; at 40 or more, masks that overrun the
        // size stay and follow the header.
        if (header.size() < layout.headerSize)
            header.resize(layout.headerSize, 0);
        else if (layout.headerSize < 40)
            header.resize(layout.headerSize);
    }
    Bytes palette;
    for (uint32_t color : layout.palette)
    {
        // Entries are stored blue, green, red, with a fourth zero byte except after a 12-byte
        // header.
        palette.push_back(color & 0xFF);
        palette.push_back(color >> 8 & 0xFF);
        palette.push_back(color >> 16 & 0xFF);
        if (layout.headerSize != 12)
            palette.push_back(0);
    }
    // The file header (14 bytes), picture header, palette and gap come before the pixels; for
    // example, a 40-byte header with four entries and no gap gives 14 + 40 + 16 = 70.
    const uint32_t offset = static_cast<uint32_t>(14 + header.size() + palette.size() + layout.gap);
    Bytes out{'B', 'M'};
    Put32(out, offset + static_cast<uint32_t>(pixels.size()));
    Put32(out, 0);
    Put32(out, offset);
    out.insert(out.end(), header.begin(), header.end());
    out.insert(out.end(), palette.begin(), palette.end());
    // The gap is filled with 0xEE bytes so that it cannot pass for zeros.
    out.resize(out.size() + layout.gap, 0xEE);
    out.insert(out.end(), pixels.begin(), pixels.end());
    return out;
}

// libpng's simplified writer is called twice: first with no buffer, to learn the size, then to
// write. On a little-endian host, each 0xAARRGGBB value sits in memory as B, G, R, A, which
// matches PNG_FORMAT_BGRA.
Bytes MakePng(const std::vector<uint32_t>& pixels, int width, int height)
{
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = width;
    png.height = height;
    png.format = PNG_FORMAT_BGRA;
    png_alloc_size_t size = 0;
    png_image_write_to_memory(&png, nullptr, &size, 0, pixels.data(), 0, nullptr);
    Bytes out(size);
    png_image_write_to_memory(&png, out.data(), &size, 0, pixels.data(), 0, nullptr);
    // Trims the buffer to the size the second call actually wrote.
    out.resize(size);
    return out;
}

// in_color_space must be set before jpeg_set_defaults, which picks its defaults from it, and
// configure runs after them so that its changes are not overwritten.
Bytes CompressJpeg(const std::vector<unsigned char>& samples, int width, int height, int components,
                   J_COLOR_SPACE given, const std::function<void(jpeg_compress_struct&)>& configure)
{
    jpeg_compress_struct jpeg{};
    jpeg_error_mgr errors{};
    jpeg.err = jpeg_std_error(&errors);
    jpeg_create_compress(&jpeg);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // libjpeg allocates the output buffer itself and sets size when compression finishes; the
    // bytes are copied out before std::free releases it.
    jpeg_mem_dest(&jpeg, &buffer, &size);
    jpeg.image_width = width;
    jpeg.image_height = height;
    jpeg.input_components = components;
    jpeg.in_color_space = given;
    jpeg_set_defaults(&jpeg);
    configure(jpeg);
    jpeg_start_compress(&jpeg, TRUE);
    const size_t stride = static_cast<size_t>(width) * components;
    while (jpeg.next_scanline < jpeg.image_height)
    {
        // One row per call, at the row libjpeg asks for next; the const_cast is only there to
        // match JSAMPROW, since the samples are only read.
        JSAMPROW rows[1] = {const_cast<unsigned char*>(samples.data()) + jpeg.next_scanline * stride};
        jpeg_write_scanlines(&jpeg, rows, 1);
    }
    jpeg_finish_compress(&jpeg);
    jpeg_destroy_compress(&jpeg);
    Bytes out(buffer, buffer + size);
    std::free(buffer);
    return out;
}

// A solid picture: each pixel gets the R, G, B bytes of 0xRRGGBB.
Bytes MakeJpeg(uint32_t color, int width, int height)
{
    std::vector<unsigned char> samples;
    for (int i = 0; i < width * height; ++i)
        samples.insert(samples.end(), {static_cast<unsigned char>(color >> 16 & 0xFF),
                                       static_cast<unsigned char>(color >> 8 & 0xFF),
                                       static_cast<unsigned char>(color & 0xFF)});
    return CompressJpeg(samples, width, height, 3, JCS_RGB,
                        [](jpeg_compress_struct& jpeg) { jpeg_set_quality(&jpeg, 100, TRUE); });
}

Bytes MakeProgressiveJpeg(int scans, int width, int height)
{
    // Successive approximation starts at most 10 bits down for 8-bit samples.
    constexpr int kTopBit = 10;
    // Each coefficient gets up to eleven scans: step 0 has Ah 0 and Al 10, step 1 has Ah 10 and Al
    // 9, up to step 10 with Ah 1 and Al 0. Building stops at `scans`, so 64 × 11 = 704 is the
    // most.
    std::vector<jpeg_scan_info> script;
    for (int coefficient = 0; coefficient < 64 && static_cast<int>(script.size()) < scans; ++coefficient)
    {
        // The first scan of a coefficient sends its bits from kTopBit up, each later one the next bit.
        for (int step = 0; step <= kTopBit && static_cast<int>(script.size()) < scans; ++step)
        {
            jpeg_scan_info scan{};
            scan.comps_in_scan = 1;
            // With Ss equal to Se, each scan covers one coefficient, and coefficient 0 is the DC.
            scan.Ss = scan.Se = coefficient;
            scan.Ah = step == 0 ? 0 : kTopBit + 1 - step;
            scan.Al = kTopBit - step;
            script.push_back(scan);
        }
    }
    std::vector<unsigned char> samples;
    // A diagonal gradient, (7x + 13y) mod 256, so that the coefficients are not all zero.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            samples.push_back(static_cast<unsigned char>((x * 7 + y * 13) & 0xFF));
    return CompressJpeg(samples, width, height, 1, JCS_GRAYSCALE, [&script](jpeg_compress_struct& jpeg) {
        // The script is only borrowed: the vector must outlive compression, which it does because
        // CompressJpeg returns before this function does.
        jpeg.scan_info = script.data();
        jpeg.num_scans = static_cast<int>(script.size());
    });
}

// 32-bit, top-left origin; run-length packets repeat each pixel once.
Bytes MakeTga(const std::vector<uint32_t>& pixels, int width, int height, bool runLength)
{
    // Type 10 is run-length true colour and type 2 plain; the ten zero bytes after the type are
    // the colour map and origin fields.
    Bytes out{0, 0, static_cast<uint8_t>(runLength ? 10 : 2), 0, 0, 0, 0, 0, 0, 0, 0, 0};
    Put16(out, width);
    Put16(out, height);
    out.push_back(32);
    out.push_back(0x28); // 8 alpha bits, rows from the top
    for (uint32_t p : pixels)
    {
        if (runLength)
            out.push_back(0x80); // a run of one
        // Written little-endian, 0xAARRGGBB becomes B, G, R, A, the byte order TGA stores.
        Put32(out, p);
    }
    return out;
}

// 128 bytes: the magic word, the 124-byte header with height before width, a 32-byte pixel format
// (size, flags, code, bit count, four masks) and the caps words.
static Bytes DdsHeader(int width, int height, uint32_t pixelFlags, const char* fourCc, uint32_t bits,
                       uint32_t red, uint32_t green, uint32_t blue, uint32_t alpha)
{
    Bytes out{'D', 'D', 'S', ' '};
    Put32(out, 124);
    Put32(out, 0x1007); // caps, height, width, pixel format
    Put32(out, height);
    Put32(out, width);
    for (int i = 0; i < 2 + 1 + 11; ++i) // pitch, depth, mip count, reserved
        Put32(out, 0);
    Put32(out, 32);
    Put32(out, pixelFlags);
    out.insert(out.end(), fourCc, fourCc + 4);
    Put32(out, bits);
    Put32(out, red);
    Put32(out, green);
    Put32(out, blue);
    Put32(out, alpha);
    for (int i = 0; i < 5; ++i) // caps 1-4, reserved
        Put32(out, 0);
    return out;
}

Bytes MakeDdsDxt(const char* fourCc, int width, int height, const Bytes& blocks)
{
    // Flag 0x4 marks the four-character code as the format; the blocks are appended as given, with
    // no size check.
    Bytes out = DdsHeader(width, height, 0x4, fourCc, 0, 0, 0, 0, 0);
    out.insert(out.end(), blocks.begin(), blocks.end());
    return out;
}

Bytes MakeDds32(const std::vector<uint32_t>& pixels, int width, int height)
{
    // Flags 0x41 mark RGB with alpha; the masks match Put32's byte order for 0xAARRGGBB pixels.
    Bytes out = DdsHeader(width, height, 0x41, "\0\0\0\0", 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000);
    for (uint32_t p : pixels)
        Put32(out, p);
    return out;
}

} // namespace fixtures
