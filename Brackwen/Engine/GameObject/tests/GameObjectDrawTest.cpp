// CGameObjectBase drawing through the headless engine: opacity, the drawing colour and the clip window.
#include "Brackwen/Engine/GameObject/GameObjectBase.h"
#include "ZemtaFramework/EntityManager/EntityManager.h"
#include "engine/tests/HeadlessTestSupport.h"

#include <gmock/gmock.h>

#include <memory>
#include <string>
#include <vector>

using Brackwen::CAnimation;
using Brackwen::CGameObjectBase;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

class GameObjectDraw : public ::testing::Test
{
protected:
    GameObjectDraw()
    {
        // Starts the headless engine and makes this fixture's manager current, so every object
        // built in a test registers with it.
        StartEngine(engine, false);
        SetCurrentEntityManager(manager.get());
    }
    // The body runs before members are destroyed, so the objects go with the manager while the
    // engine still exists.
    ~GameObjectDraw() override { manager.reset(); }

    // A 20 x 10 animation without a texture: only geometry and colour are drawn.
    CGameObjectBase* Object(float x, float y)
    {
        // This animation has one frame at 0 frames per second, at texel (0, 0), with no texture
        // behind it.
        auto* animation = new CAnimation(CAnimation::TexturePointer(), 1, 0.0f, 0, 0, 20, 10);
        animation->SetHotSpot(10, 5);
        // Alpha is 0xC0 (192), with colour 0x112233.
        animation->SetColor(0xC0112233);
        return new CGameObjectBase("object", animation, x, y, 0, 0, 1, 1);
    }

    // Draws the object once; the clip calls and the draws recorded.
    std::vector<platform::graphics::DrawRecord> Draw(CGameObjectBase& object, std::vector<std::string>& clips)
    {
        std::vector<platform::graphics::DrawRecord> draws;
        engine.RunFrame([&] {
            ASSERT_TRUE(engine.Gfx_BeginScene());
            // Records are cleared after BeginScene, so only the object's own draws and clip calls
            // remain.
            engine.Device().ClearRecords();
            object.Render();
            engine.Gfx_EndScene();
            draws = engine.Device().Draws();
            // Matching rfind at position 0 is a prefix test for "SetClipRect".
            for (const std::string& call : engine.Device().Calls())
                if (call.rfind("SetClipRect", 0) == 0)
                    clips.push_back(call);
        });
        return draws;
    }

    CHeadlessEngine engine;
    std::unique_ptr<CEntityManager> manager = std::make_unique<CEntityManager>();
};

TEST_F(GameObjectDraw, OpacityScalesTheDrawingAlphaAndZeroDrawsNothing)
{
    CGameObjectBase* object = Object(200, 100);
    object->SetOpacity(0.5f);
    std::vector<std::string> clips;
    const auto draws = Draw(*object, clips);
    ASSERT_EQ(draws.size(), 1u);
    // Half of alpha 0xC0 (192) is 96, which is 0x60; the RGB bytes are left as they were.
    EXPECT_EQ(draws[0].vertices[0].color, 0x60112233u);
    EXPECT_EQ(object->GetAnimation()->GetColor(0), 0xC0112233u);  // restored after drawing
    EXPECT_THAT(clips, IsEmpty());

    object->SetOpacity(0);
    // At opacity 0, no draw call is made at all.
    EXPECT_THAT(Draw(*object, clips), IsEmpty());
}

TEST_F(GameObjectDraw, AVisibleSizeClipsToATwiceAsLargeWindowAroundTheObject)
{
    CGameObjectBase* object = Object(200, 100);
    object->SetVisibleRect(50, 20);
    std::vector<std::string> clips;
    EXPECT_EQ(Draw(*object, clips).size(), 1u);
    // The 50 x 20 visible size doubles to 100 x 40, centred on (200, 100): left 200 - 50 = 150 and
    // top 100 - 20 = 80. After drawing, the clip is reset to 0 0 1024 768.
    EXPECT_THAT(clips, ElementsAre("SetClipRect 150 80 100 40", "SetClipRect 0 0 1024 768"));
}

} // namespace
