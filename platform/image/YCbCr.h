// Pictures held as three Y'CbCr planes, as video decoders make them, and their conversion to
// 32-bit pixels.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform::image {

// The luma plane has the picture's size; the chroma plane is the picture's size divided by
// 2 to the power of its shift (rounded up), and holds each sample's Cb and Cr side by side, so
// that a renderer fetches both at once. Rows follow each other without padding.
struct YCbCrPicture
{
    enum Plane { kY, kCbCr };

    int width = 0;
    int height = 0;
    int chromaShiftX = 0;  // 0 or 1
    int chromaShiftY = 0;
    std::vector<std::uint8_t> planes[2];

    // In samples: a chroma sample is two bytes.
    int PlaneWidth(int plane) const { return plane == kY ? width : (width + (1 << chromaShiftX) - 1) >> chromaShiftX; }
    int PlaneHeight(int plane) const
    {
        return plane == kY ? height : (height + (1 << chromaShiftY) - 1) >> chromaShiftY;
    }
    // Sizes the planes for a picture of width x height (their content is left as it is).
    void Resize(int width, int height, int chromaShiftX, int chromaShiftY);
};

// Studio-range BT.601 in integers, as 0xAARRGGBB with alpha 255.
std::uint32_t YCbCrToArgb(int y, int cb, int cr);

// Writes the picture as 0xAARRGGBB pixels, row after row `stride` pixels apart.
void ConvertToArgb(const YCbCrPicture& picture, std::uint32_t* pixels, std::size_t stride);
// The same for the rows first to end - 1 of the picture (clamped to it); `pixels` is row 0's place.
void ConvertRowsToArgb(const YCbCrPicture& picture, int first, int end, std::uint32_t* pixels, std::size_t stride);

} // namespace platform::image
