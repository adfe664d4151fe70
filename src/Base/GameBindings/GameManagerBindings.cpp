// The Lua class "CGameManager", its player list "vector_players" and the global "GetGameManager".
#include "src/Base/GameBindings/GameBindingAreas.h"

#include "Brackwen/Core/ScriptArgs.h"
#include "Brackwen/Core/ScriptRefConverter.h"
#include "Brackwen/Engine/ResourceCache/CResourceManager.h"
#include "ZemtaFramework/Display/DisplayModes.h"
#include "src/Base/GameManager/GameManager.h"

#include <lua.hpp>
#include <luabind/luabind.hpp>


namespace GameBindings {

namespace {

using PlayerList = CGameManager::PlayerList;

// An index out of range is a script error, not a read past the list.
Brackwen::SPlayer* PlayerAt(const PlayerList& players, double index)
{
    return players[ScriptIndex(index, players.size(), "vector_players:get")].get();
}

std::size_t PlayerCount(const PlayerList& players)
{
    return players.size();
}

void ReloadTextures(CGameManager&)
{
    Brackwen::GetResourceManager()->ReloadTextures();
}

bool IsWidescreenModeSupported(const CGameManager&)
{
    return IsWideAspect();
}

// Build-mode queries: this build is neither.
bool AlwaysFalse(const CGameManager&)
{
    return false;
}

} // namespace

void BindGameManager(lua_State* L)
{
    using namespace luabind;
    module(L)[
        class_<PlayerList>("vector_players")
            .def(constructor<>())
            .def("get", &PlayerAt)
            .def("size", &PlayerCount),
        class_<CGameManager, Brackwen::CScreenController>("CGameManager")
            .def("ReloadTextures", &ReloadTextures)
            .def("GetPlayer", &CGameManager::GetPlayer)
            .def("GetCurrPlayer", &CGameManager::GetCurrPlayer)
            .def("SetCurrPlayer", &CGameManager::SetCurrPlayer)
            .def("AddPlayer", &CGameManager::AddPlayer)
            .def("DeletePlayer", &CGameManager::DeletePlayer)
            .def("GetProfilesCount", &CGameManager::GetProfilesCount)
            .def("GetPlayers", &CGameManager::GetPlayers)
            .def("SavePlayers", &CGameManager::SavePlayers)
            .def_readwrite("last_players_load_result_", &CGameManager::last_players_load_result_)
            .def("GetMusicVolume", &CGameManager::GetMusicVolume)
            .def("GetSoundVolume", &CGameManager::GetSoundVolume)
            .def("GetVoiceVolume", &CGameManager::GetVoiceVolume)
            .def("SetMusicVolume", &CGameManager::SetMusicVolume)
            .def("SetSoundVolume", &CGameManager::SetSoundVolume)
            .def("SetVoiceVolume", &CGameManager::SetVoiceVolume)
            .def("GetFullScreen", &CGameManager::GetFullScreen)
            .def("SetFullScreen", &CGameManager::SetFullScreen)
            .def("GetWidescreen", &CGameManager::GetWidescreen)
            .def("SetWidescreen", &CGameManager::SetWidescreen)
            .def("GetShowCustomCursor", &CGameManager::GetShowCustomCursor)
            .def("SetShowCustomCursor", &CGameManager::SetShowCustomCursor)
            .def("IsWidescreenModeSupported", &IsWidescreenModeSupported)
            .def("IsDebugTasksMode", &AlwaysFalse)
            .def("IsSurveyMode", &AlwaysFalse),
        def("GetGameManager", &CGameManager::Instance)
    ];
}

} // namespace GameBindings
