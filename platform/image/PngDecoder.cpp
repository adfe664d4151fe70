// PNG files through libpng's memory reader: every bit depth, colour type and
// interlace, converted to 8-bit BGRA with the stored values as they are (no
// gamma conversion, as the other formats have none).
#include "platform/image/Image.h"

#include "platform/image/DecoderSupport.h"

#include <csetjmp>
#include <cstdlib>
#include <cstring>

#include <png.h>

namespace platform::image {
namespace {

// deflate's best ratio is about 1032 to 1, and a pixel takes at least one bit.
constexpr unsigned long long kPngPixelsPerByte = 1032 * 8;
// The largest ancillary chunk (text, colour profile) read, after decompression.
constexpr png_alloc_size_t kMaxChunkBytes = 8 * 1000 * 1000;
// The largest block libpng may reserve for itself: the pixels go to our own
// buffer, and its rows are at most kMaxImageSide pixels of 8 bytes.
constexpr png_alloc_size_t kMaxLibpngBlock = 16 * 1000 * 1000;

struct Reader
{
    const uint8_t* data;
    size_t size;
    size_t offset;
    std::string message;
};

void ReadData(png_structp png, png_bytep out, png_size_t length)
{
    auto* reader = static_cast<Reader*>(png_get_io_ptr(png));
    if (length > reader->size - reader->offset)
    {
        reader->message = "truncated file";
        png_longjmp(png, 1);
    }
    std::memcpy(out, reader->data + reader->offset, length);
    reader->offset += length;
}

void OnError(png_structp png, png_const_charp message)
{
    auto* reader = static_cast<Reader*>(png_get_error_ptr(png));
    reader->message = message;
    png_longjmp(png, 1);
}

void OnWarning(png_structp, png_const_charp) {}

// A damaged chunk may make libpng ask for gigabytes before it finds the data
// missing; such a request fails as libpng's out-of-memory error.
png_voidp Allocate(png_structp, png_alloc_size_t size)
{
    return size <= kMaxLibpngBlock ? std::malloc(size) : nullptr;
}

void Free(png_structp, png_voidp block)
{
    std::free(block);
}

} // namespace

bool DecodePng(const uint8_t* data, size_t size, Image& image, std::string& error)
{
    Reader reader{data, size, 0, {}};
    png_structp png =
        png_create_read_struct_2(PNG_LIBPNG_VER_STRING, &reader, OnError, OnWarning, nullptr, Allocate, Free);
    if (png == nullptr)
    {
        error = "PNG: out of memory";
        return false;
    }
    png_infop info = png_create_info_struct(png);
    // Declared before setjmp, so that a jump back here skips no destructor.
    std::vector<png_bytep> rows;
    std::vector<uint32_t> row;
    if (info == nullptr || setjmp(png_jmpbuf(png)))
    {
        error = "PNG: " + (reader.message.empty() ? std::string("out of memory") : reader.message);
        png_destroy_read_struct(&png, &info, nullptr);
        image = Image();
        return false;
    }
    png_set_read_fn(png, &reader, ReadData);
    png_set_chunk_malloc_max(png, kMaxChunkBytes);
    png_read_info(png, info);
    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    if (!CheckImageSize("PNG", width, height, error) ||
        !CheckPixelsFitData("PNG", width, height, size, kPngPixelsPerByte, error))
    {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    const int colorType = png_get_color_type(png, info);
    png_set_strip_16(png);
    png_set_packing(png);
    if (colorType == PNG_COLOR_TYPE_PALETTE)
        png_set_palette_to_rgb(png);
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA)
    {
        png_set_expand_gray_1_2_4_to_8(png);
        png_set_gray_to_rgb(png);
    }
    if (png_get_valid(png, info, PNG_INFO_tRNS))
        png_set_tRNS_to_alpha(png);
    else
        png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    png_set_bgr(png);
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != static_cast<size_t>(width) * 4)
    {
        error = "PNG: unexpected row layout";
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    image.width = static_cast<int>(width);
    image.height = static_cast<int>(height);
    image.fileFormat = FileFormat::Png;
    // A truncated file fails in here, never as a partial picture.
    if (passes == 1)
    {
        // Row by row through one row's buffer: the picture's memory is written once, where
        // sizing it first would fill all of it with zeros before the rows overwrite them.
        image.pixels.reserve(static_cast<size_t>(width) * height);
        row.resize(width);
        for (png_uint_32 y = 0; y < height; ++y)
        {
            png_read_row(png, reinterpret_cast<png_bytep>(row.data()), nullptr);
            image.pixels.insert(image.pixels.end(), row.begin(), row.end());
        }
    }
    else
    {
        // Interlaced: each pass fills in some pixels of every row.
        image.pixels.resize(static_cast<size_t>(width) * height);
        rows.resize(height);
        for (png_uint_32 y = 0; y < height; ++y)
            rows[y] = reinterpret_cast<png_bytep>(image.pixels.data() + static_cast<size_t>(y) * width);
        png_read_image(png, rows.data());
    }
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

} // namespace platform::image
