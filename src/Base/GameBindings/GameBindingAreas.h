// The areas of the game's global script API, each registered by its own file.
#pragma once

struct lua_State;

namespace GameBindings {

void BindValueClasses(lua_State* L);  // "Vector", "Rect", "orbParticleSystem", "SpriteEntity", "Engine"
void BindAudio(lua_State* L);
void BindHelpers(lua_State* L);       // files, strings, "vector_string", tools, splines
void BindTimers(lua_State* L);
void BindAnimations(lua_State* L);    // "CreateAnimation", "DeleteAnimation", "GetAnimation", "PrintEntityHierarchy"
void BindInput(lua_State* L);         // keys, mouse, random numbers, focus, build modes, "Log"
void BindTextureFolders(lua_State* L);  // "PreCacheTexture", "PreCacheDirectory", "ParseCardsDirectory"
void BindGameManager(lua_State* L);   // "CGameManager", "vector_players", "GetGameManager"

} // namespace GameBindings
