// Sprite entities drawn through the real engine core: their sprites made from textures, their
// colours, and the Lua class "Sprite".
#include "Brackwen/Core/GameLog.h"
#include "Brackwen/Engine/Entity/AutoRegisterEntity.h"
#include "Brackwen/Engine/Entity/tests/ScriptFixture.h"
#include "Brackwen/Engine/SpriteEntity/SpriteExEntity.h"
#include "ZemtaFramework/Engine/Engine.h"
#include "engine/Resource/orbResourceManager.h"
#include "engine/Sprite/orbSprite.h"
#include "engine/tests/HeadlessTestSupport.h"
#include "platform/files/Files.h"
#include "platform/image/tests/ImageFixtures.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

using Brackwen::CSpriteExEntity;
using platform::graphics::DrawRecord;
using ZemtaFramework::CCountBase;
using ZemtaFramework::CSpriteEntity;

namespace {

// Every file the fixtures write, and the log, goes under the folder that ORB_TEST_TMP names.
std::string TestFolder()
{
    return std::getenv("ORB_TEST_TMP");
}

// The engine with a resource script that names a 256 x 128 picture "wide", beside a 100 x 60
// picture on a 128 x 64 surface that only its file name finds.
class CTestGame : public ZemtaFramework::CEngine
{
public:
    // Only "wide" is named in main.res; small.png is reached only through its full path.
    CTestGame()
    {
        Write("wide.png", fixtures::MakePng(std::vector<std::uint32_t>(256 * 128, 0xFF0000FF), 256, 128));
        Write("small.png", fixtures::MakePng(std::vector<std::uint32_t>(100 * 60, 0xFF00FF00), 100, 60));
        const std::string script = "Texture wide { filename = \"" + TestFolder() + "/wide.png\" }\n";
        platform::WriteFileAtomically(TestFolder() + "/main.res", script);
        // The resource manager reads main.res, so the name "wide" resolves to the 256 x 128
        // picture.
        m_resourceManager = std::make_unique<orbResourceManager>((TestFolder() + "/main.res").c_str());
    }

private:
    static void Write(const std::string& name, const fixtures::Bytes& bytes)
    {
        platform::WriteFileAtomically(TestFolder() + "/" + name, std::string(bytes.begin(), bytes.end()));
    }
};

// Constructed before the script fixture's manager and destroyed after it, so that every entity's
// sprite lets go of the engine while the engine lives.
struct EngineUnderTest
{
    EngineUnderTest()
    {
        // The log file is set before StartEngine, so messages logged while the engine starts land
        // in the test folder.
        GetGameLog()->SetFile(TestFolder() + "/Log.html");
        StartEngine(engine, false);
    }
    // The members are built before the constructor body, so the game's files and resource manager
    // exist when StartEngine runs. The engine is declared first, so it is destroyed after the
    // game.
    CHeadlessEngine engine;
    CTestGame game;
};

class SpriteEntityTest : public EngineUnderTest, public ScriptFixture
{
protected:
    // Merges pending entities, then draws the manager's render list in one scene.
    const std::vector<DrawRecord>& DrawFrame()
    {
        manager.Update(0.01f);
        EXPECT_TRUE(engine.Gfx_BeginScene());
        // The records are cleared after the scene begins, so the returned list holds only this
        // frame's draws.
        engine.Device().ClearRecords();
        manager.Render();
        engine.Gfx_EndScene();
        // The returned reference points into the device's records, which the next DrawFrame clears
        // and refills.
        return engine.Device().Draws();
    }

    // This maps vertex i of a draw to its back-buffer position.
    SPoint Corner(const DrawRecord& draw, int i) { return BackBufferLanding(engine, draw, draw.vertices[i]); }

    template <typename Entity>
    Entity* Register(Entity* entity)
    {
        manager.AddEntity(entity);
        return entity;
    }
};

// A whole 256 x 128 texture gets its hot spot at the centre, (128, 64). At position (500, 400),
// corner 0 lands at (372, 336) and corner 2 at (628, 464).
TEST_F(SpriteEntityTest, SpriteOverAWholeTextureIsCentredOnThePosition)
{
    auto* entity = Register(new CSpriteEntity());
    entity->SetSprite("wide");
    ASSERT_NE(entity->GetSprite(), nullptr);
    EXPECT_FLOAT_EQ(entity->GetSprite()->GetWidth(), 256);
    EXPECT_FLOAT_EQ(entity->GetSprite()->GetHeight(), 128);
    EXPECT_FLOAT_EQ(entity->GetSprite()->GetHotX(), 128);
    EXPECT_FLOAT_EQ(entity->GetSprite()->GetHotY(), 64);
    EXPECT_FALSE(entity->IsActive());

    // A file without a resource: the loaded image's size, not the padded surface's.
    auto* small = new CSpriteEntity();
    small->SetSprite(TestFolder() + "/small.png");
    EXPECT_FLOAT_EQ(small->GetSprite()->GetWidth(), 100);
    EXPECT_FLOAT_EQ(small->GetSprite()->GetHeight(), 60);
    // `small` was never registered, so the test deletes it itself.
    delete small;

    entity->SetXY(500, 400);
    const auto& draws = DrawFrame();
    ASSERT_EQ(draws.size(), 1u);
    ASSERT_NE(draws[0].state.texture[0], nullptr);
    EXPECT_EQ(draws[0].state.texture[0]->ImageWidth(), 256);
    EXPECT_NEAR(Corner(draws[0], 0).x, 372, 0.01);
    EXPECT_NEAR(Corner(draws[0], 0).y, 336, 0.01);
    EXPECT_NEAR(Corner(draws[0], 2).x, 628, 0.01);
    EXPECT_NEAR(Corner(draws[0], 2).y, 464, 0.01);
}

// An empty name still gives a sprite, with texture 0, width 1 and the hot spot at (0, 0).
TEST_F(SpriteEntityTest, SpritesForAnEmptyNameAndForARectangle)
{
    CSpriteEntity entity;
    entity.SetSprite("");
    ASSERT_NE(entity.GetSprite(), nullptr);
    EXPECT_EQ(entity.GetSprite()->GetTexture(), 0u);
    EXPECT_FLOAT_EQ(entity.GetSprite()->GetWidth(), 1);
    EXPECT_FLOAT_EQ(entity.GetSprite()->GetHotX(), 0);
    EXPECT_FLOAT_EQ(entity.GetSprite()->GetHotY(), 0);

    // For a 64 x 32 rectangle taken at (16, 8), the hot spot goes to the middle of its size, (32,
    // 16).
    entity.SetSprite("wide", 16, 8, 64, 32);
    float x, y, w, h;
    entity.GetSprite()->GetTextureRect(x, y, w, h);
    EXPECT_FLOAT_EQ(x, 16);
    EXPECT_FLOAT_EQ(w, 64);
    EXPECT_FLOAT_EQ(entity.GetSprite()->GetHotX(), 32);
    EXPECT_FLOAT_EQ(entity.GetSprite()->GetHotY(), 16);
}

// The parent and the entity are each at 0.5, so the screen opacity is 0.25, and alpha 0x80 becomes
// 0x20. The sprite's own colour stays 0x80FF0000.
TEST_F(SpriteEntityTest, SpriteEntityFoldsTheScreenOpacityIntoItsColour)
{
    auto* parent = new Brackwen::CAutoRegisterEntity();
    auto* entity = Register(new CSpriteEntity());
    orbSprite source(0, 0, 0, 10, 10);
    source.SetColor(0x80FF0000);
    entity->SetSprite(source);
    entity->AttachTo(parent);
    parent->SetOpacity(0.5f);
    entity->SetOpacity(0.5f);

    const auto& draws = DrawFrame();
    ASSERT_EQ(draws.size(), 1u);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(draws[0].vertices[i].color, 0x20FF0000u) << "corner " << i;
    EXPECT_EQ(entity->GetSprite()->GetColor(3), 0x80FF0000u);

    // Fully transparent still draws.
    parent->SetOpacity(0);
    const auto& transparent = DrawFrame();
    ASSERT_EQ(transparent.size(), 1u);
    EXPECT_EQ(transparent[0].vertices[0].color, 0x00FF0000u);
}

// The second SetSprite releases the first sprite's reference, so only one is added in all. After
// Destroy and two updates, the count is back where it started.
TEST_F(SpriteEntityTest, ReplacedAndDestroyedSpritesLetGoOfTheEngine)
{
    const int before = engine.References();
    auto* entity = Register(new CSpriteExEntity());
    entity->SetSprite("wide");
    entity->SetSprite("wide");
    EXPECT_EQ(engine.References(), before + 1);
    entity->Destroy();
    manager.Update(0.01f);
    manager.Update(0.01f);
    EXPECT_EQ(engine.References(), before);
}

// Corners 0 and 2 start with different colours. The tint 0x80FF0000 at opacity 0.5 draws
// 0x40FF0000 at every corner, and afterwards all four corners hold corner 0's former 0xFF112233.
TEST_F(SpriteEntityTest, TintedSpriteDrawsWithTheTintAndRestoresItsFirstCornerColour)
{
    auto* entity = Register(new CSpriteExEntity());
    entity->SetSprite("wide");
    entity->GetSprite()->SetColor(0xFF112233, 0);
    entity->GetSprite()->SetColor(0xFF445566, 2);
    entity->SetColor(0x80FF0000u);
    entity->SetOpacity(0.5f);

    const auto& draws = DrawFrame();
    ASSERT_EQ(draws.size(), 1u);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(draws[0].vertices[i].color, 0x40FF0000u) << "corner " << i;
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(entity->GetSprite()->GetColor(i), 0xFF112233u) << "corner " << i;
}

TEST_F(SpriteEntityTest, AHiddenParentStopsTheDrawingAtOnce)
{
    auto* parent = new Brackwen::CAutoRegisterEntity();
    auto* entity = Register(new CSpriteExEntity());
    entity->SetSprite("wide");
    entity->AttachTo(parent);
    ASSERT_EQ(DrawFrame().size(), 1u);

    // Still in the render list, as an entity left there by a subclass would be.
    parent->Hide();
    // The entity is put back into the render list by hand, so only Render's visibility check,
    // which includes ancestors, can stop the draw.
    manager.AddToRenderList(entity);
    EXPECT_TRUE(DrawFrame().empty());
}

TEST_F(SpriteEntityTest, SpriteExEntityWithoutSpriteIsHarmless)
{
    auto* entity = Register(new CSpriteExEntity());
    entity->SetHotSpot(3, 4);
    entity->SetTextureRect(orbRect(1, 2, 3, 4));
    entity->SetColor(std::string("0x80FF0000"));
    // Without a sprite, the setters change nothing, so the rectangle stays clean and nothing is
    // drawn.
    EXPECT_TRUE(entity->GetTextureRect().bClean);
    EXPECT_TRUE(DrawFrame().empty());
}

TEST_F(SpriteEntityTest, ScriptsMakeTintAndMeasureSprites)
{
    Run("s = CreateSpriteEntity()\n"
        "s:SetSprite('wide')\n"
        "local r = s:GetTextureRect()\n"
        "x1, y1, x2, y2 = r.x1, r.y1, r.x2, r.y2\n"
        "s:SetTextureRect(Rect(16, 8, 64, 32))\n"
        "s:SetHotSpot(32, 16)\n"
        "s:SetXY(100, 100)\n"
        "s:SetColor('0x8000FF00')");
    // The whole texture reads as x 0, y 0, width 256 and height 128.
    EXPECT_FLOAT_EQ(Number("x1"), 0);
    EXPECT_FLOAT_EQ(Number("y1"), 0);
    EXPECT_FLOAT_EQ(Number("x2"), 256);
    EXPECT_FLOAT_EQ(Number("y2"), 128);

    // The text colour changes the sprite's corners, not what shows.
    auto* sprite = dynamic_cast<CSpriteExEntity*>(Entity("s"));
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->GetSprite()->GetColor(0), 0x8000FF00u);
    const auto& draws = DrawFrame();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].vertices[0].color, 0xFFFFFFFFu);
    // With the rectangle 64 x 32 and the hot spot at (32, 16), placed at (100, 100): corner 0's x
    // is 100 - 32 = 68, and corner 2's y is 100 - 16 + 32 = 116.
    EXPECT_NEAR(Corner(draws[0], 0).x, 68, 0.01);
    EXPECT_NEAR(Corner(draws[0], 2).y, 116, 0.01);

    // The number colour is the tint.
    Run("s:SetColor(4278190335)");
    // 4278190335 is 0xFF0000FF, and the number form of SetColor stores it as the tint.
    EXPECT_EQ(sprite->GetTint(), 0xFF0000FFu);
    EXPECT_EQ(DrawFrame()[0].vertices[0].color, 0xFF0000FFu);
}

TEST_F(SpriteEntityTest, SpriteHasGetPosButNotGetPosition)
{
    // The Lua class exposes GetPos but no GetPosition, so calling GetPosition must raise an error.
    Run("s = CreateSpriteEntity() s:SetXY(5, 6) p = s:GetPos() px = p.x");
    EXPECT_FLOAT_EQ(Number("px"), 5);
    EXPECT_NE(RunExpectingError("s:GetPosition()"), "");
}

TEST_F(SpriteEntityTest, SpriteMadeByItsConstructorBelongsToItsLuaValue)
{
    manager.Update(0.01f);
    // These counts are taken after an update, so that the group is the only entity the manager
    // gains and the only one still alive once the sprite has been collected.
    const size_t owned = manager.GetEntities().size();
    const int live = CCountBase::GetLiveEntityCount();

    Run("group = CreateAutoRegisterEntity()\n"
        "local s = Sprite() s:SetSprite('wide') s:AttachTo(group) s:Show()\n"
        "kept = s");
    ASSERT_EQ(DrawFrame().size(), 1u);
    EXPECT_EQ(manager.GetEntities().size(), owned + 1);  // only the group

    // Collected while in the render list: it leaves the list, and nothing draws it again.
    Run("kept = nil collectgarbage() collectgarbage()");
    EXPECT_EQ(CCountBase::GetLiveEntityCount(), live + 1);
    EXPECT_TRUE(DrawFrame().empty());
}

} // namespace
