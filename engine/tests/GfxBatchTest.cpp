// Batching: which draws share one call, where the batch is drawn, and the
// states each batch is drawn with.
#include "engine/headless/HeadlessEngine.h"
#include "engine/tests/GfxTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

using platform::graphics::BlendFactor;
using platform::graphics::ColorOp;
using platform::graphics::DrawRecord;
using platform::graphics::Primitive;
using platform::graphics::StencilFunc;
using platform::graphics::StencilOp;

namespace {

// Each test gets a started headless engine at 1024 by 768, three textures of different sizes and
// an open scene, with the device's records cleared.
class GfxBatch : public ::testing::Test
{
protected:
    void SetUp() override
    {
        engine.System_SetStateInt(ORB_SCREENWIDTH, 1024);
        engine.System_SetStateInt(ORB_SCREENHEIGHT, 768);
        ASSERT_TRUE(engine.Start());
        // The sizes count: the mask tests set a 64-texel picture against a 128-texel mask.
        picture = engine.Texture_Create(64, 64);
        other = engine.Texture_Create(32, 32);
        mask = engine.Texture_Create(128, 128);
        ASSERT_TRUE(engine.Gfx_BeginScene());
        // Clearing after BeginScene drops the calls the scene start made, so Draws and Calls hold
        // only what the test itself causes.
        engine.Device().ClearRecords();
    }

    const std::vector<DrawRecord>& EndScene()
    {
        // Ending the scene flushes the pending batch, so the last batch is in the records; the
        // returned reference is to the device's list, which ClearRecords empties.
        engine.Gfx_EndScene();
        return engine.Device().Draws();
    }

    CHeadlessEngine engine;
    // Zero until SetUp creates the textures.
    HTEXTURE picture = 0, other = 0, mask = 0;
};

} // namespace

TEST_F(GfxBatch, QuadsWithEqualStatesShareOneDrawUpToAThousand)
{
    orbQuad quad = MakeQuad(10, 10, 64, 64, picture);
    // A quad batch holds 1000 quads, so the 1001st flushes a full batch and starts another that
    // holds one quad.
    for (int i = 0; i < 1001; ++i)
        engine.Gfx_RenderQuad(&quad);
    const auto& draws = EndScene();
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0].type, Primitive::Quads);
    EXPECT_EQ(draws[0].count, 1000);
    EXPECT_EQ(draws[1].count, 1);
    EXPECT_EQ(engine.DrawCallCount(), 2u);
}

TEST_F(GfxBatch, ALineBetweenQuadsOfOneTextureBreaksTheBatchInThree)
{
    // Additive colour on the quad lets the third draw show that the quad's own states come back
    // after the line.
    orbQuad quad = MakeQuad(10, 10, 64, 64, picture, BLEND_COLORADD | BLEND_ALPHABLEND);
    engine.Gfx_RenderQuad(&quad);
    engine.Gfx_RenderLine(0, 0, 100, 50, 0xFF00FF00, 0.25f);
    engine.Gfx_RenderQuad(&quad);
    const auto& draws = EndScene();
    ASSERT_EQ(draws.size(), 3u);
    // Lines are another primitive type and never join a quad batch, so quad, line, quad make three
    // draws even with one texture on both sides.
    EXPECT_EQ(draws[1].type, Primitive::Lines);
    EXPECT_EQ(draws[1].count, 1);
    // Lines are untextured and drawn with the default blend.
    EXPECT_EQ(draws[1].state.texture[0], nullptr);
    EXPECT_EQ(draws[1].state.texture[1], nullptr);
    EXPECT_EQ(draws[1].state.colorOp, ColorOp::Modulate);
    ASSERT_EQ(draws[1].vertices.size(), 2u);
    // The line's second end keeps its coordinates, the z passed as 0.25 and its colour, without
    // any transform.
    EXPECT_EQ(draws[1].vertices[1].x, 100.0f);
    EXPECT_EQ(draws[1].vertices[1].y, 50.0f);
    EXPECT_EQ(draws[1].vertices[1].z, 0.25f);
    EXPECT_EQ(draws[1].vertices[1].color, 0xFF00FF00u);
    EXPECT_EQ(draws[2].state.colorOp, ColorOp::Add);
    EXPECT_NE(draws[2].state.texture[0], nullptr);
}

TEST_F(GfxBatch, AnyDifferenceInTheQuadsStatesStartsANewBatch)
{
    struct Case
    {
        const char* change;
        // Alters only the second quad; draws tells whether the change stays inside one batch (1)
        // or splits it (2).
        void (*apply)(orbQuad& quad, HTEXTURE other, HTEXTURE mask);
        size_t draws;
    } cases[] = {
        {"nothing", [](orbQuad&, HTEXTURE, HTEXTURE) {}, 1},
        {"position and colour", [](orbQuad& q, HTEXTURE, HTEXTURE) { q.v[0].x = 500; q.v[2].col = 0x80FFFFFF; }, 1},
        {"texture", [](orbQuad& q, HTEXTURE o, HTEXTURE) { q.tex = o; }, 2},
        {"mask", [](orbQuad& q, HTEXTURE, HTEXTURE m) { q.maskTex = m; }, 2},
        {"blend", [](orbQuad& q, HTEXTURE, HTEXTURE) { q.blend = BLEND_ALPHABLEND | BLEND_ZWRITE; }, 2},
        {"stencil mode", [](orbQuad& q, HTEXTURE, HTEXTURE) { q.stencilMode = 1; }, 2},
        {"clamp", [](orbQuad& q, HTEXTURE, HTEXTURE) { q.clamp = false; }, 2},
        {"mask offset only", [](orbQuad& q, HTEXTURE, HTEXTURE) { q.maskOffsetU = 0.5f; }, 1},
    };
    for (const Case& c : cases)
    {
        orbQuad first = MakeQuad(10, 10, 64, 64, picture);
        orbQuad second = first;
        // Per-vertex data and the mask offset leave the batch whole; texture, mask, blend, stencil
        // mode and clamp each split it.
        c.apply(second, other, mask);
        engine.Gfx_RenderQuad(&first);
        engine.Gfx_RenderQuad(&second);
        EXPECT_EQ(EndScene().size(), c.draws) << c.change;
        // A fresh scene with cleared records lets each case count only its own draws.
        engine.Gfx_BeginScene();
        engine.Device().ClearRecords();
    }
}

TEST_F(GfxBatch, DrawingOutsideASceneDoesNothing)
{
    // Closes the scene SetUp opened, so every call below comes outside any scene.
    engine.Gfx_EndScene();
    engine.Device().ClearRecords();
    orbQuad quad = MakeQuad(10, 10, 64, 64, picture, BLEND_COLORADD);
    // A stencil mode and additive colour would each need device states if anything were applied.
    quad.stencilMode = 2;
    orbTriple triple{{quad.v[0], quad.v[1], quad.v[2]}, picture, BLEND_DEFAULT};
    engine.Gfx_RenderQuad(&quad);
    engine.Gfx_RenderTriple(&triple);
    engine.Gfx_RenderLine(0, 0, 1, 1);
    int max = 0;
    EXPECT_EQ(engine.Gfx_StartBatch(ORBPRIM_QUADS, picture, 0, BLEND_DEFAULT, &max), nullptr);
    // Finishing with no batch open must also draw nothing.
    engine.Gfx_FinishBatch(3);
    EXPECT_TRUE(engine.Device().Draws().empty());
    // Not a single state reached the device.
    EXPECT_TRUE(engine.Device().Calls().empty());
}

TEST_F(GfxBatch, StencilModesApplyOnceAndAgainAfterAReset)
{
    orbQuad write = MakeQuad(0, 0, 64, 64, picture);
    // Mode 1 writes reference 1 everywhere it draws; mode 0 then tests against it.
    write.stencilMode = 1;
    orbQuad test = write;
    test.stencilMode = 0;
    engine.Gfx_RenderQuad(&write);
    engine.Gfx_RenderQuad(&test);
    engine.Gfx_RenderQuad(&test);
    const auto& draws = EndScene();
    // The writing quad draws alone; the two testing quads share one draw because the stencil mode
    // is part of the batch key.
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0].state.stencil, (platform::graphics::StencilState{StencilFunc::Always, 1, StencilOp::Replace}));
    EXPECT_EQ(draws[1].state.stencil, (platform::graphics::StencilState{StencilFunc::Equal, 1, StencilOp::Keep}));
    EXPECT_EQ(draws[1].count, 2);

    // Asking for the mode in force again sets nothing.
    auto stencilCalls = [&] {
        int n = 0;
        for (const std::string& call : engine.Device().Calls())
            n += call.rfind("SetStencil ", 0) == 0;
        return n;
    };
    engine.Device().ClearRecords();
    // Mode 0 is already in force after the testing quads, so no stencil call goes out.
    engine.System_SetStateInt(ORB_STENCILMODE, 0);
    EXPECT_EQ(stencilCalls(), 0);
    // A device reset forgets the mode, so the same request applies again.
    engine.Device().Lose();
    ASSERT_TRUE(engine.Gfx_BeginScene());
    engine.System_SetStateInt(ORB_STENCILMODE, 0);
    // Exactly one call, since the remembered mode was dropped with the device.
    EXPECT_EQ(stencilCalls(), 1);
    engine.Gfx_EndScene();
}

TEST_F(GfxBatch, CountingStencilModesKeepTheReference)
{
    struct Case
    {
        int mode;
        platform::graphics::StencilState state;
    } cases[] = {
        {2, {StencilFunc::Always, 0, StencilOp::Replace}},
        {3, {StencilFunc::Always, 0, StencilOp::IncrementSaturate}},
        {1, {StencilFunc::Always, 1, StencilOp::Replace}},
        {4, {StencilFunc::Always, 1, StencilOp::DecrementSaturate}},
        {0, {StencilFunc::Equal, 1, StencilOp::Keep}},
    };
    // The cases run in order on one device: modes 3 and 4 expect the reference of the case before
    // them, 0 after mode 2 and 1 after mode 1.
    for (const Case& c : cases)
    {
        engine.System_SetStateInt(ORB_STENCILMODE, c.mode);
        // The mode reaches the device at once, so its current state is read without drawing
        // anything.
        EXPECT_EQ(engine.Device().State().stencil, c.state) << "mode " << c.mode;
    }
}

TEST_F(GfxBatch, BlendBitsChooseFactorsColourOperationAndDepthWrites)
{
    struct Case
    {
        int blend;
        BlendFactor source, destination;
        ColorOp colorOp;
        bool depthWrite;
    } cases[] = {
        {BLEND_DEFAULT, BlendFactor::SrcAlpha, BlendFactor::InvSrcAlpha, ColorOp::Modulate, false},
        {0, BlendFactor::SrcAlpha, BlendFactor::One, ColorOp::Modulate, false},
        {BLEND_COLORADD | BLEND_ALPHABLEND, BlendFactor::SrcAlpha, BlendFactor::InvSrcAlpha, ColorOp::Add, false},
        {BLEND_ALPHABLEND | BLEND_ZWRITE, BlendFactor::SrcAlpha, BlendFactor::InvSrcAlpha, ColorOp::Modulate, true},
        // Custom factors: the first named bit of each field wins; none is the alpha blend.
        {BLEND_CUSTOM | 0x20 | 0x4000, BlendFactor::One, BlendFactor::Zero, ColorOp::Modulate, false},
        {BLEND_CUSTOM, BlendFactor::SrcAlpha, BlendFactor::InvSrcAlpha, ColorOp::Modulate, false},
        {BLEND_CUSTOM | 0x100 | 0x200 | 0x400, BlendFactor::InvSrcAlpha, BlendFactor::InvSrcAlpha, ColorOp::Modulate,
         false},
        {BLEND_CUSTOM | 0x1000 | 0x80000 | 0x100000 | 0x800000, BlendFactor::DestColor, BlendFactor::DestAlpha,
         ColorOp::Modulate, false},
        {BLEND_CUSTOM | 0x2000 | 0x40000, BlendFactor::InvDestColor, BlendFactor::SrcAlpha, ColorOp::Modulate, false},
        // After a custom blend whose low bits look like the default, the default's factors come back.
        {BLEND_CUSTOM | BLEND_ALPHABLEND | 0x20 | 0x8000, BlendFactor::One, BlendFactor::One, ColorOp::Modulate, false},
        {BLEND_DEFAULT, BlendFactor::SrcAlpha, BlendFactor::InvSrcAlpha, ColorOp::Modulate, false},
    };
    // One scene for every case, in order, so each case starts from the states the one before left
    // behind.
    for (const Case& c : cases)
    {
        orbQuad quad = MakeQuad(0, 0, 8, 8, picture, c.blend);
        engine.Gfx_RenderQuad(&quad);
        engine.Gfx_RenderLine(0, 0, 1, 1);  // ends the quad's batch
    }
    const auto& draws = EndScene();
    // Two draws per case: one for the quad and one for the line that ends it.
    ASSERT_EQ(draws.size(), 2 * std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        // Even indices are the quads' draws.
        const auto& state = draws[2 * i].state;
        const Case& c = cases[i];
        // std::hex prints the failing blend in the same form the cases are written in.
        EXPECT_EQ(state.source, c.source) << "blend 0x" << std::hex << c.blend;
        EXPECT_EQ(state.destination, c.destination) << "blend 0x" << std::hex << c.blend;
        EXPECT_EQ(state.colorOp, c.colorOp) << "blend 0x" << std::hex << c.blend;
        EXPECT_EQ(state.depthWrite, c.depthWrite) << "blend 0x" << std::hex << c.blend;
    }
}

TEST_F(GfxBatch, TheMaskFollowsThePictureItsQuadShows)
{
    // A 64-texel picture with a 128-texel mask; the mask's coordinates cover
    // half of it, so one mask texel per picture texel: scale 1. The scale
    // factor divides, the offsets move.
    orbQuad quad = MakeQuad(0, 0, 64, 64, picture);
    quad.maskTex = mask;
    for (orbVertex& v : quad.v)
    {
        v.mu *= 0.5f;
        v.mv *= 0.5f;
    }
    // The ratio of the mask to the picture comes out at 1, so the state's scale is 1 / 2 = 0.5
    // across.
    quad.maskScaleX = 2.0f;
    quad.maskOffsetU = 0.25f;
    quad.maskOffsetV = -0.5f;
    engine.Gfx_RenderQuad(&quad);
    // The batch's last masked quad sets the transform for all of it.
    orbQuad last = quad;
    // Still one draw, but the state comes from this quad: 1 / 4 = 0.25 down, while the offsets
    // pass through as given.
    last.maskScaleY = 4.0f;
    engine.Gfx_RenderQuad(&last);
    const auto& draws = EndScene();
    ASSERT_EQ(draws.size(), 1u);
    const auto& state = draws[0].state;
    EXPECT_NE(state.texture[1], nullptr);
    EXPECT_FLOAT_EQ(state.maskScaleX, 0.5f);
    EXPECT_FLOAT_EQ(state.maskScaleY, 0.25f);
    EXPECT_FLOAT_EQ(state.maskOffsetX, 0.25f);
    EXPECT_FLOAT_EQ(state.maskOffsetY, -0.5f);
}

TEST_F(GfxBatch, AMaskOverNothingGivesNoInfiniteScale)
{
    orbQuad quad = MakeQuad(0, 0, 64, 64, picture);
    quad.maskTex = mask;
    // With every mask coordinate at zero, the mask spans nothing over the picture.
    for (orbVertex& v : quad.v)
        v.mu = v.mv = 0.0f;
    quad.maskScaleX = 0.0f;
    engine.Gfx_RenderQuad(&quad);
    const auto& state = EndScene().at(0).state;
    // Both scales must stay 0 rather than become infinite or not-a-number.
    EXPECT_EQ(state.maskScaleX, 0.0f);
    EXPECT_EQ(state.maskScaleY, 0.0f);
}

TEST_F(GfxBatch, TrianglesDoNotInheritAMeshsMask)
{
    orbVertex corners[3] = {{0, 0, 0.5f, 0xFFFFFFFF, 0, 0, 0, 0}, {10, 0, 0.5f, 0xFFFFFFFF, 1, 0, 1, 0},
                            {10, 10, 0.5f, 0xFFFFFFFF, 1, 1, 1, 1}};
    std::uint16_t indices[] = {0, 1, 2};
    // The mesh carries its own mask with offsets 0.1, 0.2 and scales 3, 4.
    orbMesh mesh{corners, 3, indices, 3, picture, BLEND_DEFAULT, mask, 0, 0.1f, 0.2f, 3.0f, 4.0f, 0, true};
    orbTriple triple{{corners[0], corners[1], corners[2]}, picture, BLEND_DEFAULT};
    engine.Gfx_RenderMesh(&mesh);
    engine.Gfx_RenderTriple(&triple);
    const auto& draws = EndScene();
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_NE(draws[0].state.texture[1], nullptr);
    // A mesh's mask transform is its own scale and offset.
    EXPECT_FLOAT_EQ(draws[0].state.maskScaleX, 3.0f);
    EXPECT_FLOAT_EQ(draws[0].state.maskOffsetY, 0.2f);
    // The triple has no mask of its own, so it neither joins the mesh's draw nor inherits its
    // mask.
    EXPECT_EQ(draws[1].state.texture[1], nullptr);
}

TEST_F(GfxBatch, MeshesAreCopiedByTriangleAcrossFullBatches)
{
    // 1400 triangles over four corners, one of them naming a corner that does
    // not exist, and two stray indices at the end.
    orbVertex corners[4] = {};
    for (int i = 0; i < 4; ++i)
        corners[i] = orbVertex{float(i), float(i * i), 0.5f, 0xFF000000u | unsigned(i), 0, 0, 0, 0};
    std::vector<std::uint16_t> indices;
    for (int t = 0; t < 1400; ++t)
        indices.insert(indices.end(), {0, 1, std::uint16_t(t == 700 ? 4 : 2 + t % 2)});
    // Two indices are too few for a triangle and are left over.
    indices.insert(indices.end(), {1, 2});
    orbMesh mesh{corners, 4, indices.data(), int(indices.size()), picture, BLEND_DEFAULT, 0, 0, 0, 0, 1, 1, 0, true};
    engine.Gfx_RenderMesh(&mesh);
    const auto& draws = EndScene();
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0].type, Primitive::Triangles);
    // The out-of-range triangle is dropped, leaving 1399; a full triangle batch holds 1333, so the
    // rest, 66, go into a second draw.
    EXPECT_EQ(draws[0].count, 1333);
    EXPECT_EQ(draws[1].count, 1399 - 1333);
    // Vertex 5 is triangle 1's third corner: 2 + 1 % 2 = 3, so the colour is 0xFF000003 and y is 3
    // * 3 = 9.
    EXPECT_EQ(draws[0].vertices[5].color, 0xFF000003u);
    EXPECT_EQ(draws[0].vertices[5].y, 9.0f);
}

TEST_F(GfxBatch, StartAndFinishBatchHandOutTheStreamingBuffer)
{
    int max = 0;
    // Hands out vertex memory for up to max quads and binds the picture, the mask and the blend
    // for it.
    orbVertex* vertices = engine.Gfx_StartBatch(ORBPRIM_QUADS, picture, mask, BLEND_COLORADD, &max);
    ASSERT_NE(vertices, nullptr);
    EXPECT_EQ(max, 1000);
    orbQuad quad = MakeQuad(5, 6, 7, 8);
    for (int q = 0; q < 2; ++q)
        for (int i = 0; i < 4; ++i)
            vertices[q * 4 + i] = quad.v[i];
    // Submits two quads, that is eight written vertices.
    engine.Gfx_FinishBatch(2);
    // The same picture with another mask: the mask is bound all the same.
    vertices = engine.Gfx_StartBatch(ORBPRIM_LINES, picture, 0, BLEND_COLORADD, &max);
    // A line batch allows 2000 lines.
    EXPECT_EQ(max, 2000);
    vertices[0] = quad.v[0];
    vertices[1] = quad.v[2];
    engine.Gfx_FinishBatch(1);
    // An unknown primitive number gets null and opens no batch, so it adds no draw.
    EXPECT_EQ(engine.Gfx_StartBatch(5, picture, 0, BLEND_DEFAULT, &max), nullptr);

    const auto& draws = EndScene();
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0].count, 2);
    // Vertex 6 is the second quad's quad.v[2], at x 12 for a quad at x 5 that is 7 wide.
    EXPECT_EQ(draws[0].vertices[6].x, 12.0f);
    EXPECT_NE(draws[0].state.texture[1], nullptr);
    EXPECT_EQ(draws[0].state.colorOp, ColorOp::Add);
    EXPECT_EQ(draws[1].type, Primitive::Lines);
    // The line batch asked for no mask, so its second texture slot is empty.
    EXPECT_EQ(draws[1].state.texture[1], nullptr);
}

TEST_F(GfxBatch, StateChangesDrawWhatWasCollectedFirst)
{
    struct Case
    {
        const char* change;
        void (*apply)(ORB& orb);
    } cases[] = {
        {"texture filter", [](ORB& orb) { orb.System_SetStateBool(ORB_TEXTUREFILTER, false); }},
        {"texture clamp", [](ORB& orb) { orb.System_SetStateBool(ORB_TEXTURECLAMP, false); }},
        {"z-buffer", [](ORB& orb) { orb.System_SetStateBool(ORB_ZBUFFER, true); }},
        {"stencil", [](ORB& orb) { orb.System_SetStateBool(ORB_STENCIL, true); }},
        {"stencil mode", [](ORB& orb) { orb.System_SetStateInt(ORB_STENCILMODE, 2); }},
        {"clipping", [](ORB& orb) { orb.Gfx_SetClipping(10, 10, 100, 100); }},
        {"transform", [](ORB& orb) { orb.Gfx_SetTransform(0, 0, 5, 5, 0, 1, 1); }},
        {"clear", [](ORB& orb) { orb.Gfx_ClearEx(0, 1, 1, 1); }},
    };
    for (const Case& c : cases)
    {
        orbQuad quad = MakeQuad(0, 0, 8, 8, picture);
        engine.Gfx_RenderQuad(&quad);
        c.apply(engine);
        // The change flushes the pending quad before it takes effect, so its draw is already in
        // the records before the scene ends.
        ASSERT_EQ(engine.Device().Draws().size(), 1u) << c.change;
        // Drawn with the states before the change.
        const auto& before = engine.Device().Draws()[0].state;
        // The draw holds the states SetUp left: linear filter, clamp, no depth test, no stencil,
        // and the full screen as the clip.
        EXPECT_TRUE(before.linearFilter && before.clamp && !before.depthTest && !before.stencilEnabled &&
                    before.clip == (platform::graphics::Rect{0, 0, 1024, 768}))
            << c.change;
        // Each state goes back to its default in a new scene, and the records are cleared, so the
        // next case starts from what SetUp left.
        engine.Gfx_EndScene();
        engine.Gfx_BeginScene();
        engine.Gfx_SetTransform();
        engine.Gfx_SetClipping();
        engine.System_SetStateBool(ORB_TEXTUREFILTER, true);
        engine.System_SetStateBool(ORB_TEXTURECLAMP, true);
        engine.System_SetStateBool(ORB_ZBUFFER, false);
        engine.System_SetStateBool(ORB_STENCIL, false);
        engine.Device().ClearRecords();
    }
}

TEST_F(GfxBatch, ASceneOnTheSameSurfaceKeepsTransformAndClippingAnotherStartsAfresh)
{
    // A 64 by 64 target for the middle scene.
    HTARGET target = engine.Target_Create(64, 64, false);
    ASSERT_NE(target, 0u);
    // The transform and clip are set on the back buffer, then the scene ends before any drawing.
    engine.Gfx_SetTransform(0, 0, 100, 0, 0, 1, 1);
    engine.Gfx_SetClipping(10, 20, 30, 40);
    engine.Gfx_EndScene();
    orbQuad quad = MakeQuad(0, 0, 8, 8, picture);
    // Back buffer, target, back buffer again: one quad in each scene.
    for (HTARGET surface : {HTARGET(0), target, HTARGET(0)})
    {
        ASSERT_TRUE(engine.Gfx_BeginScene(surface));
        engine.Gfx_RenderQuad(&quad);
        engine.Gfx_EndScene();
    }
    const auto& draws = engine.Device().Draws();
    ASSERT_EQ(draws.size(), 3u);
    // The next frame on the back buffer is still moved and clipped.
    EXPECT_NEAR(Landing(draws[0], draws[0].vertices[0], 1024, 768).x, 100, 0.01);
    EXPECT_TRUE(draws[0].state.clipped);
    EXPECT_EQ(draws[0].state.clip, (platform::graphics::Rect{10, 20, 30, 40}));
    // A target, and the back buffer after it, start unmoved and unclipped.
    EXPECT_NEAR(Landing(draws[1], draws[1].vertices[0], 64, 64).x, 0, 0.01);
    EXPECT_FALSE(draws[1].state.clipped);
    EXPECT_NEAR(Landing(draws[2], draws[2].vertices[0], 1024, 768).x, 0, 0.01);
    EXPECT_FALSE(draws[2].state.clipped);
}
