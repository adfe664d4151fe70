// The level-screen tests' surroundings: panel, inventory and level scripts of a small attic level
// with two task objects and a decoration, and a fixture that loads it and journals its calls.
#pragma once

#include "Brackwen/GUI/GameScreen/tests/GameScreenTestSupport.h"
#include "src/Base/GameManager/GameManager.h"
#include "src/GameObject/Factory.h"
#include "src/Screens/Level/LevelScreen.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

// Panel and inventory answer every method they are asked for.
inline const char* const ScreenScript = R"(
function %s(name, screen)
  return setmetatable({}, {__index = function(t, key)
    if key == 'OnSceneStart' then return function() note('scene-start ' .. name) end end
    return function() end
  end})
end
)";

// Two objects of a task ("cup", "key") and one decoration; a click on a task object finds it.
// The flight time comes from the global "flyTime"; "failFly" makes "CreateFlyAnim" fail.
inline const char* const LevelScript = R"(
local function name(o) if o == nil then return 'nil' end return o:GetName() end
Logic = {}
Logic.__index = Logic
function Logic:CreateFlyAnim(o)
  note('fly ' .. name(o) .. ' parent=' .. tostring(o:GetParent() ~= nil))
  if failFly then error('no flight today') end
  return flyTime
end
function Logic:IsAllTaskObjectsFound(o) return not level:HasTaskObjects() end
function Logic:OnLastItemFound(n) note('last ' .. n) end
function Logic:OnObjectReachPanel(o) note('reach ' .. name(o)) end

AtticLevel = {}
AtticLevel.__index = AtticLevel
function AtticLevel:GetAdditionalLogic() return self.logic end
function AtticLevel:OnDefaultLoaded() note('loaded') end
function AtticLevel:OnDefaultObjectReachPanel(o) note('default-reach ' .. name(o)) end
function AtticLevel:OnDefaultAllItemsFound() note('all-found') end
function AtticLevel:OnDefaultButtonPress(n) note('press ' .. n) end
function AtticLevel:OnDefaultDestroy() note('destroy') if failDestroy then error('broken destructor') end end
function AtticLevel:OnObjectMouseDown(o, button)
  if level:IsTaskObject(o:GetName()) then play_field:OnObjectFound(o) else note('miss ' .. name(o)) end
end
function AtticLevel:OnDefaultObjectFound(o) note('found ' .. name(o)) end
function GetLevelResourcePath(n) return 'data/Levels/' .. n end

function Attic(levelName)
  level = play_field:GetLevelScreen()
  local t = CTask('TASK_ATTIC')
  t:AddObject('cup')
  t:AddObject('key')
  level:AddTask(t)
  t:AddObject('late')  -- the level keeps its own copy
  play_field:CreateObject('cup', CreateAnimationByTextureName(texture), 100, 100, 1, 0, 1, 1)
  play_field:CreateObject('key', CreateAnimationByTextureName(texture), 300, 100, 1, 0, 1, 1)
  play_field:CreateObject('vase', CreateAnimationByTextureName(texture), 500, 100, 1, 0, 1, 1)
  note('class ' .. levelName)
  return setmetatable({logic = setmetatable({}, Logic)}, AtticLevel)
end
)";

inline std::string Format(const char* pattern, const std::string& value)
{
    std::string text(pattern);
    for (auto at = text.find("%s"); at != std::string::npos; at = text.find("%s"))
        text.replace(at, 2, value);
    return text;
}

class LevelScreenTest : public GameScreenFixture
{
protected:
    LevelScreenTest()
    {
        TestApplication().SetFactory(std::make_shared<Brackwen::CFactory>());
        const std::string texture = WritePng("square.png", 20, 20);
        WriteFile("data/Scripts/Screens/Panel.lua", Format(ScreenScript, "CPanel"));
        WriteFile("data/Scripts/screens/inventory.lua", Format(ScreenScript, "CInventory"));
        WriteFile("levels/attic.lua", LevelScript);
        Run("calls = {} function note(text) calls[#calls + 1] = text end flyTime = 0.5 texture = '" + texture +
            "'");
    }
    ~LevelScreenTest() override
    {
        if (level.Get())
            level->DestroySelf();
        Frame();
        Run("calls = {} failFly = nil failDestroy = nil level = nil");
    }

    static void WriteFile(const std::string& relative, const std::string& text)
    {
        const std::filesystem::path path = std::filesystem::path(std::getenv("ORB_TEST_TMP")) / relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path) << text;
    }

    void Load()
    {
        Run("load_level('Attic', 'levels/attic.lua')");
        level.Reset(dynamic_cast<CLevelScreen*>(CGameManager::Instance()->GetCurrentScreen()));
        ASSERT_NE(level.Get(), nullptr);
        Settle();
    }

    // A level made current takes clicks once the mouse has rested from the clicks before.
    void Settle()
    {
        Frame();
        for (int frame = 0; frame < 100 && !level->TakesMouse(); ++frame)
            Frame();
        ASSERT_TRUE(level->TakesMouse());
    }

    void ClickAt(float x, float y)
    {
        MouseAt(x, y);
        Frame();
        Press(1);
        Frame();
        Release(1);
        Frame();
    }

    std::vector<std::string> Calls() { return Drain("calls"); }

    void WriteGardenPictures();
    // The demo's Common.lua, panel and bag, where the level screen and the scripts look for them.
    void UseTheDemosPanelAndBag();
    // Those, the Garden's pictures, and the demo's Level.lua (with its layout checks) and
    // Progress.lua, for scenes of the demo's kind.
    void UseTheDemosLevel();
    // Writes the demo's layout scene with `change` run on its LAYOUT as levels/scene.lua; the line
    // of its Level.New call.
    static long WriteDemoLayoutScene(const std::string& change,
                                     const std::string& body = "  return Level.New(levelName, LAYOUT)");

    // The texts of the Lua list in the global `list`, which is emptied.
    std::vector<std::string> Drain(const std::string& list)
    {
        Run("journal = table.concat(" + list + ", '|') " + list + " = {}");
        std::vector<std::string> lines;
        std::istringstream text(String("journal"));
        for (std::string line; std::getline(text, line, '|');)
            lines.push_back(line);
        return lines;
    }

    ZemtaFramework::CEntityRef<CLevelScreen> level;
};
