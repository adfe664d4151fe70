// A frame handed to the renderer in parts draws the same pixels as one handed over whole.
#include "platform/graphics/gl/GlDevice.h"
#include "platform/graphics/gl/tests/GlFixture.h"

#include <climits>
#include <cmath>
#include <functional>

using namespace platform::graphics;

namespace {

class GlSplitFrame : public GlFixture
{
protected:
    // A size x size quad turned by angle about (x, y), with the texture's corner
    // 0..1 and one colour.
    void Sprite(Vertex* v, float x, float y, float size, float angle, uint32_t color)
    {
        // c and s are the cosine and sine scaled by half the size, so turning the unit corners
        // (±1) gives a square of side size centred on (x, y); for angle 0 and size 30, c = 15 and
        // s = 0, and the corners land at x ± 15, y ± 15.
        const float c = std::cos(angle) * size / 2, s = std::sin(angle) * size / 2;
        const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (int k = 0; k < 4; ++k)
        {
            const float cx = corners[k][0], cy = corners[k][1];
            // Texture coordinates map corner -1 to 0 and +1 to 1; depth is 0.5 and the last two
            // fields are 0.
            v[k] = Vertex{x + cx * c - cy * s, y + cx * s + cy * c, 0.5f, color, (cx + 1) / 2, (cy + 1) / 2, 0, 0};
        }
    }

    // Overlapping sprites, one batch each, alternating between blends.
    void BlendedSprites(int first, int count)
    {
        // Even batches blend over with InvSrcAlpha and odd ones add with One, so every batch
        // changes the blend state that each part of a split frame must carry over.
        const BlendFactor destinations[] = {BlendFactor::InvSrcAlpha, BlendFactor::One};
        for (int i = first; i < first + count; ++i)
        {
            device->SetBlendFactors(BlendFactor::SrcAlpha, destinations[i % 2]);
            // The colour keeps alpha 0xC0 and takes its RGB from 0x3F7FBF times (i + 1), cut to 24
            // bits (i = 1 gives 0x7EFF7E), so every sprite differs; x steps by 6.1 and y cycles
            // over three rows so that neighbours overlap.
            Sprite(device->BatchVertices(), 14.3f + i * 6.1f, 20.7f + (i % 3) * 9.4f, 30, 0.4f + i * 0.9f,
                   0xC0000000u | (0x3F7FBF * (i + 1) & 0xFFFFFF));
            // The second quad follows the first four vertices of the same batch.
            Sprite(device->BatchVertices() + 4, 40.1f - i * 3.3f, 44.2f, 22, -0.3f * i, 0x90FFFFFF);
            device->DrawBatch(Primitive::Quads, 2);
        }
    }

    // A 16 x 16 texture whose alpha falls from the centre to 0 at the unit circle, over a checker
    // of 4 x 4 blocks in two colours.
    std::unique_ptr<Texture> Disc()
    {
        std::vector<uint32_t> texels(16 * 16);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
            {
                // Texel centres map to -1..1 (x = 0 gives 0.5 / 8 - 1 = -0.9375); d is the squared
                // distance from the centre.
                const float dx = (x + 0.5f) / 8 - 1, dy = (y + 0.5f) / 8 - 1, d = dx * dx + dy * dy;
                // d = 0.5 gives alpha 127; d at or beyond 1 gives 0.
                const auto alpha = static_cast<uint32_t>(d >= 1 ? 0 : (1 - d) * 255);
                texels[y * 16 + x] = alpha << 24 | (((x / 4 + y / 4) & 1) ? 0xFFE0A0u : 0x80C0FFu);
            }
        return MakeTexture(16, 16, texels);
    }

    // Draws the scene once in the chosen mode and returns the whole back buffer.
    std::vector<uint32_t> Frame(const std::function<void()>& scene, bool split)
    {
        auto& gl = static_cast<GlDevice&>(*device);
        // The two modes differ only in the third size, 0 when split and INT_MAX when whole; the
        // test's name states that the split mode hands the frame over after every batch.
        gl.SplitFrames(split ? FrameParts::Sizes{1, 0, 0} : FrameParts::Sizes{1, 0, INT_MAX});
        device->SetTextureFilter(true);
        // Filter and clear are set afresh so that both runs start from the same state and
        // background.
        device->Clear(kClearTarget, 0xFF203040, 1, 0);
        scene();
        std::vector<uint32_t> pixels;
        int width = 0, height = 0;
        // EXPECT rather than ASSERT, because gtest's ASSERT macros need a function returning void.
        EXPECT_TRUE(device->ReadBackBuffer(pixels, width, height));
        return pixels;
    }
};

} // namespace

TEST_F(GlSplitFrame, AFrameHandedOverAfterEveryBatchDrawsTheSamePixels)
{
    std::unique_ptr<Texture> disc = Disc();
    const struct
    {
        const char* name;
        std::function<void()> scene;
    } cases[] = {
        {"blended sprites overlapping across the parts",
         [&] {
             device->SetTexture(0, disc.get());
             BlendedSprites(0, 6);
         }},
        {"a texture rewritten between the batches that draw it",
         [&] {
             // Its last texel is half transparent, so the first sprites blend it.
             auto texture = MakeTexture(2, 2, {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0x80FFFFFF});
             device->SetTexture(0, texture.get());
             BlendedSprites(0, 2);
             uint32_t* pixels = texture->Lock(false);
             ASSERT_NE(pixels, nullptr);
             for (int i = 0; i < 4; ++i)
                 pixels[i] = 0xFFFFFF00 - i * 0x40000000u;
             texture->Unlock();
             BlendedSprites(2, 2);
             EXPECT_TRUE(ColorNear(Pixel(61, 44), 0xFF203040, 0)) << "apart from the scene";
         }},
        {"drawn into a target, then from it",
         [&] {
             auto target = device->CreateRenderTarget(kSize, kSize, false);
             ASSERT_NE(target, nullptr);
             device->EndScene();
             ASSERT_TRUE(device->BeginScene(target.get()));
             PixelProjection(kSize, kSize);
             // The target's clear colour has alpha 0x80, so drawing the target later blends it
             // with the back buffer.
             device->Clear(kClearTarget, 0x80102030, 1, 0);
             device->SetTexture(0, disc.get());
             BlendedSprites(0, 3);
             device->EndScene();
             ASSERT_TRUE(device->BeginScene(nullptr));
             PixelProjection(kSize, kSize);
             BlendedSprites(3, 2);
             device->SetBlendFactors(BlendFactor::SrcAlpha, BlendFactor::InvSrcAlpha);
             device->SetTexture(0, &target->GetTexture());
             Sprite(device->BatchVertices(), 30, 34, 50, 0.2f, 0xC0FFFFFF);
             device->DrawBatch(Primitive::Quads, 1);
             device->SetTexture(0, disc.get());
             BlendedSprites(5, 2);
         }},
        {"read back halfway",
         [&] {
             device->SetTexture(0, disc.get());
             BlendedSprites(0, 3);
             // Reading back in mid-scene must show drawing already done, and the comparison checks
             // it disturbs nothing drawn after.
             EXPECT_NE(Pixel(20, 20), 0xFF203040u) << "something is drawn";
             BlendedSprites(3, 3);
         }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The same lambda runs twice, so each case makes its own textures inside it.
        const std::vector<uint32_t> whole = Frame(c.scene, false);
        const std::vector<uint32_t> split = Frame(c.scene, true);
        ASSERT_EQ(whole.size(), split.size());
        int differ = 0;
        for (size_t i = 0; i < whole.size(); ++i)
            differ += whole[i] != split[i];
        EXPECT_EQ(differ, 0) << "pixels differ";
        // These two checks keep the comparison from passing on a blank or fully covered frame.
        EXPECT_GT(std::count(whole.begin(), whole.end(), 0xFF203040u), 0) << "some background is left";
        EXPECT_LT(std::count(whole.begin(), whole.end(), 0xFF203040u), int(whole.size() / 2)) << "most is drawn";
    }
}
