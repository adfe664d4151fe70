// The value classes "Vector", "Rect", "orbParticleSystem", "orbParticleSystemInfo", "SpriteEntity" and
// "Engine".
#include "src/Base/GameBindings/GameBindingAreas.h"

#include "Brackwen/Core/ScriptDocs/ScriptDocs.h"
#include "Brackwen/Core/ScriptRefConverter.h"
#include "ZemtaFramework/Engine/Engine.h"
#include "ZemtaFramework/SpriteEntity/SpriteEntity.h"
#include "engine/Particles/orbParticleSystem.h"
#include "engine/Particles/orbVector.h"
#include "engine/orbRect.h"

#include <lua.hpp>
#include <luabind/luabind.hpp>
#include <luabind/operator.hpp>

namespace GameBindings {

namespace {

// Scripts pass nil for the vector's own direction.
float AngleTo(const orbVector& self, const orbVector* other)
{
    // Bound as a method, so the Lua vector arrives as self; a nil second argument comes through as
    // a null pointer and picks the one-argument Angle, any vector the two-argument one.
    return other ? self.Angle(*other) : self.Angle();
}

// The engine is the first parameter, so luabind binds this free function as the method
// Engine:SetCursor; the name goes to the engine unchanged.
void SetCursor(ZemtaFramework::CEngine& engine, const std::string& name)
{
    engine.SetCursorSpriteName(name);
}

// Returned by value, so Lua gets its own string and not a reference into the engine.
std::string GetCursor(const ZemtaFramework::CEngine& engine)
{
    return engine.GetCursorSpriteName();
}

} // namespace

// Every class and the GetEngine global go into the global table of L in the single module call
// below, so all of them exist once this returns.
void BindValueClasses(lua_State* L)
{
    using namespace luabind;
    // Vector's arithmetic declares the vector only on the left of * and /, so Lua's vector * 2
    // matches and 2 * vector has no declared operator here; SpriteEntity adds no members of its
    // own and only names CEntity as its base.
    module(L)[
        class_<orbVector>("Vector")
            .def(constructor<>())
            .def(constructor<float, float>())
            .def_readwrite("x", &orbVector::x)
            .def_readwrite("y", &orbVector::y)
            .def("Length", &orbVector::Length)
            .def("Rotate", &orbVector::Rotate)
            .def("Angle", &AngleTo)
            .def(-self)
            .def(self + self)
            .def(self - self)
            .def(self * float())
            .def(self / float())
            .def(self == self),
        class_<orbRect>("Rect")
            .def(constructor<>())
            .def(constructor<float, float, float, float>())
            .def_readwrite("x1", &orbRect::x1)
            .def_readwrite("y1", &orbRect::y1)
            .def_readwrite("x2", &orbRect::x2)
            .def_readwrite("y2", &orbRect::y2),
        class_<orbParticleSystemInfo>("orbParticleSystemInfo")
            .def_readwrite("fDirection", &orbParticleSystemInfo::fDirection),
        class_<orbParticleSystem>("orbParticleSystem")
            .def("Fire", &orbParticleSystem::Fire)
            .def("Stop", &orbParticleSystem::Stop)
            .def_readwrite("info", &orbParticleSystem::info),
        class_<ZemtaFramework::CSpriteEntity, ZemtaFramework::CEntity>("SpriteEntity"),
        class_<ZemtaFramework::CEngine>("Engine")
            .def("SetCursor", &SetCursor)
            .def("GetCursor", &GetCursor),
        def("GetEngine", &GetEngine)
    ];
}

} // namespace GameBindings

// The static initializer runs AddScriptDocs when the program starts, before any script can ask for
// docs; keys are "Class:member", and operators are listed under Lua's metamethod names such as
// __add and __unm.
static bool Described = AddScriptDocs("Helpers", {
    {"GetEngine", "The engine (the application)."},
    {"Engine", "The engine: the cursor and what every application has."},
    {"Engine:GetCursor", "The name of the cursor shown."},
    {"Engine:SetCursor", "Shows the cursor of the name."},
    {"Rect", "A rectangle: left, top, right, bottom."},
    {"Rect:Rect", "The rectangle x1, y1, x2, y2, or an empty one."},
    {"Rect:x1", "Its left."},
    {"Rect:x2", "Its right."},
    {"Rect:y1", "Its top."},
    {"Rect:y2", "Its bottom."},
    {"SpriteEntity", "An entity that draws a sprite."},
    {"Vector", "A point or direction on the screen."},
    {"Vector:Vector", "The vector x, y, or 0, 0."},
    {"Vector:Angle", "The angle to the other vector in radians; without one (nil), its own direction's angle."},
    {"Vector:Length", "Its length."},
    {"Vector:Rotate", "Turns the vector by the angle in radians, and returns it."},
    {"Vector:x", "Its x."},
    {"Vector:y", "Its y."},
    {"Vector:__add", "The sum of two vectors."},
    {"Vector:__div", "The vector divided by a number."},
    {"Vector:__eq", "Whether two vectors are equal."},
    {"Vector:__mul", "The vector times a number."},
    {"Vector:__sub", "The difference of two vectors."},
    {"Vector:__unm", "The vector pointing the other way."},
    {"orbParticleSystem", "A particle system."},
    {"orbParticleSystem:Fire", "Starts it."},
    {"orbParticleSystem:Stop", "Stops it; true also removes the particles in flight."},
    {"orbParticleSystemInfo", "The settings of a particle system."},
    {"orbParticleSystemInfo:fDirection", "The direction particles leave in, in radians."},
    {"orbParticleSystem:info", "Its settings."},
});
