// The Lua class "CGameManager", its player list "vector_players" and the global "GetGameManager".
#include "src/Base/GameBindings/GameBindingAreas.h"

#include "Brackwen/Core/ScriptArgs.h"
#include "Brackwen/Core/ScriptDocs/ScriptDocs.h"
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
    // ScriptIndex checks the script's number against the list size before the list is indexed:
    // index 3 on a list of three players is refused. The list keeps owning the player, and the
    // script receives only the raw pointer from get().
    return players[ScriptIndex(index, players.size(), "vector_players:get")].get();
}

std::size_t PlayerCount(const PlayerList& players)
{
    // The count scripts compare against when they walk the list with get, counting from 0.
    return players.size();
}

void ReloadTextures(CGameManager&)
{
    // The game manager argument is unused. It exists so that luabind, which passes the object as
    // the first argument, can bind this as GM:ReloadTextures(). The work is done by the resource
    // manager.
    Brackwen::GetResourceManager()->ReloadTextures();
}

bool IsWidescreenModeSupported(const CGameManager&)
{
    // The answer depends only on the display's aspect, not on the manager's settings such as
    // GetWidescreen.
    return IsWideAspect();
}

// Build-mode queries: this build is neither.
bool AlwaysFalse(const CGameManager&)
{
    // Both IsDebugTasksMode and IsSurveyMode are bound to this one function, so both always answer
    // false.
    return false;
}

} // namespace

void BindGameManager(lua_State* L)
{
    using namespace luabind;
    // Free functions whose first parameter is a PlayerList or a CGameManager reference become
    // methods, with the object passed as that parameter. Naming CScreenController as the base lets
    // scripts use whatever is bound for it on GM as well. vector_players registers a constructor,
    // so scripts can make an empty list. def_readwrite lets scripts assign
    // last_players_load_result_, not only read it. GetGameManager is bound to the static
    // CGameManager::Instance.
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
            .def("GetLoadNotice", &CGameManager::GetLoadNotice)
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

// These texts are only descriptions, and the bindings in BindGameManager do not read them. Any
// entry must be changed together with its def above.
static bool Described = AddScriptDocs("Players and settings", {
    {"GetGameManager", "The game manager (also the global `GM`)."},
    {"CGameManager", "The players, the current screen and the settings; the global `GM`."},
    {"CGameManager:AddPlayer", "Adds a player of the name; false when the name is taken (whatever its letter case) or cannot name a save file (it holds a NUL, or is too long for the save folder: the log says which)."},
    {"CGameManager:DeletePlayer", "Deletes the player of the name with their saved progress."},
    {"CGameManager:GetCurrPlayer", "The current player, or nil."},
    {"CGameManager:GetLoadNotice", "What reading the players at start repaired or kept aside, and whether the save folder cannot be written, a line each; empty when nothing."},
    {"CGameManager:GetFullScreen", "Whether the game runs full screen."},
    {"CGameManager:GetMusicVolume", "The music volume, 0 to 1."},
    {"CGameManager:GetPlayer", "The player of the name, or nil."},
    {"CGameManager:GetPlayers", "Every player."},
    {"CGameManager:GetProfilesCount", "The number of players."},
    {"CGameManager:GetShowCustomCursor", "Whether the game draws its own cursor."},
    {"CGameManager:GetSoundVolume", "The sound-effect volume, 0 to 1."},
    {"CGameManager:GetVoiceVolume", "The voice volume, 0 to 1."},
    {"CGameManager:GetWidescreen", "Whether the wide picture is used."},
    {"CGameManager:IsDebugTasksMode", "Whether tasks show debugging help."},
    {"CGameManager:IsSurveyMode", "Whether the game runs in survey mode."},
    {"CGameManager:IsWidescreenModeSupported", "Whether the display can show the wide picture."},
    {"CGameManager:ReloadTextures", "Loads every picture again."},
    {"CGameManager:SavePlayers", "Writes the list of players; false when it cannot."},
    {"CGameManager:SetCurrPlayer", "Makes the player of the name current; false when there is none."},
    {"CGameManager:SetFullScreen", "Runs the game full screen (true) or in a window."},
    {"CGameManager:SetMusicVolume", "Sets the music volume, 0 to 1."},
    {"CGameManager:SetShowCustomCursor", "Draws the game's own cursor (true) or the desktop's."},
    {"CGameManager:SetSoundVolume", "Sets the sound-effect volume, 0 to 1."},
    {"CGameManager:SetVoiceVolume", "Sets the voice volume, 0 to 1."},
    {"CGameManager:SetWidescreen", "Uses the wide picture (true) or not."},
    {"CGameManager:last_players_load_result_", "How the list of players was read at start."},
    {"vector_players", "A list of players."},
    {"vector_players:vector_players", "A new empty list."},
    {"vector_players:get", "The player of this number (from 0)."},
    {"vector_players:size", "The number of players."},
});
