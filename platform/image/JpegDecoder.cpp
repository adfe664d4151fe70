// JPEG files through libjpeg, with its errors turned into return values.
#include "platform/image/Image.h"

#include "platform/image/DecoderSupport.h"

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>
#include <jerror.h>

namespace platform::image {
namespace {

// A Huffman-coded block of 8 x 8 pixels takes at least one bit.
constexpr unsigned long long kJpegPixelsPerByte = 64 * 8;

// The scans a progressive picture may have. Encoders write about ten (a few dozen at most), yet
// each scan is a pass over the whole picture however few bytes it holds: a 1.7 MB file of 4096 x
// 4096 pixels in 40,000 scans took over a minute to decode. At this bound such a picture takes a
// fraction of a second before it is refused.
constexpr int kMaxJpegScans = 100;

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

// Called before each step of the input (an MCU row or a scan's header) while a many-scan picture
// is read in: the scan about to be decoded is known here, before its pass over the picture. (The
// jump leaves this frame, so it holds nothing with a destructor.)
void OnProgress(j_common_ptr info)
{
    const auto* jpeg = reinterpret_cast<j_decompress_ptr>(info);
    if (jpeg->input_scan_number <= kMaxJpegScans)
        return;
    auto* manager = reinterpret_cast<ErrorManager*>(info->err);
    std::snprintf(manager->message, sizeof manager->message, "scan %d begins, past the %d scans a picture may have",
                  jpeg->input_scan_number, kMaxJpegScans);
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
    jpeg_progress_mgr progress{};
    progress.progress_monitor = OnProgress;
    // Declared before setjmp, so that a jump back here skips no destructor.
    std::vector<uint8_t> row;
    if (setjmp(manager.jump))
    {
        error = std::string("JPEG: ") + manager.message;
        jpeg_destroy_decompress(&jpeg);
        return false;
    }
    jpeg_create_decompress(&jpeg);
    jpeg.progress = &progress;
    jpeg_mem_src(&jpeg, data, static_cast<unsigned long>(size));
    jpeg_read_header(&jpeg, TRUE);
    if (!CheckImageSize("JPEG", jpeg.image_width, jpeg.image_height, error) ||
        !CheckPixelsFitData("JPEG", jpeg.image_width, jpeg.image_height, size, kJpegPixelsPerByte, error))
    {
        jpeg_destroy_decompress(&jpeg);
        return false;
    }
    // Print workflows write CMYK, or YCCK which libjpeg turns back into CMYK.
    const bool cmyk = jpeg.jpeg_color_space == JCS_CMYK || jpeg.jpeg_color_space == JCS_YCCK;
    // Adobe's programs store CMYK inverted (0 is full ink) and mark the file
    // with their APP14 segment; without it the values are taken as ink amounts.
    const bool inverted = cmyk && jpeg.saw_Adobe_marker;
    jpeg.out_color_space = cmyk ? JCS_CMYK : JCS_RGB;
    jpeg_start_decompress(&jpeg);
    image.width = static_cast<int>(jpeg.output_width);
    image.height = static_cast<int>(jpeg.output_height);
    image.fileFormat = FileFormat::Jpeg;
    image.pixels.resize(static_cast<size_t>(image.width) * image.height);
    const int components = cmyk ? 4 : 3;
    row.resize(static_cast<size_t>(image.width) * components);
    while (jpeg.output_scanline < jpeg.output_height)
    {
        uint32_t* out = image.pixels.data() + static_cast<size_t>(jpeg.output_scanline) * image.width;
        JSAMPROW rows[1] = {row.data()};
        jpeg_read_scanlines(&jpeg, rows, 1);
        for (int x = 0; x < image.width; ++x)
        {
            const uint8_t* p = &row[static_cast<size_t>(x) * components];
            uint32_t r = p[0], g = p[1], b = p[2];
            if (cmyk)
            {
                // Each channel is what is left of white after its ink and the black.
                const uint32_t k = inverted ? p[3] : 255 - p[3];
                if (!inverted)
                {
                    r = 255 - r;
                    g = 255 - g;
                    b = 255 - b;
                }
                r = (r * k + 127) / 255;
                g = (g * k + 127) / 255;
                b = (b * k + 127) / 255;
            }
            out[x] = 0xFF000000u | r << 16 | g << 8 | b;
        }
    }
    jpeg_finish_decompress(&jpeg);
    jpeg_destroy_decompress(&jpeg);
    return true;
}

} // namespace platform::image
