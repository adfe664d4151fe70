// The offscreen OpenGL test window.
#include "platform/graphics/gl/tests/GlFixture.h"

#include <cstdio>
#include <cstdlib>

using namespace platform;
using namespace platform::graphics;

void GlFixture::SetUp()
{
    std::string error;
    // The last argument asks the window for depth and stencil, matching the last field of the
    // present parameters below; the depth and stencil tests rely on both.
    window = CreateWindow("gl test", WindowMode::Windowed, kSize, kSize, true, error);
    ASSERT_NE(window, nullptr) << error;
    device = CreateDevice(*window, PresentParameters{kSize, kSize, false, true}, error);
    // rfind from position 0 is a starts-with test: only a failure to make a context skips the
    // test, and any other error fails at the assertion below.
    if (device == nullptr && error.rfind("can't create an OpenGL context", 0) == 0)
        GTEST_SKIP() << "no OpenGL context can be made on this machine (" << error
                     << "); the offscreen display needs Mesa's EGL (libegl-mesa0) and a GL driver (libgl1-mesa-dri)";
    ASSERT_NE(device, nullptr) << error;
    // Every test of the fixture starts inside a scene on the back buffer; TearDown ends it.
    ASSERT_TRUE(device->BeginScene(nullptr));
    PixelProjection(kSize, kSize);
    device->SetTextureFilter(false);
}

void GlFixture::TearDown()
{
    // Device is null when SetUp stopped before making it; the device is released before the window
    // it was made from.
    if (device)
        device->EndScene();
    device.reset();
    window.reset();
}

void GlFixture::Quad(Vertex* v, float x0, float y0, float x1, float y1, uint32_t color, float z, float u, float vMax)
{
    // Corners run from the top-left round to the bottom-left; the last two fields of each vertex
    // are its mask coordinates, always 0..1 here.
    v[0] = Vertex{x0, y0, z, color, 0, 0, 0, 0};
    v[1] = Vertex{x1, y0, z, color, u, 0, 1, 0};
    v[2] = Vertex{x1, y1, z, color, u, vMax, 1, 1};
    v[3] = Vertex{x0, y1, z, color, 0, vMax, 0, 1};
}

void GlFixture::DrawQuad(float x0, float y0, float x1, float y1, uint32_t color, float z, float u)
{
    Quad(device->BatchVertices(), x0, y0, x1, y1, color, z, u);
    device->DrawBatch(Primitive::Quads, 1);
}

void GlFixture::PixelProjection(int width, int height)
{
    // The y scale runs first, taking window rows 0..height into the ortho's -height..0 range, so y
    // grows down the window and one unit is one pixel.
    device->SetProjection(
        Multiply(ScalingMatrix(1, -1, 1), OrthoOffCenterMatrix(0, float(width), -float(height), 0, 0, 1)));
}

std::unique_ptr<Texture> GlFixture::MakeTexture(int width, int height, std::vector<uint32_t> pixels)
{
    image::Image image;
    image.width = width;
    image.height = height;
    image.pixels = std::move(pixels);
    return device->CreateTexture(image);
}

uint32_t GlFixture::Pixel(int x, int y)
{
    std::vector<uint32_t> pixels;
    int width = 0, height = 0;
    // Each call reads the whole buffer back; a point outside it returns a fixed value instead of
    // indexing past the vector.
    EXPECT_TRUE(device->ReadBackBuffer(pixels, width, height));
    if (x < 0 || y < 0 || x >= width || y >= height)
        return 0xDEADBEEF;
    return pixels[static_cast<size_t>(y) * width + x];
}

::testing::AssertionResult ColorNear(uint32_t actual, uint32_t expected, int tolerance)
{
    // Each of the four bytes is compared on its own: 0xFF80007F against 0xFF800080 differs by 1 in
    // the low byte and passes at the default tolerance of 2.
    for (int shift = 0; shift < 32; shift += 8)
        if (std::abs(int(actual >> shift & 0xFF) - int(expected >> shift & 0xFF)) > tolerance)
        {
            char text[64];
            std::snprintf(text, sizeof text, "0x%08X, expected 0x%08X", actual, expected);
            return ::testing::AssertionFailure() << text;
        }
    return ::testing::AssertionSuccess();
}
