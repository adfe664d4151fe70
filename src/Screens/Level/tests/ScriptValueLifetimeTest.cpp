// Values that scripts keep past the life of what they name: every road that ends an object
// leaves the value reading as gone, and a call through it is a Lua error naming the method and
// the class, never a use of freed memory.
#include "src/Screens/Level/tests/LevelScreenTestSupport.h"

#include <gmock/gmock.h>

using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

// Records, for every call, "label -> ok" or "label -> <the Lua error>".
const char* const CheckScript = R"(
checks = {}
function check(label, call)
  local ok, err = pcall(call)
  checks[#checks + 1] = label .. ' -> ' .. (ok and 'ok' or tostring(err))
end
)";

class ScriptValueLifetime : public LevelScreenTest
{
protected:
    ScriptValueLifetime() { Run(CheckScript); }
    ~ScriptValueLifetime() override { Run("kept = nil checks = {} collectgarbage()"); }

    std::vector<std::string> Checks() { return Drain("checks"); }
};

TEST_F(ScriptValueLifetime, AGameObjectAndItsPhysicsObjectReadAsGoneAfterEachRoadThatEndsThem)
{
    Load();
    Run("kept = {}\n"
        "kept.vase = play_field:GetObject('vase')\n"
        "kept.key = play_field:GetObject('key')\n"
        "kept.vase:RegisterPhysicsObject()\n"
        "kept.vaseBody = kept.vase:GetPhysicsObject()\n"
        "kept.key:RegisterPhysicsObject()\n"
        "kept.keyBody = kept.key:GetPhysicsObject()\n"
        "kept.vase:UnRegisterPhysicsObject()\n"
        "check('unregistered body', function() kept.vaseBody:SetXY(10, 20) end)\n"
        "check('object keeps going', function() kept.vase:SetX(5) end)\n"
        "play_field:DeleteObject('vase')\n"
        "kept.key:Destroy()");
    // Marked, not yet deleted: the values still answer until the manager's sweep.
    Run("check('destroyed, not swept', function() return kept.key:GetName() end)");
    Frame();
    Run("check('deleted object', function() return kept.vase:GetName() end)\n"
        "check('destroyed object', function() kept.key:SetXY(1, 2) end)\n"
        "check('body of a destroyed object', function() kept.keyBody:SetVelocity(1, 0) end)\n"
        "check('handed back as an argument', function() play_field:OnObjectFound(kept.key) end)");
    EXPECT_THAT(Checks(), ElementsAre("unregistered body -> SetXY: the CPhysicsObject no longer exists",
                                      "object keeps going -> ok", "destroyed, not swept -> ok",
                                      "deleted object -> GetName: the CGameObject no longer exists",
                                      "destroyed object -> SetXY: the CGameObject no longer exists",
                                      "body of a destroyed object -> SetVelocity: the CPhysicsObject no longer exists",
                                      "handed back as an argument -> OnObjectFound: the CGameObject no longer exists"));
}

TEST_F(ScriptValueLifetime, EverythingOfALevelReadsAsGoneOnceTheLevelHasEnded)
{
    Load();
    Run("kept = {}\n"
        "kept.level = play_field:GetLevelScreen()\n"
        "kept.field = play_field\n"
        "kept.panel = kept.level:GetPanel()\n"
        "kept.inventory = kept.level:GetInventory()\n"
        "kept.cup = play_field:GetObject('cup')\n"
        "kept.cup:RegisterPhysicsObject()\n"
        "kept.cup:SetAsBox()\n"
        "kept.cupBody = kept.cup:GetPhysicsObject()\n"
        "kept.cupBody:DragBody()\n"
        "kept.timer = play_field:GetTimer()\n"
        "kept.task = kept.level:GetTask('cup')\n"
        "kept.level:DestroySelf()");
    Frame();
    Run("check('level', function() return kept.level:GetNTasks() end)\n"
        "check('play field', function() return kept.field:GetObject('cup') end)\n"
        "check('panel', function() return kept.panel:GetName() end)\n"
        "check('inventory', function() kept.inventory:Hide() end)\n"
        "check('object', function() return kept.cup:GetName() end)\n"
        "check('physics object', function() kept.cupBody:SetVelocity(0, 5) end)\n"
        "check('timer', function() kept.timer:Clear() end)\n"
        "check('task', function() kept.task:AddObject('spoon') end)");
    EXPECT_THAT(Checks(), ElementsAre("level -> GetNTasks: the CLevelScreen no longer exists",
                                      "play field -> GetObject: the CPlayField no longer exists",
                                      "panel -> GetName: the CScriptedGameScreen no longer exists",
                                      "inventory -> Hide: the CScriptedGameScreen no longer exists",
                                      "object -> GetName: the CGameObject no longer exists",
                                      "physics object -> SetVelocity: the CPhysicsObject no longer exists",
                                      "timer -> Clear: the Timer no longer exists",
                                      "task -> AddObject: the CTask no longer exists"));
}

// A screen the scripts switch away from and end, and an entity a Lua constructor made and then
// handed to it: both are the manager's, and collecting their Lua values deletes nothing twice.
TEST_F(ScriptValueLifetime, AScreenEndedAfterASwitchAndAnEntityHandedToItReadAsGone)
{
    Run("kept = {}\n"
        "kept.first = CreateScreen()\n"
        "kept.second = CreateScreen()\n"
        "kept.sprite = Sprite()\n"
        "kept.first:AttachElement(kept.sprite)\n"
        "GM:SetCurrentScreen(kept.first)\n"
        "GM:SetCurrentScreen(kept.second)\n"
        "kept.first:Destroy()");
    Frames(2);
    Run("check('screen', function() return kept.first:GetName() end)\n"
        "check('its element', function() kept.sprite:SetXY(3, 4) end)\n"
        "check('as an argument', function() GM:SetCurrentScreen(kept.first) end)\n"
        "check('current', function() assert(GM:GetCurrentScreen() == nil or GM:GetCurrentScreen():GetName() ~= nil) end)\n"
        "collectgarbage()");
    EXPECT_THAT(Checks(), ElementsAre("screen -> GetName: the CScreenEx no longer exists",
                                      "its element -> SetXY: the Sprite no longer exists",
                                      "as an argument -> SetCurrentScreen: the CScreenEx no longer exists",
                                      "current -> ok"));
    Run("kept.second:Destroy()");
    Frames(2);
    EXPECT_EQ(CGameManager::Instance()->GetCurrentScreen(), nullptr);
}

// Outside pcall the error takes the road of every script error: the host reports it, and the
// next script runs.
TEST_F(ScriptValueLifetime, AnUncaughtCallThroughAGoneValueIsReportedAndTheGameGoesOn)
{
    Load();
    Run("kept = {field = play_field} kept.field:GetLevelScreen():DestroySelf()");
    Frame();
    GetScriptHost()->DoString("kept.field:SetTool('spade')");
    const std::vector<std::string> errors = log.Messages("Error");
    ASSERT_FALSE(errors.empty());
    EXPECT_THAT(errors.back(), HasSubstr("SetTool: the CPlayField no longer exists"));
    Run("after = 1 + 1");
    EXPECT_EQ(Number("after"), 2);
}

} // namespace
