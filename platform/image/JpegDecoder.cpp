// JPEG files through libjpeg, with its errors turned into return values.
#include "platform/image/Image.h"

#include "platform/image/DecoderSupport.h"

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>
#include <jerror.h>

namespace platform::image {
namespace {

struct ErrorManager
{
    jpeg_error_mgr base;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

[[noreturn]] void OnError(j_common_ptr info)
{
    auto* manager = reinterpret_cast<ErrorManager*>(info->err);
    info->err->format_message(info, manager->message);
    std::longjmp(manager->jump, 1);
}

// libjpeg only warns about a file that ends early and fills the rest with
// grey; a truncated texture must fail instead of loading half a picture.
void OnMessage(j_common_ptr info, int level)
{
    if (level < 0 && info->err->msg_code == JWRN_JPEG_EOF)
        OnError(info);
}

} // namespace

bool DecodeJpeg(const uint8_t* data, size_t size, Image& image, std::string& error)
{
    jpeg_decompress_struct jpeg{};
    ErrorManager manager{};
    jpeg.err = jpeg_std_error(&manager.base);
    manager.base.error_exit = OnError;
    manager.base.emit_message = OnMessage;
    // Declared before setjmp, so that a jump back here skips no destructor.
    std::vector<uint8_t> row;
    if (setjmp(manager.jump))
    {
        error = std::string("JPEG: ") + manager.message;
        jpeg_destroy_decompress(&jpeg);
        return false;
    }
    jpeg_create_decompress(&jpeg);
    jpeg_mem_src(&jpeg, data, static_cast<unsigned long>(size));
    jpeg_read_header(&jpeg, TRUE);
    if (!CheckImageSize("JPEG", jpeg.image_width, jpeg.image_height, error))
    {
        jpeg_destroy_decompress(&jpeg);
        return false;
    }
    jpeg.out_color_space = JCS_RGB;
    jpeg_start_decompress(&jpeg);
    image.width = static_cast<int>(jpeg.output_width);
    image.height = static_cast<int>(jpeg.output_height);
    image.fileFormat = FileFormat::Jpeg;
    image.pixels.resize(static_cast<size_t>(image.width) * image.height);
    row.resize(static_cast<size_t>(image.width) * 3);
    while (jpeg.output_scanline < jpeg.output_height)
    {
        uint32_t* out = image.pixels.data() + static_cast<size_t>(jpeg.output_scanline) * image.width;
        JSAMPROW rows[1] = {row.data()};
        jpeg_read_scanlines(&jpeg, rows, 1);
        for (int x = 0; x < image.width; ++x)
        {
            const uint8_t* rgb = &row[static_cast<size_t>(x) * 3];
            out[x] = 0xFF000000u | uint32_t(rgb[0]) << 16 | uint32_t(rgb[1]) << 8 | rgb[2];
        }
    }
    jpeg_finish_decompress(&jpeg);
    jpeg_destroy_decompress(&jpeg);
    return true;
}

} // namespace platform::image
