// Encoding glyph pages as PNG images for the font generators.
#include "engine/Font/generator/GlyphPage.h"

#include <png.h>

#include <cstdio>
#include <functional>

namespace {

// libpng's write callback: each chunk that libpng emits is appended to the vector given to
// png_set_write_fn, so the whole encoded file builds up in memory in the order it is written.
void WritePngBytes(png_structp png, png_bytep data, png_size_t length)
{
    auto* out = static_cast<std::vector<unsigned char>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

} // namespace

// Always returns false, so a caller can report and fail in one statement: return
// GeneratorFailed(...).
bool GeneratorFailed(const char* tool, const std::string& message)
{
    std::fprintf(stderr, "%s: %s\n", tool, message.c_str());
    return false;
}

namespace {

// A PNG of `channels` bytes a pixel (4: RGBA, 2: grey and alpha); fillRow writes row y.
bool WritePng(int width, int height, int channels, const std::function<void(int, png_bytep)>& fillRow,
              std::vector<unsigned char>& out)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // When png could not be made, info is never made either, so this one test covers both
    // failures.
    if (!info)
        return GeneratorFailed("png", "cannot start libpng");
    // libpng reports errors by a long jump back to this point; by then out may already hold the
    // start of the image.
    if (setjmp(png_jmpbuf(png)))
    {
        png_destroy_write_struct(&png, &info);
        return GeneratorFailed("png", "libpng failed");
    }
    png_set_write_fn(png, &out, WritePngBytes, nullptr);
    // Eight bits a channel; any channel count other than 4 is written as grey and alpha.
    png_set_IHDR(png, info, width, height, 8, channels == 4 ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_GRAY_ALPHA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, 9);
    png_write_info(png, info);
    // One row buffer is reused for every row: width times channels bytes, 1024 for a 512-wide
    // grey-and-alpha page.
    std::vector<png_byte> row(static_cast<size_t>(width) * channels);
    for (int y = 0; y < height; ++y)
    {
        fillRow(y, row.data());
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

} // namespace

bool EncodePng(const std::vector<std::uint32_t>& pixels, int width, int height, std::vector<unsigned char>& out)
{
    // Each 0xAARRGGBB pixel is reordered to the PNG's R, G, B, A bytes: 0x80FF0000 becomes FF 00
    // 00 80.
    return WritePng(width, height, 4, [&](int y, png_bytep row) {
        for (int x = 0; x < width; ++x)
        {
            const std::uint32_t pixel = pixels[y * width + x];
            row[x * 4 + 0] = static_cast<png_byte>(pixel >> 16);
            row[x * 4 + 1] = static_cast<png_byte>(pixel >> 8);
            row[x * 4 + 2] = static_cast<png_byte>(pixel);
            row[x * 4 + 3] = static_cast<png_byte>(pixel >> 24);
        }
    }, out);
}

bool EncodeGlyphPage(const std::vector<std::uint8_t>& coverage, int width, int height, std::vector<unsigned char>& out)
{
    // Grey and alpha: half the bytes of RGBA for the loader to inflate, as fonts load at the start.
    return WritePng(width, height, 2, [&](int y, png_bytep row) {
        for (int x = 0; x < width; ++x)
        {
            // Every pixel is white; only its alpha varies.
            row[x * 2] = 0xFF;
            row[x * 2 + 1] = coverage[y * width + x];
        }
    }, out);
}
