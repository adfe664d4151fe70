// A 64 x 64 offscreen window with the OpenGL device, and helpers to draw
// quads in window pixels and read pixels back.
#pragma once

#include "platform/graphics/Device.h"
#include "platform/window/Window.h"

#include <gtest/gtest.h>

#include <vector>

class GlFixture : public ::testing::Test
{
protected:
    static constexpr int kSize = 64;

    void SetUp() override;
    void TearDown() override;

    // A rectangle in window pixels with texture coordinates 0..u, 0..v and
    // mask coordinates 0..1.
    void Quad(platform::graphics::Vertex* v, float x0, float y0, float x1, float y1, uint32_t color, float z = 0.5f,
              float u = 1, float vMax = 1);
    void DrawQuad(float x0, float y0, float x1, float y1, uint32_t color, float z = 0.5f, float u = 1);
    // Maps window pixels 1:1 (the engine's projection with no widescreen scaling).
    void PixelProjection(int width, int height);
    std::unique_ptr<platform::graphics::Texture> MakeTexture(int width, int height, std::vector<uint32_t> pixels);
    // Reads the back buffer (or, after Present, the shown picture).
    uint32_t Pixel(int x, int y);

    std::unique_ptr<platform::Window> window;
    std::unique_ptr<platform::graphics::Device> device;
};

// Colours compared channel by channel, allowing rounding.
::testing::AssertionResult ColorNear(uint32_t actual, uint32_t expected, int tolerance = 2);
