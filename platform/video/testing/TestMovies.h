// Ogg Theora files that tests and benchmarks write for themselves with libtheora's encoder.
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
    // With no colours: this many frames of a moving gradient, each frame's number written into
    // its top-left 16 x 16 block as its grey level (the number times 8, modulo 256).
    int movingFrames = 0;
    // Random noise of up to this many levels on every pixel, as camera footage has: every block
    // is coded, which is what makes decoding slow.
    int grain = 0;
    // A keyframe at least every this many frames (1 to 64).
    int keyframeEvery = 64;
    int quality = 63;
    // The encoder's fastest settings, for large benchmark movies.
    bool fastEncoding = false;
    // With more than 0: a Vorbis stream of a 440 Hz stereo tone this long, multiplexed with the
    // picture.
    double soundSeconds = 0.0;
    int soundRate = 44100;
    // Above zero: the rate the sound's header states instead (a damaged header).
    std::uint32_t claimedSoundRate = 0;
    // The tone's channels, in the Vorbis order (left, centre, right, ... for more than two), and
    // the one channel that holds it, -1 for all.
    int soundChannels = 2;
    int soundOnlyChannel = -1;
    // The serial number of the picture's Ogg stream; the sound's is the next. Movies chained one
    // after the other need numbers of their own.
    int serial = 1;
    // When set, the picture of every frame inside the picture area: 0xRRGGBB of (frame, x, y);
    // the colours then give only the number of frames.
    std::function<std::uint32_t(int frame, int x, int y)> picture;
};

// Writes the movie; false when the file cannot be written or the encoder refuses the params.
bool WriteMovie(const std::string& path, const MovieParams& params);

// Eight frames of 64 x 48 at 25 frames a second, each a clearly different colour.
MovieParams EightColours();
extern const std::uint32_t kEightColours[8];

// The frame number a moving-gradient frame carries in its top-left block, from its first pixel.
int MovingFrameNumber(std::uint32_t pixel);

// True when the 0xAARRGGBB pixel is within `tolerance` of 0xRRGGBB in every channel, as lossy
// coding leaves it.
bool Near(std::uint32_t pixel, std::uint32_t rgb, int tolerance = 12);

} // namespace platform::video::testing
