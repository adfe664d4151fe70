// Y'CbCr planes to 32-bit pixels.
#include "platform/image/YCbCr.h"

#include <algorithm>

namespace platform::image {

namespace {

int Clamp255(int value)
{
    return std::min(255, std::max(0, value));
}

} // namespace

// The sizes are set before the planes, since PlaneWidth and PlaneHeight read them: 5 x 3 with both
// shifts 1 gives chroma 3 x 2 samples, 12 bytes.
void YCbCrPicture::Resize(int newWidth, int newHeight, int shiftX, int shiftY)
{
    width = newWidth;
    height = newHeight;
    chromaShiftX = shiftX;
    chromaShiftY = shiftY;
    planes[kY].resize(static_cast<std::size_t>(width) * height);
    planes[kCbCr].resize(static_cast<std::size_t>(PlaneWidth(kCbCr)) * PlaneHeight(kCbCr) * 2);
}

// The arithmetic shifts round toward minus infinity.
std::uint32_t YCbCrToArgb(int y, int cb, int cr)
{
    // Coefficients are scaled by 256 and 128 rounds before the shift: y 235 with neutral chroma
    // gives (298 * 219 + 128) >> 8 = 255, y 16 gives 0; results outside 0 to 255 are clamped.
    const int c = 298 * (y - 16);
    const int d = cb - 128;
    const int e = cr - 128;
    const int r = Clamp255((c + 409 * e + 128) >> 8);
    const int g = Clamp255((c - 100 * d - 208 * e + 128) >> 8);
    const int b = Clamp255((c + 516 * d + 128) >> 8);
    return 0xFF000000u | static_cast<std::uint32_t>(r) << 16 | static_cast<std::uint32_t>(g) << 8 |
           static_cast<std::uint32_t>(b);
}

void ConvertToArgb(const YCbCrPicture& picture, std::uint32_t* pixels, std::size_t stride)
{
    ConvertRowsToArgb(picture, 0, picture.height, pixels, stride);
}

void ConvertRowsToArgb(const YCbCrPicture& picture, int first, int end, std::uint32_t* pixels, std::size_t stride)
{
    const int chromaWidth = picture.PlaneWidth(YCbCrPicture::kCbCr);
    // Rows outside the picture are skipped, and each row is written at row * stride, where a full
    // conversion puts it.
    for (int row = std::max(first, 0); row < std::min(end, picture.height); ++row) {
        const std::uint8_t* luma = picture.planes[YCbCrPicture::kY].data() + static_cast<std::size_t>(row) * picture.width;
        const std::uint8_t* chroma = picture.planes[YCbCrPicture::kCbCr].data() +
                                     static_cast<std::size_t>(row >> picture.chromaShiftY) * chromaWidth * 2;
        std::uint32_t* out = pixels + static_cast<std::size_t>(row) * stride;
        for (int x = 0; x < picture.width; ++x) {
            // With a shift of 1, pixels 4 and 5 share chroma sample 2, bytes 4 and 5 of the row:
            // Cb then Cr.
            const std::uint8_t* sample = chroma + (x >> picture.chromaShiftX) * 2;
            out[x] = YCbCrToArgb(luma[x], sample[0], sample[1]);
        }
    }
}

} // namespace platform::image
