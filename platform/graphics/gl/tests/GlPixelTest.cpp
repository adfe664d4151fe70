// What the OpenGL device draws, read back pixel by pixel.
#include "platform/graphics/gl/GlHeaders.h"
#include "platform/graphics/gl/tests/GlFixture.h"

#include <algorithm>
#include <cmath>
#include <limits>

using namespace platform::graphics;

using GlPixels = GlFixture;

TEST_F(GlPixels, ClearFillsTheBufferAndThePictureSurvivesPresent)
{
    // A clear is exact, so the tolerance is 0 here, unlike the blended results elsewhere.
    device->Clear(kClearTarget | kClearDepth | kClearStencil, 0xFF336699, 1, 0);
    EXPECT_TRUE(ColorNear(Pixel(0, 0), 0xFF336699, 0));
    EXPECT_TRUE(ColorNear(Pixel(63, 63), 0xFF336699, 0));
    // The scene the fixture began in SetUp is ended before Present.
    device->EndScene();
    device->Present();
    EXPECT_TRUE(ColorNear(Pixel(10, 50), 0xFF336699, 0)) << "a snapshot after Present reads the shown picture";
}

TEST_F(GlPixels, BlendModes)
{
    // With the nearest filtering set in SetUp, every textured pixel takes this one texel, 0x40 in
    // each colour channel.
    auto grey = MakeTexture(1, 1, {0xFF404040});
    // Worked cases: alpha blend gives red 0xFF x 0x80/0xFF = 0x80 and blue 0xFF x (1 - 0x80/0xFF)
    // = 0x7F; colour multiplied gives 0x40 x 0x80/0xFF = 0x20 red and 0x40 blue; colour added
    // gives 0x40 + 0x20, 0x40 + 0x10 and 0x40 + 0, and stops at 0xFF past it; destination colour,
    // zero multiplies each source channel by the blue background, leaving only 0x80 blue.
    const struct
    {
        const char* name;
        BlendFactor source, destination;
        ColorOp op;
        bool textured;
        uint32_t color, expected;
    } cases[] = {
        // Over a background of 0xFF0000FF (blue).
        {"alpha blend", BlendFactor::SrcAlpha, BlendFactor::InvSrcAlpha, ColorOp::Modulate, false, 0x80FF0000,
         0xFF80007F},
        {"additive", BlendFactor::SrcAlpha, BlendFactor::One, ColorOp::Modulate, false, 0x80FF0000, 0xFF8000FF},
        {"colour multiplied", BlendFactor::SrcAlpha, BlendFactor::InvSrcAlpha, ColorOp::Modulate, true, 0xFF8000FF,
         0xFF200040},
        {"colour added", BlendFactor::SrcAlpha, BlendFactor::InvSrcAlpha, ColorOp::Add, true, 0xFF201000,
         0xFF605040},
        {"colour added saturates", BlendFactor::SrcAlpha, BlendFactor::InvSrcAlpha, ColorOp::Add, true, 0xFFF0F0F0,
         0xFFFFFFFF},
        {"custom: destination colour, zero", BlendFactor::DestColor, BlendFactor::Zero, ColorOp::Modulate, false,
         0xFF80FF80, 0xFF000080},
        {"custom: one, one", BlendFactor::One, BlendFactor::One, ColorOp::Modulate, false, 0x20402000, 0xFF4020FF},
        {"custom: inverse destination colour", BlendFactor::InvDestColor, BlendFactor::Zero, ColorOp::Modulate,
         false, 0xFFFFFFFF, 0xFFFFFF00},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each case starts from the blue background again, so no case reads another's result.
        device->Clear(kClearTarget, 0xFF0000FF, 1, 0);
        device->SetBlendFactors(c.source, c.destination);
        device->SetColorOp(c.op);
        // Without a texture, only the quad's vertex colour is drawn.
        device->SetTexture(0, c.textured ? grey.get() : nullptr);
        DrawQuad(8, 8, 56, 56, c.color);
        // (32, 32) is inside the quad's 8..56 square; (4, 4) is outside it.
        EXPECT_TRUE(ColorNear(Pixel(32, 32), c.expected));
        EXPECT_TRUE(ColorNear(Pixel(4, 4), 0xFF0000FF, 0)) << "outside the quad";
    }
}

TEST_F(GlPixels, FullyTransparentTexelsDrawNothingWhateverTheBlend)
{
    // Left texel transparent (with colour), right texel opaque green.
    auto texture = MakeTexture(2, 1, {0x00FF0000, 0xFF00FF00});
    // With nearest filtering, the left 32 columns sample the transparent texel and the right 32
    // the green one.
    const struct
    {
        const char* name;
        BlendFactor source, destination;
        bool depth, stencil;
    } cases[] = {
        {"custom blend that ignores alpha", BlendFactor::One, BlendFactor::Zero, false, false},
        {"custom blend writing the stencil", BlendFactor::One, BlendFactor::Zero, false, true},
        {"alpha blend writing depth", BlendFactor::SrcAlpha, BlendFactor::InvSrcAlpha, true, false},
        {"alpha blend writing the stencil", BlendFactor::SrcAlpha, BlendFactor::InvSrcAlpha, false, true},
        {"additive", BlendFactor::SrcAlpha, BlendFactor::One, false, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Depth is cleared to 1 and the stencil to 0 before each case, so only this case's first
        // quad can have written them.
        device->Clear(kClearTarget | kClearDepth | kClearStencil, 0xFF000000, 1, 0);
        device->SetBlendFactors(c.source, c.destination);
        device->SetDepthTest(c.depth);
        device->SetDepthWrite(c.depth);
        device->SetStencilEnabled(c.stencil);
        device->SetStencil(StencilState{StencilFunc::Always, 1, StencilOp::Replace});
        device->SetTexture(0, texture.get());
        // The quad lies at depth 0.2, in front of the red quad drawn at 0.5 below.
        DrawQuad(0, 0, 64, 64, 0xFFFFFFFF, 0.2f);
        // Black at (10, 10) shows the transparent texel left the colour alone even under One,
        // Zero, which would otherwise copy its red.
        EXPECT_TRUE(ColorNear(Pixel(10, 10), 0xFF000000, 0));
        EXPECT_TRUE(ColorNear(Pixel(50, 10), 0xFF00FF00, 0));
        // Cases that write neither depth nor stencil have nothing left to check.
        if (!c.depth && !c.stencil)
            continue;

        // Red behind, or where the stencil holds 1: only the opaque half wrote either.
        device->SetTexture(0, nullptr);
        device->SetBlendFactors(BlendFactor::SrcAlpha, BlendFactor::InvSrcAlpha);
        // Depth test and write keep the case's settings; only the stencil now tests for the 1 that
        // Replace wrote.
        device->SetStencil(StencilState{StencilFunc::Equal, 1, StencilOp::Keep});
        DrawQuad(0, 0, 64, 64, 0xFFFF0000, 0.5f);
        // With depth, red passes where the transparent half wrote no depth and is hidden behind
        // the green half at 0.2; with the stencil, red shows only where the opaque half wrote 1.
        EXPECT_TRUE(ColorNear(Pixel(10, 10), c.depth ? 0xFFFF0000 : 0xFF000000, 0));
        EXPECT_TRUE(ColorNear(Pixel(50, 10), c.depth ? 0xFF00FF00 : 0xFFFF0000, 0));
    }
}

TEST_F(GlPixels, TexelsLandOnPixelsWithoutAHalfPixelShift)
{
    // 4 texels, each a different colour, over 4 pixels.
    std::vector<uint32_t> stripes = {0xFF110000, 0xFF220000, 0xFF330000, 0xFF440000};
    auto texture = MakeTexture(4, 1, stripes);
    device->Clear(kClearTarget, 0xFF000000, 1, 0);
    device->SetTexture(0, texture.get());
    // Pixel i's centre, x = 10 + i + 0.5, maps to u = (i + 0.5) / 4, the centre of texel i; a
    // half-pixel shift would put it on a texel edge.
    DrawQuad(10, 10, 14, 11, 0xFFFFFFFF);
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(ColorNear(Pixel(10 + i, 10), stripes[i], 0)) << i;
    // One pixel past the left, right and bottom edges stays black: the quad covers columns 10..13
    // of row 10 only.
    EXPECT_TRUE(ColorNear(Pixel(9, 10), 0xFF000000, 0));
    EXPECT_TRUE(ColorNear(Pixel(14, 10), 0xFF000000, 0));
    EXPECT_TRUE(ColorNear(Pixel(10, 11), 0xFF000000, 0));
}

TEST_F(GlPixels, WidescreenScalesAndCentresTheLogicalScreen)
{
    // A 32 x 64 logical screen on the 64 x 64 back buffer: s = 1, 16 pixels of bar each side.
    device->SetProjection(Multiply(Multiply(ScalingMatrix(1, -1, 1), TranslationMatrix(16, 0, 0)),
                                   OrthoOffCenterMatrix(0, 64, -64, 0, 0, 1)));
    // The scaling runs first, then the translation: logical x 0..32 lands on pixels 16..48.
    device->Clear(kClearTarget, 0xFF000000, 1, 0);
    DrawQuad(0, 0, 32, 64, 0xFFFFFFFF);
    // Columns 15 and 48 are in the bars; 16 and 47 are the first and last columns drawn.
    EXPECT_TRUE(ColorNear(Pixel(15, 30), 0xFF000000, 0));
    EXPECT_TRUE(ColorNear(Pixel(16, 30), 0xFFFFFFFF, 0));
    EXPECT_TRUE(ColorNear(Pixel(47, 30), 0xFFFFFFFF, 0));
    EXPECT_TRUE(ColorNear(Pixel(48, 30), 0xFF000000, 0));

    // Scaled by 2: logical (4, 4)-(8, 8) covers pixels 8..15.
    device->SetProjection(Multiply(Multiply(ScalingMatrix(2, -2, 1), TranslationMatrix(0, 0, 0)),
                                   OrthoOffCenterMatrix(0, 64, -64, 0, 0, 1)));
    // (4, 4)-(8, 8) scaled by 2 is pixels 8..16, so (16, 16) keeps the white of the first quad.
    DrawQuad(4, 4, 8, 8, 0xFFFF0000);
    EXPECT_TRUE(ColorNear(Pixel(8, 8), 0xFFFF0000, 0));
    EXPECT_TRUE(ColorNear(Pixel(15, 15), 0xFFFF0000, 0));
    EXPECT_TRUE(ColorNear(Pixel(16, 16), 0xFFFFFFFF, 0));
}

TEST_F(GlPixels, TheMaskMultipliesAndFollowsItsTransform)
{
    // Mask: left texel opaque white, right texel transparent.
    auto mask = MakeTexture(2, 1, {0xFFFFFFFF, 0x00FFFFFF});
    const struct
    {
        float scaleX, offsetX;
        int lastDrawnColumn;
    } cases[] = {
        {1, 0, 31},    // mask u 0..1: the left half
        {2, 0, 15},    // u * 2: the left quarter
        {1, 0.25f, 47}, // u - 0.25: three quarters
    };
    // The mask goes on unit 1 while unit 0 holds no texture, so the mask scales the green vertex
    // colour.
    device->SetTexture(1, mask.get());
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.lastDrawnColumn);
        device->Clear(kClearTarget, 0xFF000000, 1, 0);
        // Mask u runs 0..1 across the 64 columns, and the opaque left texel covers u below 0.5: u
        // x 2 < 0.5 ends at column 15, u - 0.25 < 0.5 at column 47.
        device->SetMaskTransform(c.scaleX, 1, c.offsetX, 0);
        DrawQuad(0, 0, 64, 64, 0xFF00FF00);
        EXPECT_TRUE(ColorNear(Pixel(c.lastDrawnColumn, 5), 0xFF00FF00, 0));
        // The column after the last drawn one keeps the black of the clear.
        EXPECT_TRUE(ColorNear(Pixel(c.lastDrawnColumn + 1, 5), 0xFF000000, 0));
    }

    // A grey mask darkens the picture.
    auto grey = MakeTexture(1, 1, {0xFF808080});
    device->SetTexture(1, grey.get());
    device->SetMaskTransform(1, 1, 0, 0);
    DrawQuad(0, 0, 64, 64, 0xFFFFFFFF);
    // White times the 0x80 grey mask gives 0x80, within the rounding tolerance.
    EXPECT_TRUE(ColorNear(Pixel(60, 60), 0xFF808080));
}

TEST_F(GlPixels, ClippingUsesTopLeftPixelRectangles)
{
    device->Clear(kClearTarget, 0xFF000000, 1, 0);
    // The rectangle is x, y, width, height from the top-left: columns 10..39 and rows 20..24,
    // whose edges are checked below.
    const Rect clip{10, 20, 30, 5};
    device->SetClipRect(&clip);
    DrawQuad(0, 0, 64, 64, 0xFFFFFFFF);
    EXPECT_TRUE(ColorNear(Pixel(10, 20), 0xFFFFFFFF, 0));
    EXPECT_TRUE(ColorNear(Pixel(39, 24), 0xFFFFFFFF, 0));
    EXPECT_TRUE(ColorNear(Pixel(9, 20), 0xFF000000, 0));
    EXPECT_TRUE(ColorNear(Pixel(10, 19), 0xFF000000, 0));
    EXPECT_TRUE(ColorNear(Pixel(40, 24), 0xFF000000, 0));
    EXPECT_TRUE(ColorNear(Pixel(10, 25), 0xFF000000, 0));

    // Clearing ignores the clip; removing it draws everywhere again.
    device->Clear(kClearTarget, 0xFF0000FF, 1, 0);
    EXPECT_TRUE(ColorNear(Pixel(0, 0), 0xFF0000FF, 0));
    device->SetClipRect(nullptr);
    DrawQuad(0, 0, 64, 64, 0xFFFFFFFF);
    EXPECT_TRUE(ColorNear(Pixel(0, 63), 0xFFFFFFFF, 0));
}

TEST_F(GlPixels, RenderTargetsKeepTheirTopAtTheTop)
{
    // A 64 x 64 target without depth, the size of the back buffer, so its texture maps 1:1 onto
    // it.
    auto target = device->CreateRenderTarget(64, 64, false);
    ASSERT_NE(target, nullptr);
    // The fixture's back-buffer scene is ended before the target's scene begins.
    device->EndScene();

    ASSERT_TRUE(device->BeginScene(target.get()));
    // The projection is set for the target's own size after its scene begins.
    PixelProjection(64, 64);
    device->Clear(kClearTarget, 0xFF00FF00, 1, 0);
    // A red square at the target's top-left; it must show at (5, 5) on the back buffer, not at the
    // bottom.
    DrawQuad(0, 0, 16, 16, 0xFFFF0000);
    const Rect clip{32, 48, 8, 8};
    // The clip covers target columns 32..39 and rows 48..55: (33, 49) inside turns blue, while
    // (33, 47) just above stays green.
    device->SetClipRect(&clip);
    DrawQuad(0, 0, 64, 64, 0xFF0000FF);
    device->EndScene();

    ASSERT_TRUE(device->BeginScene(nullptr));
    PixelProjection(64, 64);
    device->Clear(kClearTarget, 0xFF000000, 1, 0);
    // The target's texture, drawn over the whole back buffer with a white vertex colour, copies it
    // pixel for pixel.
    device->SetTexture(0, &target->GetTexture());
    DrawQuad(0, 0, 64, 64, 0xFFFFFFFF);
    EXPECT_TRUE(ColorNear(Pixel(5, 5), 0xFFFF0000, 0));
    EXPECT_TRUE(ColorNear(Pixel(40, 40), 0xFF00FF00, 0));
    EXPECT_TRUE(ColorNear(Pixel(33, 49), 0xFF0000FF, 0));
    EXPECT_TRUE(ColorNear(Pixel(33, 47), 0xFF00FF00, 0));
}

TEST_F(GlPixels, DepthHidesWhatLiesBehind)
{
    // Depth is cleared to 1, so the first quads pass against it.
    device->Clear(kClearTarget | kClearDepth, 0xFF000000, 1, 0);
    device->SetDepthTest(true);
    device->SetDepthWrite(true);
    DrawQuad(0, 0, 32, 64, 0xFFFF0000, 0.2f);
    // Green at 0.8 lies behind the red at 0.2, so it shows only on the right half.
    DrawQuad(0, 0, 64, 64, 0xFF00FF00, 0.8f);
    EXPECT_TRUE(ColorNear(Pixel(10, 10), 0xFFFF0000, 0));
    EXPECT_TRUE(ColorNear(Pixel(50, 10), 0xFF00FF00, 0));

    // A clear to 0.1 puts everything behind.
    device->Clear(kClearDepth, 0, 0.1f, 0);
    DrawQuad(0, 0, 64, 64, 0xFF0000FF, 0.5f);
    // The blue quad at 0.5 fails against 0.1 everywhere, so (50, 10) keeps its green.
    EXPECT_TRUE(ColorNear(Pixel(50, 10), 0xFF00FF00, 0));
}

TEST(GlBackBuffer, HasDepthAndStencilOnlyWhenTheWindowAsksForThem)
{
    // Each pass makes its own window and device, and both are destroyed at the end of the pass
    // before the next pass makes new ones.
    for (const bool depthStencil : {false, true})
    {
        std::string error;
        auto window = platform::CreateWindow("gl test", platform::WindowMode::Windowed, 64, 64, depthStencil, error);
        ASSERT_NE(window, nullptr) << error;
        auto device = CreateDevice(*window, PresentParameters{64, 64, false, depthStencil}, error);
        // Unlike the fixture, this test skips on any failure to make the device, not only on a
        // missing context.
        if (device == nullptr)
            GTEST_SKIP() << error;
        GLint depthBits = -1, stencilBits = -1;
        // These query GL directly, not through the device, reading the depth and stencil bits of
        // the framebuffer in the current context.
        glGetIntegerv(GL_DEPTH_BITS, &depthBits);
        glGetIntegerv(GL_STENCIL_BITS, &stencilBits);
        EXPECT_EQ(depthBits >= 24, depthStencil) << depthBits << " depth bits";
        EXPECT_EQ(stencilBits >= 8, depthStencil) << stencilBits << " stencil bits";
        // Without depth and stencil, both counts must be exactly 0, not merely small.
        EXPECT_EQ(depthBits == 0 && stencilBits == 0, !depthStencil);
    }
}

TEST_F(GlPixels, StencilModesWriteAndTest)
{
    // The stencil is cleared to 1 everywhere.
    device->Clear(kClearTarget | kClearStencil, 0xFF000000, 1, 1);
    device->SetStencilEnabled(true);
    device->SetStencil(StencilState{StencilFunc::Always, 0, StencilOp::Replace}); // write 0 on the left
    // The stencil-writing quads are black on black, so they change only the stencil.
    DrawQuad(0, 0, 32, 64, 0xFF000000);
    device->SetStencil(StencilState{StencilFunc::Always, 0, StencilOp::IncrementSaturate}); // 1 -> 2 at the bottom
    DrawQuad(0, 32, 64, 64, 0xFF000000);
    device->SetStencil(StencilState{StencilFunc::Equal, 1, StencilOp::Keep});
    // After both writes the stencil holds 0 top-left, 1 top-right, 1 bottom-left and 2
    // bottom-right; Equal 1 draws white on the two 1s.
    DrawQuad(0, 0, 64, 64, 0xFFFFFFFF);
    EXPECT_TRUE(ColorNear(Pixel(10, 10), 0xFF000000, 0)) << "0 written";
    EXPECT_TRUE(ColorNear(Pixel(50, 10), 0xFFFFFFFF, 0)) << "still 1 from the clear";
    EXPECT_TRUE(ColorNear(Pixel(10, 50), 0xFFFFFFFF, 0)) << "0 counted up to 1";
    EXPECT_TRUE(ColorNear(Pixel(50, 50), 0xFF000000, 0)) << "1 counted up to 2";

    // Without a stencil buffer the test passes everywhere.
    device->Reset(PresentParameters{kSize, kSize, false, false});
    DrawQuad(0, 0, 64, 64, 0xFF00FF00);
    // Green reaches the bottom-right, where the stencil held 2 before.
    EXPECT_TRUE(ColorNear(Pixel(50, 50), 0xFF00FF00, 0));
}

TEST_F(GlPixels, ClampAndWrapAddressing)
{
    auto texture = MakeTexture(2, 1, {0xFFFF0000, 0xFF00FF00});
    device->SetTexture(0, texture.get());
    device->Clear(kClearTarget, 0xFF000000, 1, 0);
    // u from 0 to 2 over 64 pixels: wrapped it repeats red, green, red, green.
    device->SetTextureClamp(false);
    // The last argument makes u run 0..2; column 40's centre is at u = 40.5 / 32, about 1.27.
    DrawQuad(0, 0, 64, 8, 0xFFFFFFFF, 0.5f, 2);
    // Wrapped, 1.27 becomes 0.27, inside the red left texel.
    EXPECT_TRUE(ColorNear(Pixel(40, 4), 0xFFFF0000, 0));
    device->SetTextureClamp(true);
    DrawQuad(0, 8, 64, 16, 0xFFFFFFFF, 0.5f, 2);
    // Clamped, every u past 1 samples the green right texel, up to the last column.
    EXPECT_TRUE(ColorNear(Pixel(40, 12), 0xFF00FF00, 0));
    EXPECT_TRUE(ColorNear(Pixel(63, 12), 0xFF00FF00, 0));
}

TEST_F(GlPixels, AFullBatchDrawsEveryPrimitiveInOneCall)
{
    device->Clear(kClearTarget, 0xFF000000, 1, 0);
    // 1000 one-pixel quads, the last one at (39, 15).
    Vertex* v = device->BatchVertices();
    // Quads fill the window row by row, 64 per row: quad i sits at (i % 64, i / 64), so quad 999
    // is at (39, 15).
    for (int i = 0; i < MaxPrimitives(Primitive::Quads); ++i)
    {
        const float x = float(i % 64), y = float(i / 64);
        Quad(v + i * 4, x, y, x + 1, y + 1, 0xFFFFFFFF);
    }
    device->DrawBatch(Primitive::Quads, MaxPrimitives(Primitive::Quads));
    // The next batch at once, written over the first one's vertices with no
    // read in between: each batch draws its own.
    Quad(v, 0, 20, 64, 30, 0xFFFF0000);
    // The first quad's vertices were overwritten straight after the first DrawBatch; white still
    // at (0, 0) shows that batch drew the vertices it held when it was called.
    device->DrawBatch(Primitive::Quads, 1);
    EXPECT_TRUE(ColorNear(Pixel(0, 0), 0xFFFFFFFF, 0));
    EXPECT_TRUE(ColorNear(Pixel(39, 15), 0xFFFFFFFF, 0));
    EXPECT_TRUE(ColorNear(Pixel(40, 15), 0xFF000000, 0));
    EXPECT_TRUE(ColorNear(Pixel(10, 25), 0xFFFF0000, 0));

    // Lines and triangles from the same buffer.
    v[0] = Vertex{0, 40.5f, 0.5f, 0xFFFF0000, 0, 0, 0, 0};
    v[1] = Vertex{64, 40.5f, 0.5f, 0xFFFF0000, 0, 0, 0, 0};
    device->DrawBatch(Primitive::Lines, 1);
    EXPECT_TRUE(ColorNear(Pixel(30, 40), 0xFFFF0000, 0));
    v[0] = Vertex{0, 48, 0.5f, 0xFF0000FF, 0, 0, 0, 0};
    v[1] = Vertex{64, 48, 0.5f, 0xFF0000FF, 0, 0, 0, 0};
    v[2] = Vertex{0, 64, 0.5f, 0xFF0000FF, 0, 0, 0, 0};
    // A triangle takes three: (2, 50) is inside; (60, 62) lies past its long edge, which crosses y
    // = 62.5 at x = 6.
    device->DrawBatch(Primitive::Triangles, 1);
    EXPECT_TRUE(ColorNear(Pixel(2, 50), 0xFF0000FF, 0));
    EXPECT_TRUE(ColorNear(Pixel(60, 62), 0xFF000000, 0));
}

// Primitives whose corners share one colour are drawn with that colour taken
// from one corner rather than interpolated; the picture must not change.
// The reference is the same batch with one more primitive, off the window and
// shaded from red to blue, which makes the whole batch interpolate.
TEST_F(GlPixels, PrimitivesOfOneColourDrawTheSamePixelsAsInterpolatedOnes)
{
    std::vector<uint32_t> texels(16 * 16);
    for (int i = 0; i < 256; ++i)
        texels[i] = uint32_t(i * 0x01000000u) | uint32_t(i * 37 % 256) << 16 | uint32_t(i * 11 % 256) << 8 | 0x40;
    auto picture = MakeTexture(16, 16, texels);
    // The mask's texels have different alphas, so masking changes the result.
    auto mask = MakeTexture(2, 2, {0xFFFFFFFF, 0x80FFFFFF, 0x40FFFFFF, 0xFFFFFFFF});
    const struct
    {
        const char* name;
        Primitive type;
        BlendFactor source, destination;
        ColorOp op;
        bool linear, masked;
    } cases[] = {
        {"alpha blend, filtered", Primitive::Quads, BlendFactor::SrcAlpha, BlendFactor::InvSrcAlpha,
         ColorOp::Modulate, true, false},
        {"additive, nearest texel", Primitive::Quads, BlendFactor::SrcAlpha, BlendFactor::One, ColorOp::Modulate,
         false, false},
        {"colour added, masked", Primitive::Quads, BlendFactor::SrcAlpha, BlendFactor::InvSrcAlpha, ColorOp::Add,
         true, true},
        {"custom: destination colour, source colour", Primitive::Quads, BlendFactor::DestColor,
         BlendFactor::SrcColor, ColorOp::Modulate, true, false},
        {"triangles", Primitive::Triangles, BlendFactor::SrcAlpha, BlendFactor::InvSrcAlpha, ColorOp::Modulate, true,
         false},
        {"lines", Primitive::Lines, BlendFactor::SrcAlpha, BlendFactor::InvSrcAlpha, ColorOp::Modulate, true, false},
    };
    const uint32_t colors[] = {0xC0FF8040, 0xFF40C0FF, 0x80FFFFFF, 0xE0102030, 0xFFFFFFFF};
    auto draw = [&](Primitive type, bool withShadedPrimitive) {
        Vertex* v = device->BatchVertices();
        // The primitive's enumerated value is used as its vertex count, so primitive count takes n
        // vertices from v[count * n].
        const int n = int(type);
        int count = 0;
        for (int i = 0; i < 5; ++i, ++count)
        {
            // Scaled, one mirrored, and rotated by odd angles.
            const float angle = 0.37f + i * 1.13f, c = std::cos(angle), s = std::sin(angle);
            // Primitive 3 has a negative x scale, which mirrors it.
            const float scaleX = (i == 3 ? -13.0f : 6.0f + i * 2.0f), scaleY = 20.0f - i * 1.5f;
            const float cx = 12.5f + i * 9.7f, cy = 20.25f + (i % 3) * 11.1f;
            const float offsets[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
            Vertex quad[4];
            for (int k = 0; k < 4; ++k)
            {
                const float ox = offsets[k][0], oy = offsets[k][1], x = ox * scaleX, y = oy * scaleY;
                // Picture u runs from -0.1 to 1.15, past both edges, so the wrapping set below is
                // used; the mask coordinates stay 0..1.
                quad[k] = Vertex{cx + x * c - y * s, cy + x * s + y * c, 0.5f, colors[i],
                                 (ox + 1) * 0.5f * 1.25f - 0.1f, (oy + 1) * 0.5f, (ox + 1) * 0.5f, (oy + 1) * 0.5f};
            }
            for (int k = 0; k < n; ++k)
                v[count * n + k] = quad[type == Primitive::Lines ? k * 2 : k];
        }
        if (withShadedPrimitive)
        {
            // The extra primitive sits at negative x and y, off the window, with a red first
            // corner and blue ones after it, so the batch holds a primitive of more than one
            // colour.
            for (int k = 0; k < n; ++k)
                v[count * n + k] = Vertex{-50.0f + k * 10, -40.0f + (k & 1) * 10, 0.5f, k ? 0xFF0000FFu : 0xFFFF0000u,
                                          0, 0, 0, 0};
            ++count;
        }
        device->DrawBatch(type, count);
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        device->SetTexture(0, picture.get());
        device->SetTexture(1, c.masked ? mask.get() : nullptr);
        device->SetBlendFactors(c.source, c.destination);
        device->SetColorOp(c.op);
        device->SetTextureFilter(c.linear);
        device->SetTextureClamp(false);
        std::vector<uint32_t> pictures[2];
        int width = 0, height = 0;
        for (const bool shaded : {false, true})
        {
            device->Clear(kClearTarget, 0xFF304050, 1, 0);
            draw(c.type, shaded);
            // pictures[false] holds the batch alone; pictures[true] holds the batch with the
            // shaded primitive.
            ASSERT_TRUE(device->ReadBackBuffer(pictures[shaded], width, height));
        }
        // This check stops both pictures from matching only because nothing was drawn.
        EXPECT_NE(std::count(pictures[0].begin(), pictures[0].end(), 0xFF304050u), width * height)
            << "something is drawn";
        EXPECT_TRUE(pictures[0] == pictures[1]);
    }

    // A shaded primitive keeps its shades beside primitives of one colour.
    device->SetTexture(0, nullptr);
    device->SetTexture(1, nullptr);
    device->SetBlendFactors(BlendFactor::SrcAlpha, BlendFactor::InvSrcAlpha);
    device->SetColorOp(ColorOp::Modulate);
    device->Clear(kClearTarget, 0xFF000000, 1, 0);
    Vertex* v = device->BatchVertices();
    Quad(v, 0, 0, 64, 8, 0xFF00FF00);
    Quad(v + 4, 0, 8, 64, 16, 0xFFFF0000);
    // The second quad's right corners, v[5] and v[6], become blue, so it shades from red on the
    // left to blue on the right.
    v[5].color = v[6].color = 0xFF0000FF;
    device->DrawBatch(Primitive::Quads, 2);
    // Column 0's centre is 0.5 / 64 of the way across, giving red 0xFD and blue 0x02; column 32's
    // is 32.5 / 64, giving red 0x7E and blue 0x81.
    EXPECT_TRUE(ColorNear(Pixel(0, 12), 0xFFFD0002, 1));
    EXPECT_TRUE(ColorNear(Pixel(32, 12), 0xFF7E0081, 1));
    EXPECT_TRUE(ColorNear(Pixel(63, 12), 0xFF0200FD, 1));
    // The one-colour green quad beside it stays exactly green.
    EXPECT_TRUE(ColorNear(Pixel(32, 4), 0xFF00FF00, 0));
}

// Sides past the largest power of two an int holds once overflowed while they were rounded up.
TEST_F(GlPixels, SidesNoSurfaceHoldsAreRefused)
{
    // Each side is refused as a texture's width, as its height and as a render target's width; 0
    // and -1 are refused as well as the sides too large to hold.
    for (int side : {(1 << 30) + 1, std::numeric_limits<int>::max(), 0, -1})
    {
        EXPECT_EQ(device->CreateTexture(side, 1), nullptr) << side;
        EXPECT_EQ(device->CreateTexture(1, side), nullptr) << side;
        EXPECT_EQ(device->CreateRenderTarget(side, 1, false), nullptr) << side;
    }
    // A 1 x 1 texture is still made, so the refusals above come from the sizes alone.
    EXPECT_NE(device->CreateTexture(1, 1), nullptr);
}
