// Ogg Theora files that tests write for themselves with libtheora's encoder.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace platform::video::testing {

struct MovieParams
{
    int width = 64;   // the picture; the coded frame is padded to multiples of 16
    int height = 48;
    int pictureX = 0;  // where the picture sits in the coded frame
    int pictureY = 0;
    int fpsNumerator = 25;
    int fpsDenominator = 1;
    // One solid colour per frame, 0xRRGGBB.
    std::vector<std::uint32_t> colours;
    // When not 0, the lower half of every frame is this colour instead.
    std::uint32_t lowerHalf = 0;
    // When set, the picture of each frame instead: 0xRRGGBB of (frame, x, y) inside the picture.
    std::function<std::uint32_t(int frame, int x, int y)> picture;
};

// Writes the movie; false when the file cannot be written or the encoder refuses the params.
bool WriteMovie(const std::string& path, const MovieParams& params);

// Eight frames of 64 x 48 at 25 frames a second, each a clearly different colour.
MovieParams EightColours();
extern const std::uint32_t kEightColours[8];

// True when the 0xAARRGGBB pixel is within `tolerance` of 0xRRGGBB in every channel, as lossy
// coding leaves it.
bool Near(std::uint32_t pixel, std::uint32_t rgb, int tolerance = 12);

} // namespace platform::video::testing
