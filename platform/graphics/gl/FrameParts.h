// When the device hands a frame's drawing to the renderer before the frame ends.
#pragma once

#include <cstdint>

namespace platform::graphics {

// A software renderer turns a frame's triangles into pixels on its own
// threads only once the drawing is handed to it, and meanwhile those threads
// wait; it can take the next drawing while it draws the last. So a large
// frame is handed over in parts: a small first part, which sets the threads
// to work early, then parts that grow, each recorded while the one before is
// drawn. Every part costs the renderer a set-up and, at its end, a wait for
// its slowest thread, so parts after the first are never small, and a frame
// is split only after a frame large enough to gain from it. (A driver for a
// graphics card merely sends its commands earlier.)
class FrameParts
{
public:
    struct Sizes
    {
        int first = 1000;      // primitives in a frame's first part
        int growth = 4;        // each later part holds that many times the one before (0: every draw ends one)
        int splitFrom = 4000;  // frames are split only after a frame of at least this many primitives
    };

    FrameParts() = default;
    explicit FrameParts(const Sizes& sizes) : sizes_(sizes), limit_(sizes.first) {}

    // After a draw of that many primitives: whether the part ends here.
    bool Drawn(int primitives);
    // The frame ends, its last part with it; the next frame starts its first part.
    void FrameEnded();

private:
    Sizes sizes_;
    std::int64_t frame_ = 0;
    std::int64_t lastFrame_ = 0;
    std::int64_t part_ = 0;
    std::int64_t limit_ = sizes_.first;
};

} // namespace platform::graphics
