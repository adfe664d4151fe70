// Every module's Lua classes are registered, bases first, at the first use of
// the Lua state of a program that links them all.
#include "Brackwen/Core/GameLog.h"
#include "Brackwen/Core/ScriptHost.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <cstdlib>
#include <string>

namespace {

const char* const kClasses[] = {
    "Timer", "spr", "Animation", "CAnimation", "CRenderClipper", "CEntity", "CAutoRegisterEntity",
    "Sprite", "CompositionElement", "CompositionSequence", "CMouseHolder", "ZemtaAnimationEffector",
    "AnimationEffector", "AutoRegAnimationEffector", "FramesEffector", "AnimEntity", "RefCounter",
    "GUIControl", "Slider", "CheckBox", "Text", "CTextEntity", "CButtonEntity", "GUIEntity",
    "ListboxEntity", "ListboxEntityEx", "ScreenEntity", "CScreenEx", "ButtonListener",
    "ListboxListener", "Console", "ScreentController", "CGameObjectBase", "CParticleSystemEntity",
    "SoundEntity", "VoiceEntity", "MusicEntity", "AmbientSoundEntity", "CResourcePreloadManager",
    "MovieEntity", "CGameScreen", "CVideoEntity", "CGameStateRecord", "CGameState", "SPlayer",
    "CScriptedGameScreen", "CTask", "CGameObject", "CreditsText", "Vector", "Rect", "CGameManager",
    "vector_string", "Engine", "CPlayField", "CLevelScreen", "load_level", "SpriteEntity", "CPhysicsObject", "b2Vec2", "b2RevoluteJoint",
    "b2PrismaticJoint", "b2DistanceJoint", "b2WeldJoint", "GameApp", "GetGameApp", "bitwise_and",
};

} // namespace

// Registering a class before its base stops the process, so reaching the
// checks at all shows the order held.
TEST(LuaBindings, EveryClassIsRegisteredAtTheFirstUseOfTheState)
{
    GetGameLog()->SetFile(std::string(std::getenv("ORB_TEST_TMP")) + "/Log.html");
    lua_State* L = GetScriptHost()->GetState();
    const int top = lua_gettop(L);
    for (const char* name : kClasses)
    {
        lua_getglobal(L, name);
        EXPECT_FALSE(lua_isnil(L, -1)) << name;
        lua_pop(L, 1);
    }
    EXPECT_EQ(lua_gettop(L), top);
}

TEST(LuaBindings, ADerivedClassOffersItsBasesMethods)
{
    // A script-made entity of a derived class answers a method of the entity base.
    GetScriptHost()->DoString("local s = Sprite() s:SetXY(12, 34) derivedX = s:GetX()");
    lua_State* L = GetScriptHost()->GetState();
    lua_getglobal(L, "derivedX");
    EXPECT_EQ(lua_tonumber(L, -1), 12.0);
    lua_pop(L, 1);
}
