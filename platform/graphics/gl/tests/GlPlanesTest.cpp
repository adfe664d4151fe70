// Pictures given as Y'CbCr planes: drawn as the pixels a lock sees, edges included, and back to
// pixels after a write lock.
#include "platform/graphics/gl/tests/GlFixture.h"

#include <thread>

using namespace platform::graphics;
using platform::image::YCbCrPicture;

namespace {

// A 5 x 3 picture with 4:2:0 chroma (3 x 2 samples); every luma sample differs, and no colour
// channel reaches 0 or 255, where conversion and filtering would not commute.
YCbCrPicture Picture(bool plainChroma)
{
    YCbCrPicture picture;
    picture.Resize(5, 3, 1, 1);
    for (size_t i = 0; i < picture.planes[YCbCrPicture::kY].size(); ++i)
        picture.planes[YCbCrPicture::kY][i] = static_cast<uint8_t>(60 + 10 * i);
    std::vector<uint8_t>& chroma = picture.planes[YCbCrPicture::kCbCr];
    for (size_t i = 0; i < chroma.size() / 2; ++i)
    {
        chroma[2 * i] = static_cast<uint8_t>(plainChroma ? 120 : 100 + 10 * i);
        chroma[2 * i + 1] = static_cast<uint8_t>(plainChroma ? 140 : 150 - 8 * i);
    }
    return picture;
}

class GlPlanes : public GlFixture
{
protected:
    // The picture drawn 8 times enlarged at the top left, its 5 x 3 texels filling 40 x 24 pixels.
    void DrawPicture(Texture& texture, bool linear)
    {
        device->Clear(kClearTarget, 0xFF000000, 1, 0);
        device->SetTextureFilter(linear);
        device->SetTexture(0, &texture);
        Quad(device->BatchVertices(), 0, 0, 40, 24, 0xFFFFFFFF, 0.5f, 5.f / texture.Width(), 3.f / texture.Height());
        device->DrawBatch(Primitive::Quads, 1);
    }

    // The pixels a lock of the texture sees, as a texture of their own.
    std::unique_ptr<Texture> CopyOfPixels(Texture& texture)
    {
        const uint32_t* pixels = texture.Lock(true);
        std::vector<uint32_t> copy(pixels, pixels + texture.Width() * texture.Height());
        texture.Unlock();
        return MakeTexture(texture.Width(), texture.Height(), std::move(copy));
    }

    void ExpectSamePicture(Texture& planes, Texture& pixels, bool linear)
    {
        DrawPicture(pixels, linear);
        std::vector<uint32_t> expected;
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 40; ++x)
                expected.push_back(Pixel(x, y));
        DrawPicture(planes, linear);
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 40; ++x)
                ASSERT_TRUE(ColorNear(Pixel(x, y), expected[static_cast<size_t>(y) * 40 + x], 2)) << x << ", " << y;
    }
};

} // namespace

TEST_F(GlPlanes, DrawnAsTheConvertedPixelsUpToTheEdges)
{
    // Filtered chroma is blended at its own resolution, so the linear case keeps the chroma plain;
    // its right column and bottom row show whether the planes' edges were extended.
    const struct
    {
        const char* name;
        bool linear;
    } cases[] = {{"nearest", false}, {"linear", true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto texture = device->CreateTexture(5, 3);
        YCbCrPicture picture = Picture(c.linear);
        ASSERT_TRUE(texture->SetPlanes(picture));
        ASSERT_TRUE(texture->ShowsPlanes());
        auto pixels = CopyOfPixels(*texture);
        ExpectSamePicture(*texture, *pixels, c.linear);
    }
}

TEST_F(GlPlanes, PlanesGivenTwiceBeforeADrawShowTheLast)
{
    auto texture = device->CreateTexture(5, 3);
    YCbCrPicture first = Picture(true);
    ASSERT_TRUE(texture->SetPlanes(first));
    YCbCrPicture second = Picture(false);
    ASSERT_TRUE(texture->SetPlanes(second));
    auto pixels = CopyOfPixels(*texture);
    ExpectSamePicture(*texture, *pixels, false);
}

TEST_F(GlPlanes, DrawnOpaqueTheyReplaceThePictureAndTranslucentTheyBlend)
{
    auto texture = device->CreateTexture(5, 3);
    YCbCrPicture picture = Picture(false);
    ASSERT_TRUE(texture->SetPlanes(picture));
    auto pixels = CopyOfPixels(*texture);
    // Each drawn as the pixels a lock sees are drawn, over a red picture that the translucent one
    // lets through.
    const uint32_t colors[] = {0xFFFFFFFF, 0x80FFFFFF};
    for (const uint32_t color : colors)
    {
        SCOPED_TRACE(color >> 24);
        std::vector<uint32_t> expected;
        for (Texture* drawn : {pixels.get(), texture.get()})
        {
            device->Clear(kClearTarget, 0xFFFF0000, 1, 0);
            device->SetTextureFilter(false);
            device->SetTexture(0, drawn);
            Quad(device->BatchVertices(), 0, 0, 40, 24, color, 0.5f, 5.f / drawn->Width(), 3.f / drawn->Height());
            device->DrawBatch(Primitive::Quads, 1);
            for (int y = 0; y < 24; y += 4)
                for (int x = 0; x < 40; x += 4)
                {
                    if (drawn == pixels.get())
                        expected.push_back(Pixel(x, y));
                    else
                        ASSERT_TRUE(ColorNear(Pixel(x, y), expected[static_cast<size_t>(y / 4) * 10 + x / 4], 2))
                            << x << ", " << y;
                }
        }
    }
    // A sprite drawn after the opaque video still blends.
    device->SetTexture(0, nullptr);
    device->Clear(kClearTarget, 0xFF000000, 1, 0);
    DrawQuad(0, 0, 8, 8, 0x80FFFFFF);
    EXPECT_TRUE(ColorNear(Pixel(4, 4), 0xFF808080, 2));
}

TEST_F(GlPlanes, AVideosFirstPlanesDrawNothingAndLeaveTheStatesAsSet)
{
    // The first planes are readied for drawing at once, between the batches of a scene.
    device->Clear(kClearTarget, 0xFFFF0000, 1, 0);
    auto green = MakeTexture(1, 1, {0xFF00FF00});
    device->SetTexture(0, green.get());
    auto texture = device->CreateTexture(5, 3);
    YCbCrPicture picture = Picture(false);
    ASSERT_TRUE(texture->SetPlanes(picture));
    std::vector<uint32_t> pixels;
    int width = 0, height = 0;
    ASSERT_TRUE(device->ReadBackBuffer(pixels, width, height));
    for (size_t i = 0; i < pixels.size(); ++i)
        ASSERT_EQ(pixels[i], 0xFFFF0000u) << "pixel " << i;
    // The texture and the blending set before still apply.
    DrawQuad(0, 0, 8, 8, 0x80FFFFFF);
    EXPECT_TRUE(ColorNear(Pixel(4, 4), 0xFF7F8000, 2));
}

TEST_F(GlPlanes, FirstPlanesUploadedWhileABatchIsReadiedLeaveThatBatchsDrawing)
{
    // Given on another thread in the middle of a scene, the planes are uploaded when a batch first
    // needs the texture, here as its mask: that batch is still drawn with its own program.
    device->Clear(kClearTarget, 0xFFFF0000, 1, 0);
    auto green = MakeTexture(1, 1, {0xFF00FF00});
    auto video = device->CreateTexture(5, 3);
    std::thread([&] {
        YCbCrPicture picture = Picture(false);
        ASSERT_TRUE(video->SetPlanes(picture));
    }).join();
    device->SetTexture(0, green.get());
    device->SetTexture(1, video.get());
    DrawQuad(0, 0, 8, 8, 0xFFFFFFFF);
    EXPECT_TRUE(ColorNear(Pixel(4, 4), 0xFFFF0000, 0)) << "the mask's pixels, never written, hide the quad";
}

TEST_F(GlPlanes, AMaskStillApplies)
{
    auto texture = device->CreateTexture(5, 3);
    YCbCrPicture picture = Picture(true);
    ASSERT_TRUE(texture->SetPlanes(picture));
    auto pixels = CopyOfPixels(*texture);
    // Opaque on the left, transparent on the right.
    auto mask = MakeTexture(2, 1, {0xFFFFFFFF, 0x00FFFFFF});
    device->SetTexture(1, mask.get());
    ExpectSamePicture(*texture, *pixels, false);
    EXPECT_TRUE(ColorNear(Pixel(30, 10), 0xFF000000, 0)) << "masked out";
}

TEST_F(GlPlanes, AWriteLockShowsThePixelsAgain)
{
    auto texture = device->CreateTexture(5, 3);
    YCbCrPicture picture = Picture(false);
    ASSERT_TRUE(texture->SetPlanes(picture));
    uint32_t* pixels = texture->Lock(false, nullptr);
    ASSERT_NE(pixels, nullptr);
    pixels[0] = 0xFFFF00FF;
    texture->Unlock();
    EXPECT_FALSE(texture->ShowsPlanes());
    auto expected = CopyOfPixels(*texture);
    ExpectSamePicture(*texture, *expected, false);
    EXPECT_TRUE(ColorNear(Pixel(3, 3), 0xFFFF00FF, 0));
}

TEST_F(GlPlanes, PlanesGivenOnAnotherThreadReachTheNextScene)
{
    auto texture = device->CreateTexture(5, 3);
    std::thread([&] {
        YCbCrPicture picture = Picture(false);
        ASSERT_TRUE(texture->SetPlanes(picture));
    }).join();
    device->EndScene();
    device->BeginScene(nullptr);
    auto pixels = CopyOfPixels(*texture);
    ExpectSamePicture(*texture, *pixels, false);
}
