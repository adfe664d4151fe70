// Physics objects inside a level loaded from its script: bodies fall and collide frame by frame
// as the level steps its world, and the world stands still while no physics object exists.
#include "Brackwen/GUI/GameScreen/tests/GameScreenTestSupport.h"
#include "src/Base/GameManager/GameManager.h"
#include "src/GameObject/Factory.h"
#include "src/GameObject/Physics/PhysicsWorld.h"
#include "src/Screens/Level/LevelScreen.h"

#include <box2d/box2d.h>
#include <gmock/gmock.h>
#include <lua.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

// The panel, the inventory and the level's own object answer every method with nothing.
const char* const QuietScreens = R"(
function Quiet() return setmetatable({}, {__index = function() return function() end end}) end
function CPanel() return Quiet() end
function CInventory() return Quiet() end
)";

// A crate above a floor, both in the level's world.
const char* const YardLevel = R"(
function GetLevelResourcePath(n) return 'data/Levels/' .. n end
function Yard(levelName)
  floor = play_field:CreateObject('floor', CreateAnimationByTextureName(wide), 200, 300, 1, 0, 1, 1)
  crate = play_field:CreateObject('crate', CreateAnimationByTextureName(square), 200, 100, 1, 0, 1, 1)
  floor:RegisterPhysicsObject() floor:SetAsGround() floor:GetPhysicsObject():SetActive(true)
  crate:RegisterPhysicsObject() crate:SetAsBox() crate:GetPhysicsObject():SetActive(true)
  return Quiet()
end
)";

class LevelPhysics : public GameScreenFixture
{
protected:
    LevelPhysics()
    {
        TestApplication().SetFactory(std::make_shared<Brackwen::CFactory>());
        const std::filesystem::path root(std::getenv("ORB_TEST_TMP"));
        for (const char* script : {"data/Scripts/Screens/Panel.lua", "data/Scripts/screens/inventory.lua"}) {
            std::filesystem::create_directories((root / script).parent_path());
            std::ofstream(root / script) << QuietScreens;
        }
        std::ofstream(root / "yard.lua") << YardLevel;
        Run("square = '" + WritePng("square.png", 20, 20) + "' wide = '" + WritePng("wide.png", 400, 20) + "'");
        Run("load_level('Yard', 'yard.lua')");
        level.Reset(dynamic_cast<CLevelScreen*>(CGameManager::Instance()->GetCurrentScreen()));
    }
    ~LevelPhysics() override
    {
        if (level.Get())
            level->DestroySelf();
        Frame();
        Run("floor, crate, body, po = nil");
    }

    ZemtaFramework::CEntityRef<CLevelScreen> level;
};

TEST_F(LevelPhysics, ACrateFallsOntoTheFloorAndRestsThere)
{
    ASSERT_NE(level.Get(), nullptr);
    // Box2D caps the fall at 2 units a step, so the 180 units take some 100 frames.
    Frames(150);
    Run("y = crate:GetY()\nonto = crate:GetPhysicsObject():GetContactObject():GetName()");
    // The floor's top is at 290; the crate's half height is 10.
    EXPECT_NEAR(Number("y"), 280.0, 0.1);
    EXPECT_EQ(String("onto"), "floor");
}

TEST_F(LevelPhysics, TheWorldStandsStillWhileNoPhysicsObjectExists)
{
    ASSERT_NE(level.Get(), nullptr);
    Run("SetGravity(0, 0)\npo = crate:GetPhysicsObject()\npo:SetVelocity(50, 0)\nbody = po:GetBody()\n"
        "crate:UnRegisterPhysicsObject()\nfloor:UnRegisterPhysicsObject()");
    lua_State* L = GetScriptHost()->GetState();
    lua_getglobal(L, "body");
    auto* body = static_cast<b2Body*>(lua_touserdata(L, -1));
    lua_pop(L, 1);
    ASSERT_NE(body, nullptr);
    ASSERT_EQ(Physics::GetPhysicsObjectCount(), 0);

    const float x = body->GetPosition().x;
    Frames(10);
    EXPECT_EQ(body->GetPosition().x, x);

    // One physics object again, and the level steps the world: the body left behind moves on.
    Run("floor:RegisterPhysicsObject()");
    Frames(10);
    EXPECT_NEAR(body->GetPosition().x, x + 50.0f * 0.02f * 10, 1e-3f);
}

} // namespace
