// ZemtaFramework::CAnimEntity drawn through the real engine core: the screen transform, the
// opacity folded into the alpha, the resting colour, and owned against shared animations.
#include "ZemtaFramework/AnimEntity/AnimEntity.h"
#include "ZemtaFramework/EntityManager/EntityManager.h"
#include "engine/tests/HeadlessTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

using platform::graphics::DrawRecord;
using ZemtaFramework::CAnimEntity;
using ZemtaFramework::CEntity;

namespace {

// Reaches the shared form, which the script-facing entity uses.
class CSharingAnimEntity : public CAnimEntity
{
public:
    using CAnimEntity::UseSharedAnimation;
};

class AnimEntityDraw : public ::testing::Test
{
protected:
    AnimEntityDraw()
    {
        StartEngine(engine, false);
        strip = engine.Texture_Create(128, 32);
    }
    ~AnimEntityDraw() override { engine.Texture_Free(strip); }

    // A 4-frame strip of 32 x 16 frames with its hot spot at the centre.
    orbAnimation MakeStrip() const
    {
        orbAnimation animation(strip, 4, 10.0f, 0, 0, 32, 16);
        animation.SetHotSpot(16, 8);
        return animation;
    }

    // What the entities draw in one scene.
    std::vector<DrawRecord> Draw(const std::vector<CEntity*>& entities)
    {
        std::vector<DrawRecord> draws;
        engine.RunFrame([&] {
            ASSERT_TRUE(engine.Gfx_BeginScene());
            engine.Device().ClearRecords();
            for (CEntity* entity : entities)
                entity->Render();
            engine.Gfx_EndScene();
            draws = engine.Device().Draws();
        });
        return draws;
    }

    SPoint Corner(const DrawRecord& draw, int i) { return BackBufferLanding(engine, draw, draw.vertices[i]); }

    CHeadlessEngine engine;
    HTEXTURE strip = 0;
};

TEST_F(AnimEntityDraw, OpacityScalesTheAlphaAndTheRestingColourComesBack)
{
    CAnimEntity entity;
    orbAnimation source = MakeStrip();
    source.SetColor(0xFF204060);
    entity.SetAnimation(source);
    entity.SetXY(300, 200);
    entity.SetOpacity(0.5f);

    std::vector<DrawRecord> draws = Draw({&entity});
    ASSERT_EQ(draws.size(), 1u);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(draws[0].vertices[i].color, 0x7F204060u) << "corner " << i;  // 127.5 truncated
    EXPECT_NEAR(Corner(draws[0], 0).x, 284, 0.01);
    EXPECT_NEAR(Corner(draws[0], 0).y, 192, 0.01);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(entity.GetAnimation()->GetColor(i), 0xFF204060u);
}

TEST_F(AnimEntityDraw, TheParentsOpacityAngleAndScalesCompose)
{
    CEntity parent;
    parent.SetXY(400, 300);
    parent.SetOpacity(0.5f);
    parent.SetAngle(0.3f);
    parent.SetScaleX(2.0f);
    CAnimEntity entity;
    entity.SetAnimation(MakeStrip());
    entity.AttachTo(&parent);
    entity.SetAngle(0.2f);
    entity.SetOpacity(0.5f);
    entity.SetScaleY(3.0f);

    std::vector<DrawRecord> draws = Draw({&entity});
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].vertices[0].color, 0x3FFFFFFFu);  // 255 x 0.25 truncated
    // The top-left corner, (-16 x 2, -8 x 3) from the hot spot, turned by 0.5 about it.
    const float c = std::cos(0.5f), s = std::sin(0.5f);
    EXPECT_NEAR(Corner(draws[0], 0).x, 400 + (-32 * c + 24 * s), 0.01);
    EXPECT_NEAR(Corner(draws[0], 0).y, 300 + (-32 * s - 24 * c), 0.01);
}

TEST_F(AnimEntityDraw, ASharedAnimationShowsEachEntitysColourAndStaysAsItWas)
{
    orbAnimation shared = MakeStrip();
    shared.SetColor(0x80FFFFFF);
    CSharingAnimEntity first, second;
    first.UseSharedAnimation(&shared);
    second.UseSharedAnimation(&shared);
    second.SetOpacity(0.5f);

    std::vector<DrawRecord> draws = Draw({&first, &second});
    ASSERT_EQ(draws.size(), 1u);  // one batch of two quads
    ASSERT_EQ(draws[0].vertices.size(), 8u);
    EXPECT_EQ(draws[0].vertices[0].color, 0x80FFFFFFu);
    EXPECT_EQ(draws[0].vertices[4].color, 0x40FFFFFFu);
    EXPECT_EQ(shared.GetColor(0), 0x80FFFFFFu);
    EXPECT_EQ(first.GetAnimation(), &shared);
}

// Every animation holds an engine reference, so the engine's count shows each copy's life.
TEST_F(AnimEntityDraw, OwnedCopiesAreDeletedSharedAnimationsNever)
{
    const int base = engine.References();
    orbAnimation shared = MakeStrip();
    {
        CSharingAnimEntity entity;
        entity.SetAnimation(shared);
        EXPECT_NE(entity.GetAnimation(), &shared);
        EXPECT_EQ(engine.References(), base + 2);
        entity.SetAnimation(*entity.GetAnimation());  // its own copy as the source
        EXPECT_EQ(engine.References(), base + 2);
        entity.UseSharedAnimation(&shared);  // the owned copy goes
        EXPECT_EQ(engine.References(), base + 1);
        entity.UseSharedAnimation(nullptr);
        EXPECT_EQ(entity.GetAnimation(), nullptr);
        entity.UseSharedAnimation(&shared);
        entity.SetAnimation(MakeStrip());  // replacing the shared one leaves it alone
        EXPECT_EQ(engine.References(), base + 2);
    }
    EXPECT_EQ(engine.References(), base + 1);
    shared.SetFrame(1);  // still usable
    EXPECT_EQ(shared.GetFrame(), 1);
}

TEST_F(AnimEntityDraw, TheManagerStepsTheAnimationWhileTheEntityIsNotPaused)
{
    CEntityManager manager;
    SetCurrentEntityManager(&manager);
    CEntity* parent = new CEntity;
    auto* entity = new CAnimEntity;
    entity->SetAnimation(MakeStrip());
    entity->GetAnimation()->Play();
    entity->AttachTo(parent);
    manager.AddEntity(parent);
    manager.AddEntity(entity);
    manager.Update(0.0f);  // merges them
    manager.Update(0.0f);  // starts the animation's clock
    manager.Update(0.1f);
    EXPECT_EQ(entity->GetAnimation()->GetFrame(), 1);

    parent->Stop();
    manager.Update(0.25f);
    EXPECT_EQ(entity->GetAnimation()->GetFrame(), 1);
    parent->Go();
    manager.Update(0.1f);
    EXPECT_EQ(entity->GetAnimation()->GetFrame(), 2);

    CAnimEntity empty;  // nothing to step or draw
    empty.Update(1.0f);
    EXPECT_TRUE(Draw({&empty}).empty());
    SetCurrentEntityManager(nullptr);
}

} // namespace
