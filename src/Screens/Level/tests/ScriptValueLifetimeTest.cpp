// Values that scripts keep past the life of what they name: every road that ends an object
// leaves the value reading as gone, and a call through it is a Lua error naming the method and
// the class, never a use of freed memory.
#include "src/Screens/Level/tests/LevelScreenTestSupport.h"

#include <gmock/gmock.h>

#include <algorithm>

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

// A play field a script makes on the level screen only borrows the level: once the level has
// ended, the play field still updates every frame and goes when the script destroys it, without
// reaching the level again.
TEST_F(ScriptValueLifetime, APlayFieldAScriptMadeOnALevelForgetsTheLevelWhenItEnds)
{
    Load();
    Run("kept = {}\n"
        "kept.field = CPlayField(play_field:GetLevelScreen())\n"
        "kept.field:CreateObject('stray', CreateEmptyAnimation(8, 8), 10, 10, 0, 0, 1, 1)\n"
        "kept.field:GetLevelScreen():DestroySelf()");
    Frame();
    Frame();
    Run("check('its level', function() assert(kept.field:GetLevelScreen() == nil) end)\n"
        "check('its objects', function() kept.field:DeleteObject('stray') end)\n"
        "check('a found object', function() kept.field:OnObjectFound(nil) end)\n"
        "kept.field:Destroy()");
    Frame();
    EXPECT_THAT(Checks(), ElementsAre("its level -> ok", "its objects -> ok", "a found object -> ok"));
}

// An animation is the script's only while it made it and has not handed it over: an object's own
// animation, or one already handed to an object, is neither deleted nor handed over again (each
// would be deleted twice), and every kept value reads as gone with its owner.
TEST_F(ScriptValueLifetime, AnimationsAreDeletedAndHandedOverOnlyByTheScriptThatOwnsThem)
{
    Load();
    Run("kept = {}\n"
        "kept.mine = CreateAnimationByTextureName('nothing.png')\n"
        "kept.jug = play_field:CreateObject('jug', kept.mine, 10, 10, 1, 0, 1, 1)\n"
        "check('hand over again', function() assert(play_field:CreateObject('jug2', kept.mine, 0, 0, 1, 0, 1, 1) == nil) end)\n"
        "check('delete handed over', function() DeleteAnimation(kept.mine) end)\n"
        "kept.cupPicture = play_field:GetObject('cup'):GetAnimation()\n"
        "check('delete the object animation', function() DeleteAnimation(kept.cupPicture) end)\n"
        "check('own one back', function() assert(play_field:CreateObject('cup', kept.cupPicture, 0, 0, 1, 0, 1, 1) ~= nil) end)\n"
        "check('still drawn', function() return kept.cupPicture:GetWidth() end)\n"
        "kept.spare = CloneAnimation(kept.cupPicture)\n"
        "DeleteAnimation(kept.spare)\n"
        "check('deleted by the script', function() return kept.spare:GetFrame() end)\n"
        "play_field:DeleteObject('cup')\n"
        "play_field:DeleteObject('jug')");
    Frames(3);
    Run("check('object deleted', function() kept.cupPicture:SetFrame(0) end)\n"
        "check('handed over, object deleted', function() kept.mine:Play() end)");
    EXPECT_THAT(Checks(), ElementsAre("hand over again -> ok", "delete handed over -> ok", "delete the object animation -> ok",
                                      "own one back -> ok", "still drawn -> ok",
                                      "deleted by the script -> GetFrame: the CAnimation no longer exists",
                                      "object deleted -> SetFrame: the CAnimation no longer exists",
                                      "handed over, object deleted -> Play: the CAnimation no longer exists"));
    const std::vector<std::string> warnings = log.Messages("Warning");
    EXPECT_EQ(std::count_if(warnings.begin(), warnings.end(),
                            [](const std::string& w) { return w.find("is not the script's") != std::string::npos; }),
              3);
}

// A particle system and its settings belong to their entity; a player and its progress to the
// player list.
TEST_F(ScriptValueLifetime, ParticleSystemsAndPlayersReadAsGoneWithTheirOwners)
{
    Run("kept = {}\n"
        "kept.sparks = CreateParticleSystemEntity('none.psi', 'none')\n"
        "kept.system = kept.sparks:GetParticleSystem()\n"
        "kept.info = kept.system.info\n"
        "check('alive', function() kept.info.fDirection = 1 kept.system:Fire() end)\n"
        "kept.sparks:Destroy()\n"
        "GM:AddPlayer('Wren')\n"
        "kept.player = GM:GetPlayer('Wren')\n"
        "kept.progress = kept.player.gameState\n"
        "check('player alive', function() kept.progress:AddState('seen', 'hall') return kept.player.name end)\n"
        "GM:DeletePlayer('Wren')");
    Frames(3);
    Run("check('system', function() kept.system:Stop(false) end)\n"
        "check('settings', function() kept.info.fDirection = 2 end)\n"
        "check('settings read', function() return kept.info.fDirection end)\n"
        "check('player', function() return kept.player.name end)\n"
        "check('progress', function() return kept.progress:HasState('seen') end)");
    EXPECT_THAT(Checks(), ElementsAre("alive -> ok", "player alive -> ok",
                                      "system -> Stop: the orbParticleSystem no longer exists",
                                      "settings -> the orbParticleSystemInfo no longer exists",
                                      "settings read -> the orbParticleSystemInfo no longer exists",
                                      "player -> the SPlayer no longer exists",
                                      "progress -> HasState: the CGameState no longer exists"));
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

// Operators reach the object without a method to name: on a gone one `tostring` says it is gone,
// `==` compares the values themselves, and every other operator is a Lua error. Each gone value
// is met beside a second value of its class, so that `==` reaches the class's operator.
TEST_F(ScriptValueLifetime, OperatorsOnAGoneValueAnswerPlainlyOrRaiseALuaError)
{
    Load();
    Run("kept = {}\n"
        "kept.entity = CreateAutoRegisterEntity()\n"
        "kept.otherEntity = CreateAutoRegisterEntity()\n"
        "kept.vase = play_field:GetObject('vase')\n"
        "kept.sameVase = play_field:GetObject('vase')\n"
        "check('alive objects compare by object', function() assert(kept.vase == kept.sameVase) end)\n"
        "for object in play_field:GetObjects() do kept.iterated = object end\n"
        "for object in play_field:GetObjects() do kept.iteratedAgain = object end\n"
        "GM:AddPlayer('Wren')\n"
        "kept.player = GM:GetPlayer('Wren')\n"
        "kept.samePlayer = GM:GetPlayer('Wren')\n"
        "kept.screen = CreateScreen()\n"
        "kept.timer = kept.screen:GetTimer()\n"
        "kept.sameTimer = kept.screen:GetTimer()\n"
        "class 'ScriptSprite' (Sprite)\n"
        "function ScriptSprite:__init() Sprite.__init(self) end\n"
        "kept.sprite = ScriptSprite()\n"
        "kept.otherSprite = ScriptSprite()\n"
        "kept.screen:AttachElement(kept.sprite)\n"
        "kept.entity:Destroy()\n"
        "play_field:DeleteObject('vase')\n"
        "GM:DeletePlayer('Wren')\n"
        "kept.screen:Destroy()");
    Frames(3);
    Run("kept.level = play_field:GetLevelScreen() kept.level:DestroySelf()");
    Frames(2);
    Run(R"(
function operators(label, gone, other)
  check(label .. ' tostring', function() return assert(tostring(gone) == expected, tostring(gone)) end)
  check(label .. ' ==', function() assert(gone ~= other and other ~= gone and gone == gone) end)
  for _, op in ipairs({
    function() return gone < other end, function() return other <= gone end, function() return gone .. 'x' end,
    function() return #gone end, function() return -gone end, function() return gone() end,
    function() return gone + 1 end,
  }) do
    local ok, err = pcall(op)
    if ok or not tostring(err):find(expected, 1, true) then checks[#checks + 1] = label .. ' operator: ' .. tostring(err) end
  end
end
expected = 'the CAutoRegisterEntity no longer exists' operators('entity', kept.entity, kept.otherEntity)
expected = 'the CGameObject no longer exists' operators('object', kept.vase, kept.sameVase)
operators('iterated', kept.iterated, kept.iteratedAgain)
expected = 'the SPlayer no longer exists' operators('player', kept.player, kept.samePlayer)
expected = 'the Timer no longer exists' operators('timer', kept.timer, kept.sameTimer)
expected = 'the Sprite no longer exists' operators('script class', kept.sprite, kept.otherSprite)
)");
    EXPECT_THAT(Checks(),
                ElementsAre("alive objects compare by object -> ok", "entity tostring -> ok", "entity == -> ok",
                            "object tostring -> ok", "object == -> ok", "iterated tostring -> ok", "iterated == -> ok",
                            "player tostring -> ok", "player == -> ok", "timer tostring -> ok", "timer == -> ok",
                            "script class tostring -> ok", "script class == -> ok"));
}

// The demo's console prints what a line gives with `tostring`: a global naming a gone object
// prints as such.
TEST_F(ScriptValueLifetime, TheConsolePrintsAGlobalNamingAGoneObject)
{
    Run("dofile('" DATA_PATH "/Scripts/Commands.lua')\n"
        "gone = CreateAutoRegisterEntity() gone:Destroy()");
    Frames(2);
    Run("printed = ProcessConsoleCommand(nil, 'gone')\n"
        "failed = ProcessConsoleCommand(nil, 'gone < gone')\n"
        "gone = nil ProcessConsoleCommand = nil RegisterConsoleCommands = nil");
    EXPECT_EQ(String("printed"), "the CAutoRegisterEntity no longer exists");
    EXPECT_THAT(String("failed"), HasSubstr("the CAutoRegisterEntity no longer exists"));
}

} // namespace
