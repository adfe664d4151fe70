// The play-field tests' surroundings: a stand-in level screen with a journaling Lua object, the
// game's factory, and square objects to point at.
#pragma once

#include "Brackwen/Core/ScriptCall.h"
#include "Brackwen/Core/ScriptHost.h"
#include "Brackwen/GUI/GameScreen/tests/GameScreenTestSupport.h"
#include "src/GameObject/Factory.h"
#include "src/GameObject/GameObject.h"
#include "src/Screens/Level/PlayField/PlayField.h"
#include "src/Screens/Level/PlayField/PlayFieldHost.h"
#include "src/Screens/Scripted/ScriptedGameScreen.h"

#include <luabind/luabind.hpp>

#include <cstdlib>
#include <fstream>
#include <sstream>

// Every callback notes itself, with the object under the mouse as the play field sees it during
// the call, in the global list "calls". Updates only count.
const char* const LevelScript = R"(
calls = {}
local function name(o) if o == nil then return 'nil' end return o:GetName() end
function note(...)
  local parts = {}
  for i = 1, select('#', ...) do parts[#parts + 1] = tostring((select(i, ...))) end
  calls[#calls + 1] = table.concat(parts, ' ')
end
Level = {}
Level.__index = Level
function Level:OnDefaultMouseMove(ox, oy, x, y) if logMoves then note('move', ox, oy, x, y) end end
function Level:OnDefaultObjectMouseEnter(o) note('enter', name(o), 'under', name(play_field:GetObjectUnderMouse())) end
function Level:OnDefaultObjectMouseLeave(o) note('leave', name(o), 'under', name(play_field:GetObjectUnderMouse())) end
function Level:OnUpdateCursorOverObject(o) cursorOver = name(o) end
function Level:OnDefaultUpdate(dt) updates = (updates or 0) + 1 end
function Level:OnDefaultToolApply(tool, o) note('apply', '"' .. tool .. '"', name(o)) end
function Level:OnObjectMouseDown(o, button) note('down', name(o), button) end
function Level:OnDefaultObjectMouseUp(o) note('up', name(o)) end
function Level:OnDefaultObjectFound(o) note('found', name(o)) end
function Level:OnDefaultToolFound(o) note('tool-found', name(o)) end
level = setmetatable({}, Level)
)";

// The level screen as far as the play field needs it.
class CStandInLevel : public IPlayFieldHost
{
public:
    explicit CStandInLevel(Brackwen::CGameScreen& screen) : screen(screen) {}

    Brackwen::CGameScreen& GetGameScreen() override { return screen; }
    CScriptedGameScreen* GetPanel() const override { return panel; }
    CScriptedGameScreen* GetInventory() const override { return inventory; }
    luabind::object GetAssociatedLuaObject() const override
    {
        lua_State* L = GetScriptHost()->GetState();
        return hasLuaObject ? luabind::object(luabind::globals(L)["level"]) : luabind::object();
    }
    void OnObjectFound(CGameObject* object) override
    {
        CallLuaGlobal("note", std::string("level-screen-found"), object->GetName());
    }
    void SavePlayers() override { ++saves; }

    Brackwen::CGameScreen& screen;
    CScriptedGameScreen* panel = nullptr;
    CScriptedGameScreen* inventory = nullptr;
    bool hasLuaObject = true;
    int saves = 0;
};

class PlayFieldFixture : public GameScreenFixture
{
protected:
    PlayFieldFixture() : screen(*NewScreen("level")), host(screen)
    {
        TestApplication().SetFactory(std::make_shared<Brackwen::CFactory>());
        texture = WritePng("square.png", 20, 20);
        Run(LevelScript);
        field = new CPlayField(&host);
        manager.Update(0.0f);
        MouseAt(500, 500);
    }
    // The play field goes first: it reports to the stand-in level, which dies before the bench.
    ~PlayFieldFixture() override
    {
        if (field)
            field->Destroy();
        manager.Update(0.0f);
        Run("calls = {}; updates = nil; cursorOver = nil; level = nil; Level = nil; logMoves = nil");
    }

    std::string WriteScript(const std::string& name, const std::string& text)
    {
        const std::string path = std::string(std::getenv("ORB_TEST_TMP")) + "/" + name;
        std::ofstream(path) << text;
        return path;
    }

    // A 20 x 20 opaque square centred on the point.
    CGameObject* Square(const std::string& name, float x, float y, float z)
    {
        return field->CreateObject(name, Brackwen::CreateAnimationByTextureName(texture), x, y, z, 0, 1, 1);
    }

    // The callbacks noted since the last look.
    std::vector<std::string> Calls()
    {
        Run("journal = table.concat(calls, '|') calls = {}");
        std::vector<std::string> calls;
        std::istringstream text(String("journal"));
        for (std::string call; std::getline(text, call, '|');)
            calls.push_back(call);
        return calls;
    }

    Brackwen::CGameScreen& screen;
    CStandInLevel host;
    CPlayField* field = nullptr;
    std::string texture;
};
