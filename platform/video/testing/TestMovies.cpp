// Writes Ogg Theora test movies: solid colours or a moving gradient, optionally grainy and with a
// multiplexed Vorbis tone.
#include "platform/video/testing/TestMovies.h"

#include <ogg/ogg.h>
#include <theora/theoraenc.h>
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>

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

// Pages are gathered from both streams and written in the order of their times, as a muxer does.
struct Page
{
    int order = 0;  // 0: first pages of the streams, 1: other headers, 2: data
    double time = 0.0;
    std::string bytes;
};

void TakePages(ogg_stream_state& stream, std::vector<Page>& pages, int order, double time, bool flush)
{
    ogg_page page;
    while (flush ? ogg_stream_flush(&stream, &page) : ogg_stream_pageout(&stream, &page)) {
        Page taken;
        taken.order = order;
        taken.time = time;
        taken.bytes.assign(reinterpret_cast<const char*>(page.header), page.header_len);
        taken.bytes.append(reinterpret_cast<const char*>(page.body), page.body_len);
        pages.push_back(std::move(taken));
    }
}

bool EncodeVideo(const MovieParams& params, std::vector<Page>& pages)
{
    th_info info;
    th_info_init(&info);
    // The coded frame is the picture's far edge rounded up to a multiple of 16: a 60 x 40 picture
    // at (2, 4) reaches 62 x 44 and is coded as 64 x 48.
    const int frameWidth = (params.pictureX + params.width + 15) & ~15;
    const int frameHeight = (params.pictureY + params.height + 15) & ~15;
    info.frame_width = static_cast<ogg_uint32_t>(frameWidth);
    info.frame_height = static_cast<ogg_uint32_t>(frameHeight);
    info.pic_width = static_cast<ogg_uint32_t>(params.width);
    info.pic_height = static_cast<ogg_uint32_t>(params.height);
    info.pic_x = static_cast<ogg_uint32_t>(params.pictureX);
    info.pic_y = static_cast<ogg_uint32_t>(params.pictureY);
    info.fps_numerator = static_cast<ogg_uint32_t>(params.fpsNumerator);
    info.fps_denominator = static_cast<ogg_uint32_t>(params.fpsDenominator);
    info.aspect_numerator = info.aspect_denominator = 1;
    info.colorspace = TH_CS_UNSPECIFIED;
    info.pixel_fmt = TH_PF_420;
    info.quality = params.quality;
    // A granule shift of 6 leaves room for at most 64 frames between keyframes, the same bound
    // that keyframeEvery is clamped to below.
    info.keyframe_granule_shift = 6;
    th_enc_ctx* encoder = th_encode_alloc(&info);
    th_info_clear(&info);
    if (!encoder)
        return false;
    int keyframes = std::clamp(params.keyframeEvery, 1, 64);
    // The forced frequency gives a keyframe at least every `keyframes` frames, whatever the
    // encoder would choose by itself.
    th_encode_ctl(encoder, TH_ENCCTL_SET_KEYFRAME_FREQUENCY_FORCE, &keyframes, sizeof keyframes);
    if (params.fastEncoding) {
        int level = 0;
        // The encoder reports its highest speed level, which is then set as the current one.
        th_encode_ctl(encoder, TH_ENCCTL_GET_SPLEVEL_MAX, &level, sizeof level);
        th_encode_ctl(encoder, TH_ENCCTL_SET_SPLEVEL, &level, sizeof level);
    }

    ogg_stream_state stream;
    ogg_stream_init(&stream, params.serial);
    th_comment comment;
    th_comment_init(&comment);
    ogg_packet packet;
    // The first header alone on the stream's first page, as Ogg requires.
    bool first = true;
    // Headers come out one packet at a time until the call returns 0. The first is flushed alone
    // as order 0, and the rest share order 1 pages.
    while (th_encode_flushheader(encoder, &comment, &packet) > 0) {
        ogg_stream_packetin(&stream, &packet);
        if (first)
            TakePages(stream, pages, 0, 0.0, true);
        first = false;
    }
    TakePages(stream, pages, 1, 0.0, true);
    th_comment_clear(&comment);

    std::vector<unsigned char> planes[3] = {
        std::vector<unsigned char>(static_cast<std::size_t>(frameWidth) * frameHeight),
        std::vector<unsigned char>(static_cast<std::size_t>(frameWidth / 2) * (frameHeight / 2)),
        std::vector<unsigned char>(static_cast<std::size_t>(frameWidth / 2) * (frameHeight / 2))};
    const int frames = params.colours.empty() ? params.movingFrames : static_cast<int>(params.colours.size());
    // A fixed seed makes the grain, and so the file, the same on every run.
    std::mt19937 random(7);
    bool ok = true;
    for (int n = 0; ok && n < frames; ++n) {
        for (int y = 0; y < frameHeight; ++y) {
            // For the solid colours, rows from the middle of the picture down are the lower part;
            // lowerHalf 0 never selects it.
            const bool lower = params.lowerHalf && y >= params.pictureY + params.height / 2;
            for (int x = 0; x < frameWidth; ++x) {
                YCbCr colour;
                const int px = x - params.pictureX, py = y - params.pictureY;
                if (params.picture && px >= 0 && py >= 0 && px < params.width && py < params.height) {
                    colour = ToYCbCr(params.picture(n, px, py));
                } else if (!params.colours.empty()) {
                    colour = ToYCbCr(lower ? params.lowerHalf : params.colours[n]);
                } else if (x - params.pictureX < 16 && y - params.pictureY < 16) {
                    const unsigned char level = static_cast<unsigned char>((n * 8) % 256);
                    colour = ToYCbCr(0x010101u * level);
                } else {
                    // The gradient is written directly as Y and Cb with Cr fixed at 128. It shifts
                    // right by 4 and down by 2 samples each frame, so every frame differs.
                    colour = {static_cast<unsigned char>(32 + (x + 4 * n) % 192),
                              static_cast<unsigned char>(64 + (y + 2 * n) % 128), 128};
                }
                // The number block gets no grain, so its grey level stays readable. Noise spans
                // -grain to +grain and is clamped to 16..235.
                if (params.grain > 0 && !(params.colours.empty() && x - params.pictureX < 16 && y - params.pictureY < 16))
                    colour.y = static_cast<unsigned char>(std::clamp(
                        static_cast<int>(colour.y) + static_cast<int>(random() % (2 * params.grain + 1)) - params.grain, 16,
                        235));
                planes[0][y * frameWidth + x] = colour.y;
                // With 4:2:0 planes, four pixels write each chroma sample. The one visited last,
                // at odd x and odd y, is the one that is kept.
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
        // A true `last` lets the encoder mark its final packet as the end of the stream.
        const int last = n + 1 == frames;
        double time = 0.0;
        while (ok && th_encode_packetout(encoder, last, &packet) > 0) {
            // The page is timed by the granule time of the frame's last packet. WriteMovie orders
            // the data pages by this time.
            time = th_granule_time(encoder, packet.granulepos);
            ogg_stream_packetin(&stream, &packet);
        }
        // A page per frame, so that a file cut short loses whole frames at its end.
        TakePages(stream, pages, 2, time, true);
    }
    ogg_stream_clear(&stream);
    th_encode_free(encoder);
    return ok;
}

bool EncodeSound(const MovieParams& params, std::vector<Page>& pages)
{
    vorbis_info info;
    vorbis_info_init(&info);
    // Quality 0.3 VBR; a rate or channel count the encoder refuses fails the whole movie.
    if (vorbis_encode_init_vbr(&info, params.soundChannels, params.soundRate, 0.3f) != 0) {
        vorbis_info_clear(&info);
        return false;
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_block block;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, params.serial + 1);
    ogg_packet headers[3];
    vorbis_analysis_headerout(&dsp, &comment, &headers[0], &headers[1], &headers[2]);
    // The rate follows the packet's type, "vorbis", the version and the channels.
    for (int i = 0; params.claimedSoundRate > 0 && i < 4 && headers[0].bytes >= 16; ++i)
        headers[0].packet[12 + i] = static_cast<unsigned char>(params.claimedSoundRate >> (8 * i));
    ogg_stream_packetin(&stream, &headers[0]);
    TakePages(stream, pages, 0, 0.0, true);
    ogg_stream_packetin(&stream, &headers[1]);
    ogg_stream_packetin(&stream, &headers[2]);
    TakePages(stream, pages, 1, 0.0, true);

    // Total samples per channel: 6.0 s at 44100 Hz gives 264600, fed in chunks of 1024 with a
    // shorter last chunk.
    const long total = static_cast<long>(params.soundSeconds * params.soundRate);
    ogg_int64_t flushedAt = 0;
    long written = 0;
    const int chunk = 1024;
    bool ended = false;
    while (!ended) {
        // Once everything is written, count reaches 0. The wrote(0) call then tells the encoder
        // the input has ended, so it emits its final blocks and the loop stops.
        const long count = std::min<long>(chunk, total - written);
        if (count > 0) {
            float** buffer = vorbis_analysis_buffer(&dsp, chunk);
            for (long i = 0; i < count; ++i) {
                // The phase comes from the absolute sample index, so the 440 Hz sine continues
                // unbroken across chunks.
                const float value = 0.25f * static_cast<float>(std::sin(2.0 * M_PI * 440.0 * (written + i) / params.soundRate));
                for (int c = 0; c < params.soundChannels; ++c)
                    buffer[c][i] = params.soundOnlyChannel < 0 || params.soundOnlyChannel == c ? value : 0.0f;
            }
            vorbis_analysis_wrote(&dsp, static_cast<int>(count));
            written += count;
        } else {
            vorbis_analysis_wrote(&dsp, 0);
            ended = true;
        }
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
                ogg_stream_packetin(&stream, &packet);
                // A page every fifth of a second at least, as muxers keep the streams close.
                const bool flush = packet.granulepos - flushedAt >= params.soundRate / 5;
                if (flush)
                    flushedAt = packet.granulepos;
                TakePages(stream, pages, 2, static_cast<double>(packet.granulepos) / params.soundRate, flush);
            }
        }
    }
    // Whatever packets are still buffered go on a final page timed at the sound's full length.
    TakePages(stream, pages, 2, params.soundSeconds, true);
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return true;
}

} // namespace

MovieParams EightColours()
{
    MovieParams params;
    params.colours.assign(std::begin(kEightColours), std::end(kEightColours));
    return params;
}

int MovingFrameNumber(std::uint32_t pixel)
{
    // The frame number is the green byte divided by 8 and rounded. Green 72 gives 9, and a decoded
    // 75 still gives 9.
    return static_cast<int>(std::lround(static_cast<double>((pixel >> 8) & 0xFF) / 8.0));
}

bool Near(std::uint32_t pixel, std::uint32_t rgb, int tolerance)
{
    // Only the three colour bytes are compared, so the pixel's alpha never counts. 0xFF10FF00 is
    // Near 0x00FF00 because red is 16 off, over the default 12, but 0xFF08F800 is.
    for (int shift = 0; shift <= 16; shift += 8) {
        const int a = (pixel >> shift) & 0xFF, b = (rgb >> shift) & 0xFF;
        if (std::abs(a - b) > tolerance)
            return false;
    }
    return true;
}

bool WriteMovie(const std::string& path, const MovieParams& params)
{
    std::vector<Page> pages;
    // Encoding comes first, so a refused encoder leaves no file behind; a failed sound encode
    // returns after the video was encoded.
    if (!EncodeVideo(params, pages))
        return false;
    if (params.soundSeconds > 0.0 && !EncodeSound(params, pages))
        return false;
    // Orders 0 and 1 compare equal within themselves, so the stable sort keeps the video's pages
    // ahead of the sound's. All first pages precede all other headers, and data pages interleave
    // by time, with equal times keeping video before sound.
    std::stable_sort(pages.begin(), pages.end(), [](const Page& a, const Page& b) {
        return a.order != b.order ? a.order < b.order : a.order == 2 && a.time < b.time;
    });
    // FileCloser closes the file on every return. A failed write leaves a partial file at `path`.
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
    if (!file)
        return false;
    for (const Page& page : pages)
        if (std::fwrite(page.bytes.data(), 1, page.bytes.size(), file.get()) != page.bytes.size())
            return false;
    return true;
}

} // namespace platform::video::testing
