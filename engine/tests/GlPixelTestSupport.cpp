// Starting the engine on the offscreen OpenGL display and reading its pictures back.
#include "engine/tests/GlPixelTestSupport.h"

bool GlPixelTest::Start(int screenWidth, int screenHeight, bool widescreen, int desktopWidth, int desktopHeight)
{
    engine->System_SetStateBool(ORB_USESOUND, false);
    engine->System_SetStateInt(ORB_SCREENWIDTH, screenWidth);
    engine->System_SetStateInt(ORB_SCREENHEIGHT, screenHeight);
    engine->System_SetStateInt(ORB_DESKTOPWIDTH, desktopWidth);
    engine->System_SetStateInt(ORB_DESKTOPHEIGHT, desktopHeight);
    // The two flags are always set opposite: widescreen runs full screen, anything else runs
    // windowed.
    engine->System_SetStateBool(ORB_WINDOWED, !widescreen);
    engine->System_SetStateBool(ORB_WIDESCREEN, widescreen);
    engine->System_SetStateBool(ORB_TEXTUREFILTER, false);
    // The log is captured across System_Initiate so that a missing OpenGL context can be told
    // apart from any other failure to start.
    LogCapture log(*engine, "gl-pixels");
    if (engine->System_Initiate())
        return true;
    if (log.Contains("can't create an OpenGL context"))
        return false;
    // Any other failure to start fails the test with the engine's message, and still returns false
    // so the caller stops.
    ADD_FAILURE() << engine->System_GetErrorMessage();
    return false;
}

platform::image::Image GlPixelTest::Picture()
{
    // The picture is whatever System_Snapshot wrote, decoded back from a scratch file.
    std::string path = Scratch("gl-pixels-shot") + "/frame.bmp";
    engine->System_Snapshot(path.c_str());
    platform::image::Image image;
    std::string error;
    EXPECT_TRUE(platform::image::DecodeFile(path, image, error)) << error;
    return image;
}

HTEXTURE GlPixelTest::PaintedTexture(int width, int height, const std::function<std::uint32_t(int, int)>& texel)
{
    HTEXTURE texture = engine->Texture_Create(width, height);
    std::uint32_t* pixels = engine->Texture_Lock(texture, false);
    EXPECT_NE(pixels, nullptr);
    // A failed lock is already recorded by EXPECT_NE, and the unpainted texture is returned
    // anyway.
    if (!pixels)
        return texture;
    // Rows are stepped by the engine's reported texture width rather than the width asked for,
    // which keeps each texel in its row if the two differ.
    const int pitch = engine->Texture_GetWidth(texture);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pixels[y * pitch + x] = texel(x, y);
    engine->Texture_Unlock(texture);
    return texture;
}

std::uint32_t GlPixelTest::At(const platform::image::Image& image, int x, int y)
{
    // Row-major with the image width as stride, y widened before multiplying; the mask drops the
    // top byte, the alpha.
    return image.pixels[static_cast<size_t>(y) * image.width + x] & 0xFFFFFF;
}
