// The scripts' "GM". The Lua class "CGameManager" itself is registered with the game's global
// script interface, which must run before the manager is made.
#include "src/Base/GameManager/GameManager.h"

#include "Brackwen/Core/GameLog.h"
#include "Brackwen/Core/ScriptHost.h"
#include "Brackwen/Core/ScriptRefConverter.h"

#include <luabind/luabind.hpp>

#include <exception>

void PublishGameManagerGlobal(CGameManager* manager)
{
    lua_State* L = GetScriptHost()->GetState();
    try
    {
        luabind::globals(L)["GM"] = manager;
    }
    catch (const std::exception& error)
    {
        // Without its Lua class the manager cannot reach the scripts; the game still runs.
        GetGameLog()->Error(std::string("The game manager cannot be published as \"GM\": ") + error.what());
    }
}
