// PNG files through libpng's memory reader.
#include "platform/image/Image.h"

#include "platform/image/DecoderSupport.h"

#include <png.h>

namespace platform::image {

bool DecodePng(const uint8_t* data, size_t size, Image& image, std::string& error)
{
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&png, data, size))
    {
        error = std::string("PNG: ") + png.message;
        png_image_free(&png);
        return false;
    }
    if (!CheckImageSize("PNG", png.width, png.height, error))
    {
        png_image_free(&png);
        return false;
    }
    png.format = PNG_FORMAT_BGRA;
    image.width = static_cast<int>(png.width);
    image.height = static_cast<int>(png.height);
    image.fileFormat = FileFormat::Png;
    image.pixels.resize(static_cast<size_t>(png.width) * png.height);
    // libpng reports a truncated file here as an error, never as a partial picture.
    if (!png_image_finish_read(&png, nullptr, image.pixels.data(), 0, nullptr))
    {
        error = std::string("PNG: ") + png.message;
        png_image_free(&png);
        return false;
    }
    return true;
}

} // namespace platform::image
