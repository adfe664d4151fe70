// Test support: the script fixture, and "Rect" and "Vector" as the game's bindings register them.
#include "Brackwen/Engine/Entity/tests/ScriptFixture.h"

#include "Brackwen/Core/DeferredCallQueue.h"
#include "Brackwen/Core/ScriptRefConverter.h"
#include "engine/Particles/orbVector.h"
#include "engine/orbRect.h"

#include <lua.hpp>
#include <luabind/luabind.hpp>

namespace {

// The game's binding function owns these value classes; tests of the entity layer need their
// shape only. A test linked with the game's bindings has the real classes, registered before
// calls without a place run, and a second registration would replace them.
bool BindValueClassesForTests()
{
    lua_State* L = GetScriptHost()->GetState();
    if (luabind::type(luabind::globals(L)["Vector"]) != LUA_TNIL)
        return true;
    luabind::module(L)[
        luabind::class_<orbRect>("Rect")
            .def(luabind::constructor<>())
            .def(luabind::constructor<float, float, float, float>())
            .def_readwrite("x1", &orbRect::x1)
            .def_readwrite("y1", &orbRect::y1)
            .def_readwrite("x2", &orbRect::x2)
            .def_readwrite("y2", &orbRect::y2),
        luabind::class_<orbVector>("Vector")
            .def(luabind::constructor<float, float>())
            .def_readwrite("x", &orbVector::x)
            .def_readwrite("y", &orbVector::y)
    ];
    return true;
}

static bool ValueClassRegistration = AddDeferredCall(&BindValueClassesForTests);

lua_State* State()
{
    return GetScriptHost()->GetState();
}

} // namespace

ScriptFixture::ScriptFixture()
{
    SetCurrentEntityManager(&manager);
}

ScriptFixture::~ScriptFixture()
{
    // Entities Lua constructed die with their values; collect them while the manager lives.
    lua_gc(State(), LUA_GCCOLLECT, 0);
    SetCurrentEntityManager(nullptr);
}

void ScriptFixture::Run(const std::string& script)
{
    const std::string error = RunExpectingError(script);
    ASSERT_EQ(error, "") << script;
}

std::string ScriptFixture::RunExpectingError(const std::string& script)
{
    // A script that does not compile leaves the previous result unless it is reset first.
    GetScriptHost()->DoString("__ok, __err = false, 'the script does not compile'");
    GetScriptHost()->DoString("__ok, __err = pcall(function()\n" + script + "\nend)");
    return Bool("__ok") ? std::string() : String("__err");
}

double ScriptFixture::Number(const std::string& global)
{
    return luabind::object_cast<double>(luabind::globals(State())[global]);
}

bool ScriptFixture::Bool(const std::string& global)
{
    return luabind::object_cast<bool>(luabind::globals(State())[global]);
}

std::string ScriptFixture::String(const std::string& global)
{
    return luabind::object_cast<std::string>(luabind::globals(State())[global]);
}

bool ScriptFixture::IsNil(const std::string& global)
{
    return luabind::type(luabind::globals(State())[global]) == LUA_TNIL;
}

void ScriptFixture::SetEntity(const std::string& global, ZemtaFramework::CEntity* entity)
{
    luabind::globals(State())[global] = entity;
}

void ScriptFixture::SetClipper(const std::string& global, Brackwen::CRenderClipper* clipper)
{
    luabind::globals(State())[global] = clipper;
}

ZemtaFramework::CEntity* ScriptFixture::Entity(const std::string& global)
{
    if (IsNil(global))
        return nullptr;
    return luabind::object_cast<ZemtaFramework::CEntity*>(luabind::globals(State())[global]);
}
