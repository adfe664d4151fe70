// Animations drawn through the real engine core on the recording device:
// the engine's frame time steps the frames, each frame is cut from the
// picture the engine made, and it lands where the screen mapping puts it.
#include "engine/Animation/orbAnimation.h"
#include "engine/tests/HeadlessTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

using platform::graphics::BlendFactor;
using platform::graphics::DrawRecord;

TEST(AnimationDraw, TheEnginesFrameTimeStepsFramesLaidOutOverThePicture)
{
    for (const SScreen& screen : kScreens)
    {
        SCOPED_TRACE(screen.name);
        CHeadlessEngine engine;
        StartEngine(engine, screen.widescreen);
        // A 96 x 48 picture on a 128 x 64 surface holds three 32 x 24 frames
        // to a row: the fourth frame starts the second row, where a row as
        // wide as the surface would still have room.
        HTEXTURE strip = engine.Texture_Create(96, 48);
        orbAnimation animation(strip, 5, 10.0f, 0, 0, 32, 24);
        animation.SetHotSpot(16, 12);
        animation.Play();

        std::vector<int> shown;
        std::vector<DrawRecord> drawn;
        for (int frame = 0; frame < 5; ++frame)
        {
            engine.RunFrame([&] {
                animation.Update(engine.Timer_GetDelta());
                shown.push_back(animation.GetFrame());
                ASSERT_TRUE(engine.Gfx_BeginScene());
                engine.Device().ClearRecords();
                animation.Render(500, 300);
                engine.Gfx_EndScene();
                ASSERT_EQ(engine.Device().Draws().size(), 1u);
                drawn.push_back(engine.Device().Draws()[0]);
            });
            engine.Clock().Advance(100);
        }

        // The first frame only starts the animation's clock; a tenth of a
        // second per engine frame then shows the next one.
        EXPECT_EQ(shown, (std::vector<int>{0, 1, 2, 3, 4}));
        ASSERT_EQ(drawn.size(), 5u);
        const struct
        {
            int frame;
            float x, y;
        } cuts[] = {{2, 64, 0}, {3, 0, 24}, {4, 32, 24}};
        for (const auto& cut : cuts)
        {
            const DrawRecord& draw = drawn[cut.frame];
            EXPECT_FLOAT_EQ(draw.vertices[0].u, cut.x / 128) << "frame " << cut.frame;
            EXPECT_FLOAT_EQ(draw.vertices[0].v, cut.y / 64) << "frame " << cut.frame;
            EXPECT_FLOAT_EQ(draw.vertices[2].u, (cut.x + 32) / 128) << "frame " << cut.frame;
            EXPECT_FLOAT_EQ(draw.vertices[2].v, (cut.y + 24) / 64) << "frame " << cut.frame;
        }

        const DrawRecord& last = drawn.back();
        ASSERT_NE(last.state.texture[0], nullptr);
        EXPECT_EQ(last.state.texture[0]->ImageWidth(), 96);
        EXPECT_EQ(last.state.destination, BlendFactor::InvSrcAlpha);
        SPoint topLeft = BackBufferLanding(engine, last, last.vertices[0]);
        SPoint bottomRight = BackBufferLanding(engine, last, last.vertices[2]);
        EXPECT_NEAR(topLeft.x, screen.Map(484, 288).x, 0.01);
        EXPECT_NEAR(topLeft.y, screen.Map(484, 288).y, 0.01);
        EXPECT_NEAR(bottomRight.x, screen.Map(516, 312).x, 0.01);
        EXPECT_NEAR(bottomRight.y, screen.Map(516, 312).y, 0.01);
    }
}
