// Sprites drawn through the real engine core on the recording device: their
// quads reach the device with the sprite's texture, mask and blend states,
// batched by the engine, and land where its screen mapping puts them.
#include "engine/Sprite/orbSprite.h"
#include "engine/tests/HeadlessTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using platform::graphics::BlendFactor;
using platform::graphics::ColorOp;
using platform::graphics::DrawRecord;
using platform::graphics::Primitive;

namespace {

constexpr float kHalfTurn = 3.14159265f;

// Draws the scene the body paints and hands back what the device recorded.
template <typename Body>
const std::vector<DrawRecord>& DrawScene(CHeadlessEngine& engine, Body body)
{
    EXPECT_TRUE(engine.Gfx_BeginScene());
    engine.Device().ClearRecords();
    body();
    engine.Gfx_EndScene();
    return engine.Device().Draws();
}

} // namespace

TEST(SpriteDraw, RenderExLandsTurnedAndScaledAboutTheHotSpotOnEveryScreen)
{
    for (const SScreen& screen : kScreens)
    {
        SCOPED_TRACE(screen.name);
        CHeadlessEngine engine;
        StartEngine(engine, screen.widescreen);
        // A 48 x 40 picture sits on a 64 x 64 surface: the sprite's texture
        // coordinates are texels over the surface the engine made.
        HTEXTURE picture = engine.Texture_Create(48, 40);
        orbSprite sprite(picture, 8, 4, 32, 16);
        sprite.SetHotSpot(16, 8);
        const auto& draws = DrawScene(engine, [&] { sprite.RenderEx(300, 200, kHalfTurn / 2, 2.0f); });

        ASSERT_EQ(draws.size(), 1u);
        const DrawRecord& draw = draws[0];
        EXPECT_EQ(draw.type, Primitive::Quads);
        EXPECT_EQ(draw.count, 1);
        ASSERT_NE(draw.state.texture[0], nullptr);
        EXPECT_EQ(draw.state.texture[0]->ImageWidth(), 48);
        EXPECT_EQ(draw.state.texture[0]->Width(), 64);
        EXPECT_EQ(draw.state.texture[1], nullptr);
        EXPECT_EQ(draw.state.source, BlendFactor::SrcAlpha);
        EXPECT_EQ(draw.state.destination, BlendFactor::InvSrcAlpha);
        EXPECT_EQ(draw.state.colorOp, ColorOp::Modulate);
        EXPECT_TRUE(draw.state.clamp);

        // A quarter turn about the hot spot at (300, 200), twice the size:
        // the top-left corner goes up and right, the bottom-right down and left.
        const SPoint corners[4] = {{316, 168}, {316, 232}, {284, 232}, {284, 168}};
        for (int i = 0; i < 4; ++i)
        {
            SPoint landed = BackBufferLanding(engine, draw, draw.vertices[i]);
            SPoint expected = screen.Map(corners[i].x, corners[i].y);
            EXPECT_NEAR(landed.x, expected.x, 0.01) << "corner " << i;
            EXPECT_NEAR(landed.y, expected.y, 0.01) << "corner " << i;
        }
        EXPECT_FLOAT_EQ(draw.vertices[0].u, 8.0f / 64);
        EXPECT_FLOAT_EQ(draw.vertices[0].v, 4.0f / 64);
        EXPECT_FLOAT_EQ(draw.vertices[2].u, 40.0f / 64);
        EXPECT_FLOAT_EQ(draw.vertices[2].v, 20.0f / 64);
    }
}

TEST(SpriteDraw, SpritesShareABatchUntilTheirBlendOrAddressingDiffers)
{
    CHeadlessEngine engine;
    StartEngine(engine, false);
    HTEXTURE picture = engine.Texture_Create(32, 32);
    orbSprite plain(picture, 0, 0, 16, 16);
    orbSprite glow(plain);
    glow.SetBlendMode(BLEND_COLORADD);  // additive, colour added
    orbSprite tiled(plain);
    tiled.SetClampMode(false);

    const auto& draws = DrawScene(engine, [&] {
        for (int i = 0; i < 3; ++i)
            plain.Render(20.0f * i, 0);
        glow.Render(0, 40);
        glow.Render(20, 40);
        tiled.Render(0, 80);
    });

    ASSERT_EQ(draws.size(), 3u);
    EXPECT_EQ(draws[0].count, 3);
    EXPECT_EQ(draws[1].count, 2);
    EXPECT_EQ(draws[1].state.source, BlendFactor::SrcAlpha);
    EXPECT_EQ(draws[1].state.destination, BlendFactor::One);
    EXPECT_EQ(draws[1].state.colorOp, ColorOp::Add);
    EXPECT_EQ(draws[2].count, 1);
    EXPECT_EQ(draws[2].state.destination, BlendFactor::InvSrcAlpha);
    EXPECT_FALSE(draws[2].state.clamp);
    EXPECT_EQ(draws[2].vertices[0].y, 80.0f);
}

TEST(SpriteDraw, AMaskIsBoundOnTheSecondStageTexelForTexelWithThePicture)
{
    CHeadlessEngine engine;
    StartEngine(engine, false);
    HTEXTURE picture = engine.Texture_Create(48, 40);  // surface 64 x 64
    HTEXTURE mask = engine.Texture_Create(20, 20);     // surface 32 x 32
    orbSprite sprite(picture, 8, 4, 32, 16);
    // At mask scale 1 a sprite texel covers a mask texel, whatever rectangle
    // SetMask gives and however the surfaces are padded: laid on 32 x 16
    // sprite texels, the rectangle's 16 x 8 mask texels are stretched back by 2.
    sprite.SetMask(mask, 0, 0, 16, 8);
    sprite.SetMaskOffset(4, 2);

    const auto& draws = DrawScene(engine, [&] { sprite.Render(100, 100); });

    ASSERT_EQ(draws.size(), 1u);
    const platform::graphics::RenderState& state = draws[0].state;
    ASSERT_NE(state.texture[1], nullptr);
    EXPECT_EQ(state.texture[1]->ImageWidth(), 20);
    EXPECT_FLOAT_EQ(state.maskScaleX, 2.0f);
    EXPECT_FLOAT_EQ(state.maskScaleY, 2.0f);
    // The offset in sprite pixels over the mask's surface.
    EXPECT_FLOAT_EQ(state.maskOffsetX, 4.0f / 32);
    EXPECT_FLOAT_EQ(state.maskOffsetY, 2.0f / 32);
    EXPECT_FLOAT_EQ(draws[0].vertices[2].maskU, 16.0f / 32);
    EXPECT_FLOAT_EQ(draws[0].vertices[2].maskV, 8.0f / 32);
}

TEST(SpriteDraw, AFlippedSpriteDrawsItsMaskAsTheUnflippedOneDoes)
{
    struct SFlip
    {
        const char* name;
        bool x, y;
    };
    struct SCall
    {
        const char* name;
        void (*draw)(orbSprite&);
    };
    const SFlip flips[] = {{"x", true, false}, {"y", false, true}, {"both", true, true}};
    const SCall calls[] = {
        {"Render", [](orbSprite& s) { s.Render(100, 100); }},
        {"RenderEx scaled", [](orbSprite& s) { s.RenderEx(100, 100, 0.0f, 2.0f, 3.0f); }},
        {"RenderEx turned", [](orbSprite& s) { s.RenderEx(100, 100, 0.7f, 2.0f); }},
        {"RenderStretch", [](orbSprite& s) { s.RenderStretch(10, 20, 74, 28); }},
    };
    CHeadlessEngine engine;
    StartEngine(engine, false);
    HTEXTURE picture = engine.Texture_Create(48, 40);  // surface 64 x 64
    HTEXTURE mask = engine.Texture_Create(20, 20);     // surface 32 x 32
    orbSprite plain(picture, 8, 4, 32, 16);
    plain.SetMask(mask, 0, 0, 16, 8);
    plain.SetMaskScale(4, 0.5f);
    plain.SetMaskOffset(4, 2);
    plain.SetMaskHotSpot(1, 3);

    for (const SCall& call : calls)
    {
        SCOPED_TRACE(call.name);
        const DrawRecord unflipped = DrawScene(engine, [&] { call.draw(plain); }).at(0);
        // The engine's mask scale: picture texels per mask texel over the sprite's mask scale.
        EXPECT_FLOAT_EQ(unflipped.state.maskScaleX, 2.0f / 4);
        EXPECT_FLOAT_EQ(unflipped.state.maskScaleY, 2.0f / 0.5f);
        for (const SFlip& flip : flips)
        {
            SCOPED_TRACE(flip.name);
            // The flips, re-laid by a new rectangle, under a scale set again.
            orbSprite flipped(plain);
            flipped.SetFlip(flip.x, flip.y, false);
            flipped.SetTextureRect(8, 4, 32, 16);
            flipped.SetMaskScale(4, 0.5f);
            float scaleX, scaleY;
            flipped.GetMaskScale(scaleX, scaleY);
            EXPECT_EQ(scaleX, 4.0f);
            EXPECT_EQ(scaleY, 0.5f);

            const DrawRecord drawn = DrawScene(engine, [&] { call.draw(flipped); }).at(0);
            EXPECT_FLOAT_EQ(drawn.state.maskScaleX, unflipped.state.maskScaleX);
            EXPECT_FLOAT_EQ(drawn.state.maskScaleY, unflipped.state.maskScaleY);
            EXPECT_FLOAT_EQ(drawn.state.maskOffsetX, unflipped.state.maskOffsetX);
            EXPECT_FLOAT_EQ(drawn.state.maskOffsetY, unflipped.state.maskOffsetY);
            for (int i = 0; i < 4; ++i)
            {
                EXPECT_EQ(drawn.vertices[i].maskU, unflipped.vertices[i].maskU) << "corner " << i;
                EXPECT_EQ(drawn.vertices[i].maskV, unflipped.vertices[i].maskV) << "corner " << i;
            }
            // The picture itself is flipped.
            EXPECT_FALSE(drawn.vertices[0].u == unflipped.vertices[0].u && drawn.vertices[0].v == unflipped.vertices[0].v);
        }
    }
}
