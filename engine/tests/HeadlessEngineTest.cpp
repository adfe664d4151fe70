// The headless engine as other tests use it: orbCreate hands it out while it
// lives, objects that hold their own reference draw into it, and it goes
// away with its owner.
#include "engine/headless/HeadlessEngine.h"
#include "engine/tests/GfxTestSupport.h"

#include <gtest/gtest.h>

namespace {

// Stands for a sprite: it takes its own engine reference and draws through it.
class CSelfDrawing
{
public:
    CSelfDrawing() : m_orb(orbCreate()) {}
    ~CSelfDrawing() { m_orb->Release(); }
    void Render(float x, float y)
    {
        orbQuad quad = MakeQuad(x, y, 16, 16);
        m_orb->Gfx_RenderQuad(&quad);
    }

private:
    ORB* m_orb;
};

} // namespace

TEST(HeadlessEngine, OrbCreateHandsItOutWhileItLives)
{
    {
        CHeadlessEngine engine;
        ASSERT_TRUE(engine.Start());
        {
            CSelfDrawing first, second;
            EXPECT_EQ(engine.References(), 2);
            ASSERT_TRUE(engine.Gfx_BeginScene());
            first.Render(1, 2);
            second.Render(3, 4);
            engine.Gfx_EndScene();
        }
        // Releasing every reference leaves it to its owner.
        EXPECT_EQ(engine.References(), 0);
        ASSERT_EQ(engine.Device().Draws().size(), 1u);
        EXPECT_EQ(engine.Device().Draws()[0].count, 2);
        EXPECT_EQ(engine.Device().Draws()[0].vertices[4].x, 3.0f);
    }
    // Afterwards orbCreate makes an engine of its own again.
    ORB* orb = orbCreate();
    EXPECT_EQ(orb->System_GetStateHwnd(ORB_HWND), nullptr);
    orb->Release();
}
