// The fixture of the pixel tests on OpenGL: the real engine started on the
// offscreen display, and its back buffer read back through a snapshot.
#pragma once

#include "engine/tests/EngineTestSupport.h"
#include "platform/image/Image.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>

class GlPixelTest : public ::testing::Test
{
protected:
    // Starts the engine with texture filtering off, so that texels land on
    // pixels unblended; false (skip the test) where no OpenGL context can be made.
    bool Start(int screenWidth, int screenHeight, bool widescreen, int desktopWidth = 0, int desktopHeight = 0);

    // The back buffer as the last frame left it.
    platform::image::Image Picture();

    // A texture of that picture size whose texel (x, y) is texel(x, y).
    HTEXTURE PaintedTexture(int width, int height, const std::function<std::uint32_t(int, int)>& texel);

    // The pixel's colour without its alpha.
    static std::uint32_t At(const platform::image::Image& image, int x, int y);

    EngineRef engine;
};
