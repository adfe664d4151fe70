// Build tool: the intro movie, the title card fading in from black while the
// camera slowly moves closer, then fading out, in Ogg Theora.
//
//   MakeIntroMovie CARD.png SECONDS OUTPUT.ogv
#include "platform/image/Image.h"
#include "platform/video/testing/TestMovies.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

const int kFps = 25;
const float kFadeSeconds = 1.2f;
const float kZoom = 0.12f;  // how much closer the last frame is than the first

std::uint32_t Scale(std::uint32_t rgb, float f)
{
    auto c = [&](int shift) { return static_cast<std::uint32_t>(((rgb >> shift) & 0xFF) * f) << shift; };
    return c(16) | c(8) | c(0);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: MakeIntroMovie CARD.png SECONDS OUTPUT.ogv\n");
        return 2;
    }
    platform::image::Image card;
    std::string error;
    if (!platform::image::DecodeFile(argv[1], card, error)) {
        std::fprintf(stderr, "MakeIntroMovie: %s: %s\n", argv[1], error.c_str());
        return 1;
    }
    const int frames = std::clamp(static_cast<int>(std::atof(argv[2]) * kFps), 1, 60 * kFps);

    platform::video::testing::MovieParams params;
    params.width = card.width;
    params.height = card.height;
    params.colours.assign(static_cast<std::size_t>(frames), 0);
    params.picture = [&](int frame, int x, int y) {
        const float t = static_cast<float>(frame) / kFps, total = static_cast<float>(frames) / kFps;
        const float fade = std::clamp(std::min(t, total - t) / kFadeSeconds, 0.0f, 1.0f);
        // Sample the card around its centre, closer as time goes on.
        const float zoom = 1.0f + kZoom * t / total;
        const int sx = static_cast<int>(card.width / 2 + (x - card.width / 2) / zoom);
        const int sy = static_cast<int>(card.height / 2 + (y - card.height / 2) / zoom);
        const std::uint32_t argb = card.pixels[static_cast<std::size_t>(sy) * card.width + sx];
        return Scale(argb & 0xFFFFFF, fade);
    };
    if (!platform::video::testing::WriteMovie(argv[3], params)) {
        std::fprintf(stderr, "MakeIntroMovie: cannot write %s\n", argv[3]);
        return 1;
    }
    return 0;
}
