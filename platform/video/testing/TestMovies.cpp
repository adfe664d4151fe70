// Writes small Ogg Theora test movies: solid colours at the highest quality.
#include "platform/video/testing/TestMovies.h"

#include <ogg/ogg.h>
#include <theora/theoraenc.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace platform::video::testing {

const std::uint32_t kEightColours[8] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00,
                                        0x00FFFF, 0xFF00FF, 0xFFFFFF, 0x808080};

namespace {

struct YCbCr
{
    unsigned char y, cb, cr;
};

YCbCr ToYCbCr(std::uint32_t rgb)
{
    const double r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
    auto byte = [](double v) { return static_cast<unsigned char>(v < 0 ? 0 : v > 255 ? 255 : v + 0.5); };
    return {byte(16 + (65.738 * r + 129.057 * g + 25.064 * b) / 256),
            byte(128 + (-37.945 * r - 74.494 * g + 112.439 * b) / 256),
            byte(128 + (112.439 * r - 94.154 * g - 18.285 * b) / 256)};
}

struct FileCloser
{
    void operator()(std::FILE* file) const { std::fclose(file); }
};

bool FlushPages(ogg_stream_state& stream, std::FILE* file)
{
    ogg_page page;
    while (ogg_stream_flush(&stream, &page)) {
        if (std::fwrite(page.header, 1, page.header_len, file) != static_cast<std::size_t>(page.header_len) ||
            std::fwrite(page.body, 1, page.body_len, file) != static_cast<std::size_t>(page.body_len))
            return false;
    }
    return true;
}

} // namespace

MovieParams EightColours()
{
    MovieParams params;
    params.colours.assign(std::begin(kEightColours), std::end(kEightColours));
    return params;
}

bool Near(std::uint32_t pixel, std::uint32_t rgb, int tolerance)
{
    for (int shift = 0; shift <= 16; shift += 8) {
        const int a = (pixel >> shift) & 0xFF, b = (rgb >> shift) & 0xFF;
        if (std::abs(a - b) > tolerance)
            return false;
    }
    return true;
}

bool WriteMovie(const std::string& path, const MovieParams& params)
{
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
    if (!file)
        return false;

    th_info info;
    th_info_init(&info);
    info.frame_width = static_cast<ogg_uint32_t>((params.pictureX + params.width + 15) & ~15);
    info.frame_height = static_cast<ogg_uint32_t>((params.pictureY + params.height + 15) & ~15);
    info.pic_width = static_cast<ogg_uint32_t>(params.width);
    info.pic_height = static_cast<ogg_uint32_t>(params.height);
    info.pic_x = static_cast<ogg_uint32_t>(params.pictureX);
    info.pic_y = static_cast<ogg_uint32_t>(params.pictureY);
    info.fps_numerator = static_cast<ogg_uint32_t>(params.fpsNumerator);
    info.fps_denominator = static_cast<ogg_uint32_t>(params.fpsDenominator);
    info.aspect_numerator = info.aspect_denominator = 1;
    info.colorspace = TH_CS_UNSPECIFIED;
    info.pixel_fmt = TH_PF_420;
    info.quality = 63;
    info.keyframe_granule_shift = 6;
    th_enc_ctx* encoder = th_encode_alloc(&info);
    th_info_clear(&info);
    if (!encoder)
        return false;

    ogg_stream_state stream;
    ogg_stream_init(&stream, 1);
    th_comment comment;
    th_comment_init(&comment);
    ogg_packet packet;
    bool ok = true;
    // The first header alone on the stream's first page, as Ogg requires.
    bool first = true;
    while (ok && th_encode_flushheader(encoder, &comment, &packet) > 0) {
        ogg_stream_packetin(&stream, &packet);
        if (first)
            ok = FlushPages(stream, file.get());
        first = false;
    }
    ok = ok && FlushPages(stream, file.get());
    th_comment_clear(&comment);

    const int frameWidth = (params.pictureX + params.width + 15) & ~15;
    const int frameHeight = (params.pictureY + params.height + 15) & ~15;
    std::vector<unsigned char> planes[3] = {
        std::vector<unsigned char>(static_cast<std::size_t>(frameWidth) * frameHeight),
        std::vector<unsigned char>(static_cast<std::size_t>(frameWidth / 2) * (frameHeight / 2)),
        std::vector<unsigned char>(static_cast<std::size_t>(frameWidth / 2) * (frameHeight / 2))};
    for (std::size_t n = 0; ok && n < params.colours.size(); ++n) {
        for (int y = 0; y < frameHeight; ++y) {
            const bool lower = params.lowerHalf && y >= params.pictureY + params.height / 2;
            const YCbCr solid = ToYCbCr(lower ? params.lowerHalf : params.colours[n]);
            for (int x = 0; x < frameWidth; ++x) {
                const int px = x - params.pictureX, py = y - params.pictureY;
                const bool inside = px >= 0 && py >= 0 && px < params.width && py < params.height;
                const YCbCr colour = params.picture && inside
                    ? ToYCbCr(params.picture(static_cast<int>(n), px, py)) : solid;
                planes[0][y * frameWidth + x] = colour.y;
                planes[1][(y / 2) * (frameWidth / 2) + x / 2] = colour.cb;
                planes[2][(y / 2) * (frameWidth / 2) + x / 2] = colour.cr;
            }
        }
        th_ycbcr_buffer buffer;
        for (int p = 0; p < 3; ++p) {
            buffer[p].width = p ? frameWidth / 2 : frameWidth;
            buffer[p].height = p ? frameHeight / 2 : frameHeight;
            buffer[p].stride = buffer[p].width;
            buffer[p].data = planes[p].data();
        }
        ok = th_encode_ycbcr_in(encoder, buffer) == 0;
        const int last = n + 1 == params.colours.size();
        while (ok && th_encode_packetout(encoder, last, &packet) > 0)
            ogg_stream_packetin(&stream, &packet);
        // A page per frame, so that a file cut short loses whole frames at its end.
        ok = ok && FlushPages(stream, file.get());
    }
    ok = ok && FlushPages(stream, file.get());
    ogg_stream_clear(&stream);
    th_encode_free(encoder);
    return ok;
}

} // namespace platform::video::testing
