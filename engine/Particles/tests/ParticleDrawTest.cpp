// Particle systems drawn through the real engine core on the recording
// device: every live particle is a quad of one batch, with the sprite's
// texture and blend, placed by the system's offset and scale and then by the
// engine's screen mapping, varied by the engine's own random numbers.
#include "engine/Particles/orbParticleSystem.h"
#include "engine/Sprite/orbSprite.h"
#include "engine/tests/HeadlessTestSupport.h"

#include <gtest/gtest.h>

#include <set>

using platform::graphics::BlendFactor;
using platform::graphics::ColorOp;
using platform::graphics::DrawRecord;
using platform::graphics::Primitive;

TEST(ParticleDraw, LiveParticlesAreOneBatchOfTheSpriteAroundTheEmitter)
{
    for (const SScreen& screen : kScreens)
    {
        SCOPED_TRACE(screen.name);
        CHeadlessEngine engine;
        StartEngine(engine, screen.widescreen);
        HTEXTURE dot = engine.Texture_Create(16, 16);
        orbSprite sprite(dot, 0, 0, 16, 16);
        sprite.SetHotSpot(8, 8);
        sprite.SetBlendMode(0);  // additive, colour multiplied

        // Particles that stand still where they are born, for a second, in orange.
        orbParticleSystemInfo preset;
        preset.sprite = &sprite;
        preset.nEmission = 100;
        preset.fLifetime = -1.0f;
        preset.fParticleLifeMin = preset.fParticleLifeMax = 1.0f;
        preset.fSizeStart = preset.fSizeEnd = 1.0f;
        preset.colColorStart = preset.colColorEnd = orbColorRGB(1.0f, 0.5f, 0.0f, 1.0f);
        orbParticleSystem system(preset);
        system.fTx = 10;
        system.fScale = 2;
        engine.Random_Seed(7);
        system.FireAt(200, 150);
        system.Update(0.1f);
        ASSERT_EQ(system.nParticlesAlive, 10);

        ASSERT_TRUE(engine.Gfx_BeginScene());
        engine.Device().ClearRecords();
        system.Render();
        engine.Gfx_EndScene();

        const auto& draws = engine.Device().Draws();
        ASSERT_EQ(draws.size(), 1u);
        const DrawRecord& draw = draws[0];
        EXPECT_EQ(draw.type, Primitive::Quads);
        ASSERT_EQ(draw.count, 10);
        ASSERT_NE(draw.state.texture[0], nullptr);
        EXPECT_EQ(draw.state.texture[0]->ImageWidth(), 16);
        EXPECT_EQ(draw.state.source, BlendFactor::SrcAlpha);
        EXPECT_EQ(draw.state.destination, BlendFactor::One);
        EXPECT_EQ(draw.state.colorOp, ColorOp::Modulate);

        // Born within 2 pixels of the emitter each way, drawn at offset plus
        // twice the place, twice the sprite's size.
        const SPoint emitter = screen.Map(10 + 2 * 200, 2 * 150);
        const float reach = 2 * 2 * screen.scale + 0.01f;
        const float side = 2 * 16 * screen.scale;
        for (int i = 0; i < draw.count; ++i)
        {
            SCOPED_TRACE(i);
            SPoint topLeft = BackBufferLanding(engine, draw, draw.vertices[i * 4]);
            SPoint bottomRight = BackBufferLanding(engine, draw, draw.vertices[i * 4 + 2]);
            EXPECT_NEAR(bottomRight.x - topLeft.x, side, 0.01);
            EXPECT_NEAR(bottomRight.y - topLeft.y, side, 0.01);
            EXPECT_NEAR((topLeft.x + bottomRight.x) / 2, emitter.x, reach);
            EXPECT_NEAR((topLeft.y + bottomRight.y) / 2, emitter.y, reach);
            EXPECT_EQ(draw.vertices[i * 4].color, 0xFFFF7F00u);
        }
        // The engine's random numbers scatter them.
        std::set<float> xs;
        for (int i = 0; i < draw.count; ++i)
            xs.insert(draw.vertices[i * 4].x);
        EXPECT_GT(xs.size(), 5u);
    }
}
