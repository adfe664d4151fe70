// Frame upload and soft-edge mask of the video entity.
#include "Brackwen/Engine/VideoEntity/VideoPixels.h"

#include "Brackwen/Engine/Graphics/TextureLoad.h"

#include <algorithm>
#include <cstring>

namespace Brackwen {

void CopyVideoFrame(Graphics::TBitmap_t& texture, const platform::video::VideoFrame& frame, bool alphaInRightHalf)
{
    const int width = texture.Width();
    // Each row copies only the width both have. A texture narrower than the frame takes the
    // frame's left part; with the alpha in the right half, a 128-wide frame fills a 64-wide
    // texture this way.
    const int copyWidth = std::min(width, frame.width);
    for (int y = 0; y < texture.Height() && y < frame.height; ++y)
    {
        Graphics::TColor_t* out = texture.Row(y).pixels;
        // The frame is packed with frame.width pixels per row; the size_t cast keeps y * width
        // from overflowing int.
        const std::uint32_t* in = frame.pixels.data() + static_cast<std::size_t>(y) * frame.width;
        std::memcpy(out, in, static_cast<std::size_t>(copyWidth) * 4);
        if (!alphaInRightHalf)
            continue;
        // This runs over the texture's full width, not copyWidth. For example, with a 64-wide
        // texture and a 128-wide frame, texel 10 takes bits 16..23 of frame pixel 74. Texels whose
        // partner lies past the frame's right edge get alpha 0.
        for (int x = 0; x < width; ++x)
        {
            const int source = width + x;
            const std::uint32_t alpha = source < frame.width ? (in[source] >> 16) & 0xFF : 0;
            out[x] = (out[x] & 0x00FFFFFF) | alpha << 24;
        }
    }
    // This runs once, after every row is written, so the padding repeats the final colours and the
    // final alpha.
    ExtendPixelEdges(texture.Pixels(), texture.Width(), texture.Height(), texture.PitchWidth(), texture.PitchHeight());
}

// Worked with a 100 x 80 picture and a 20 x 10 border. At (10, 5) both axes are near, giving 255 *
// 10 * 5 / 200 = 63. At (10, 40) only x is near, giving 10 * 12.75 = 127, and at (81, 40) it is
// (100 - 81) * 12.75 = 242. Column 80 counts as near for the corner test (>=) but not for the ramp
// (>), so (80, 40) stays 255 while (80, 5) takes the corner value 127.
std::uint8_t SoftEdgeMaskAlpha(int x, int y, int width, int height, int softWidth, int softHeight)
{
    const int sw = softWidth;
    const int sh = softHeight;
    const bool nearX = x <= sw || x >= width - sw;
    const bool nearY = y <= sh || y >= height - sh;
    if (nearX && nearY)
    {
        // 64-bit: a soft border as large as the picture would overflow the products.
        const std::int64_t area = static_cast<std::int64_t>(sw) * sh;
        const std::int64_t fromX = x <= sw ? x : width - x;
        const std::int64_t fromY = y <= sh ? y : height - y;
        return static_cast<std::uint8_t>(255 * fromX * fromY / area);
    }
    // Outside the corners at most one of x and y is near, so at most one ramp below fires and the
    // y assignment never overrides an x value.
    int alpha = 255;
    const float rampX = 255.0f / sw;
    const float rampY = 255.0f / sh;
    if (x <= sw)
        alpha = static_cast<int>(x * rampX);
    else if (x > width - sw)
        alpha = static_cast<int>((width - x) * rampX);
    if (y <= sh)
        alpha = static_cast<int>(y * rampY);
    else if (y > height - sh)
        alpha = static_cast<int>((height - y) * rampY);
    return static_cast<std::uint8_t>(alpha);
}

void FillSoftEdgeMask(Graphics::TBitmap_t& mask, int pictureWidth, int pictureHeight, int imageWidth,
                      int imageHeight, int softWidth, int softHeight)
{
    // Only the alpha is shaped: the mask stage multiplies the picture by the mask's colour too.
    const int fillWidth = std::min(pictureWidth, mask.PitchWidth());
    // The first pass walks the surface with PitchWidth as stride and covers the whole padded
    // picture, so texels outside the image keep alpha 255. The second pass ramps only the image:
    // for a 100 x 60 image on a 128-wide picture, the ramp ends at column 99, not 127.
    for (int y = 0; y < std::min(pictureHeight, mask.PitchHeight()); ++y)
        std::fill_n(mask.Pixels() + static_cast<std::size_t>(y) * mask.PitchWidth(), fillWidth, 0xFFFFFFFFu);
    for (int y = 0; y < std::min(imageHeight, mask.Height()); ++y)
    {
        Graphics::TColor_t* row = mask.Row(y).pixels;
        for (int x = 0; x < std::min(imageWidth, mask.Width()); ++x)
        {
            const std::uint32_t alpha = SoftEdgeMaskAlpha(x, y, imageWidth, imageHeight, softWidth, softHeight);
            row[x] = (row[x] & 0x00FFFFFF) | alpha << 24;
        }
    }
}

} // namespace Brackwen
