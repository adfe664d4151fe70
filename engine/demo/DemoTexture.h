// Textures the demo paints in code, so that it needs no image file.
#pragma once

#include "engine/ORB.h"

#include <cstdint>

// A texture of width x height whose pixel is texel(x, y), x and y the pixel's
// centre in 0..1 across the picture.
template <typename Texel>
HTEXTURE PaintTexture(ORB& orb, int width, int height, Texel texel)
{
    HTEXTURE texture = orb.Texture_Create(width, height);
    std::uint32_t* pixels = orb.Texture_Lock(texture, false);
    if (!pixels)
        return texture;
    const int pitch = orb.Texture_GetWidth(texture);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pixels[y * pitch + x] = texel((x + 0.5f) / width, (y + 0.5f) / height);
    orb.Texture_Unlock(texture);
    return texture;
}
