// The recording device: what the layers above draw is kept with its states.
#include "platform/graphics/headless/HeadlessDevice.h"

#include <gtest/gtest.h>

using namespace platform::graphics;

namespace {

// 1024 x 768; the third field is vsync, as the reset test reads back.
const PresentParameters kParameters{1024, 768, false, true};

void WriteQuad(Vertex* v, float x, uint32_t color)
{
    // A 10 x 10 square at x with corners (x, 0), (x + 10, 0), (x + 10, 10), (x, 10); texture
    // coordinates are 0.
    for (int i = 0; i < 4; ++i)
        v[i] = Vertex{x + (i == 1 || i == 2 ? 10.f : 0.f), i >= 2 ? 10.f : 0.f, 0.5f, color, 0, 0, 0, 0};
}

} // namespace

TEST(platform_graphics_Headless, BatchesAreRecordedWithTheStatesTheyWereDrawnWith)
{
    HeadlessDevice device(kParameters);
    auto texture = device.CreateTexture(16, 16);
    auto mask = device.CreateTexture(8, 8);
    ASSERT_TRUE(device.BeginScene(nullptr));
    // Vertices go in before the states are set: a record takes the states current at DrawBatch.
    WriteQuad(device.BatchVertices(), 0, 0xFFFFFFFF);
    WriteQuad(device.BatchVertices() + 4, 20, 0x80FFFFFF);
    device.SetTexture(0, texture.get());
    device.SetTexture(1, mask.get());
    device.SetMaskTransform(2, 0.5f, 0.25f, 0);
    device.SetBlendFactors(BlendFactor::SrcAlpha, BlendFactor::One);
    device.SetColorOp(ColorOp::Add);
    device.SetStencilEnabled(true);
    device.SetStencil(StencilState{StencilFunc::Equal, 1, StencilOp::Keep});
    const Rect clip{10, 20, 100, 50};
    device.SetClipRect(&clip);
    device.DrawBatch(Primitive::Quads, 2);

    // The second batch changes states after the first was recorded, so the first record must keep
    // the old ones.
    device.SetTexture(1, nullptr);
    device.SetClipRect(nullptr);
    device.DrawBatch(Primitive::Lines, 1);
    device.EndScene();
    device.Present();

    ASSERT_EQ(device.Draws().size(), 2u);
    const DrawRecord& quads = device.Draws()[0];
    EXPECT_EQ(quads.type, Primitive::Quads);
    EXPECT_EQ(quads.count, 2);
    ASSERT_EQ(quads.vertices.size(), 8u);
    // Vertex 5 is the second quad's second corner: 20 + 10 = 30.
    EXPECT_EQ(quads.vertices[5].x, 30.f);
    EXPECT_EQ(quads.vertices[4].color, 0x80FFFFFFu);
    EXPECT_EQ(quads.state.texture[0], texture.get());
    EXPECT_EQ(quads.state.texture[1], mask.get());
    EXPECT_EQ(quads.state.maskScaleX, 2.f);
    EXPECT_EQ(quads.state.maskOffsetX, 0.25f);
    EXPECT_EQ(quads.state.destination, BlendFactor::One);
    EXPECT_EQ(quads.state.colorOp, ColorOp::Add);
    EXPECT_TRUE(quads.state.stencilEnabled);
    EXPECT_EQ(quads.state.stencil, (StencilState{StencilFunc::Equal, 1, StencilOp::Keep}));
    EXPECT_TRUE(quads.state.clipped);
    EXPECT_EQ(quads.state.clip, clip);
    EXPECT_EQ(quads.target, nullptr);

    const DrawRecord& lines = device.Draws()[1];
    // One line is two vertices.
    EXPECT_EQ(lines.vertices.size(), 2u);
    EXPECT_EQ(lines.state.texture[1], nullptr);
    EXPECT_FALSE(lines.state.clipped);
    EXPECT_EQ(device.Presents(), 1);
    // Creating textures is not logged, so the call log starts at BeginScene and the eight setters
    // come before the draw.
    EXPECT_EQ(device.Calls().front(), "BeginScene");
    EXPECT_EQ(device.Calls()[7], "SetStencil Equal 1 Keep");
    EXPECT_EQ(device.Calls()[9], "DrawBatch Quads 2");
}

TEST(platform_graphics_Headless, ScenesStartUnclippedOnTheirTarget)
{
    HeadlessDevice device(kParameters);
    auto target = device.CreateRenderTarget(100, 50, true);
    ASSERT_NE(target, nullptr);
    // 100 x 50 is rounded up to 128 x 64.
    EXPECT_EQ(target->Width(), 128);
    EXPECT_EQ(target->Height(), 64);
    EXPECT_TRUE(target->HasDepth());
    // The target's texture is made with the render-target flag and cannot be locked.
    EXPECT_FALSE(target->GetTexture().IsLockable());

    const Rect clip{0, 0, 5, 5};
    // A clip set before BeginScene is dropped when the scene starts.
    device.SetClipRect(&clip);
    ASSERT_TRUE(device.BeginScene(target.get()));
    EXPECT_FALSE(device.State().clipped);
    device.Clear(kClearTarget | kClearDepth, 0xFF0000FF, 1, 0);
    device.DrawBatch(Primitive::Triangles, 1);
    device.EndScene();
    EXPECT_EQ(device.Draws()[0].target, target.get());
    EXPECT_EQ(device.Clears()[0].target, target.get());
    // The two flags together give 3.
    EXPECT_EQ(device.Clears()[0].flags, 3u);
}

TEST(platform_graphics_Headless, ALostDeviceRefusesScenesUntilResetWhichRenewsTargetTextures)
{
    HeadlessDevice device(kParameters);
    auto target = device.CreateRenderTarget(64, 64, false);
    // Kept only for comparing addresses; the old texture is destroyed by Reset.
    const Texture* before = &target->GetTexture();
    device.Lose();
    EXPECT_TRUE(device.IsLost());
    EXPECT_FALSE(device.BeginScene(nullptr));

    const PresentParameters widescreen{1920, 1080, true, false};
    EXPECT_TRUE(device.Reset(widescreen));
    EXPECT_FALSE(device.IsLost());
    EXPECT_EQ(device.Parameters().width, 1920);
    EXPECT_TRUE(device.Parameters().vsync);
    // Reset gives the target a new texture of the same size.
    EXPECT_NE(&target->GetTexture(), before);
    EXPECT_EQ(target->GetTexture().Width(), 64);
    EXPECT_TRUE(device.BeginScene(nullptr));
}

TEST(platform_graphics_Headless, TheBackBufferReadsBackAsItsLastClear)
{
    // A 4 x 2 back buffer reads back as 8 pixels.
    HeadlessDevice device(PresentParameters{4, 2, false, false});
    auto target = device.CreateRenderTarget(8, 8, false);
    device.BeginScene(nullptr);
    device.Clear(kClearTarget, 0xFF102030, 1, 1);
    device.EndScene();
    device.BeginScene(target.get());
    // Clearing the target leaves the back buffer's colour.
    device.Clear(kClearTarget, 0xFFFFFFFF, 1, 1);
    device.EndScene();

    std::vector<uint32_t> pixels;
    int width = 0, height = 0;
    ASSERT_TRUE(device.ReadBackBuffer(pixels, width, height));
    EXPECT_EQ(width, 4);
    EXPECT_EQ(height, 2);
    EXPECT_EQ(pixels, std::vector<uint32_t>(8, 0xFF102030));
}

TEST(platform_graphics_Headless, TexturesOfImpossibleSizesAreRefused)
{
    HeadlessDevice device(kParameters);
    EXPECT_EQ(device.CreateTexture(0, 10), nullptr);
    EXPECT_EQ(device.CreateTexture(10, -1), nullptr);
    // The bound is inclusive: kMaxTextureSide is accepted, one more is refused.
    EXPECT_EQ(device.CreateTexture(kMaxTextureSide + 1, 1), nullptr);
    EXPECT_EQ(device.CreateRenderTarget(0, 0, false), nullptr);
    // A default Image has sides below 1 and is refused like any other.
    EXPECT_EQ(device.CreateTexture(platform::image::Image()), nullptr);
    EXPECT_NE(device.CreateTexture(kMaxTextureSide, 1), nullptr);
}
