// The video entity's pixel work: a decoded frame into a locked texture, and the soft-edge mask.
#pragma once

#include "Brackwen/Engine/Graphics/TBitmap.h"
#include "platform/video/VideoClip.h"

#include <cstdint>

namespace Brackwen {

// Copies the frame into the texture the bitmap views (TBitmap_t::Create), row by row over the
// texture's image; with the alpha in the right half, each texel's alpha is the red byte of the
// frame pixel one picture width to its right (0 beyond the frame). The image's last column and
// row are then repeated into the surface's padding so that filtering never blends in stale texels.
void CopyVideoFrame(Graphics::TBitmap_t& texture, const platform::video::VideoFrame& frame, bool alphaInRightHalf);

// The alpha of the soft-edge mask at (x, y) of a width x height picture with a softWidth x
// softHeight border (both at least 1): a product ramp in the corners, a linear one along the
// edges, 255 inside.
std::uint8_t SoftEdgeMaskAlpha(int x, int y, int width, int height, int softWidth, int softHeight);

// Fills the locked mask with opaque white over pictureWidth x pictureHeight, then writes the
// soft-edge alpha over the imageWidth x imageHeight picture.
void FillSoftEdgeMask(Graphics::TBitmap_t& mask, int pictureWidth, int pictureHeight, int imageWidth,
                      int imageHeight, int softWidth, int softHeight);

} // namespace Brackwen
