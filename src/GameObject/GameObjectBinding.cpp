// The Lua class "CGameObject" and the global "SetGravity".
#include "Brackwen/Core/BindingOrder.h"
#include "Brackwen/Core/DeferredCallQueue.h"
#include "Brackwen/Core/GameLog.h"
#include "Brackwen/Core/ScriptDocs/ScriptDocs.h"
#include "Brackwen/Core/ScriptHost.h"
#include "Brackwen/Core/ScriptRefConverter.h"
#include "src/GameObject/GameObject.h"
#include "src/GameObject/Physics/LuaHandles.h"
#include "src/GameObject/Physics/PhysicsObject.h"
#include "src/GameObject/Physics/PhysicsWorld.h"

#include <luabind/luabind.hpp>

namespace {

// Hands out the current world as a light userdata handle, or nil without one, so scripts can
// compare it and later give it back to SetPhysicsWorld.
luabind::object GetPhysicsWorld()
{
    return Physics::ToLuaHandle(GetScriptHost()->GetState(), CGameObject::GetPhysicsWorld());
}

// Nil clears the current world; a world is known by the handle "GetPhysicsWorld" gave out.
void SetPhysicsWorld(const luabind::object& world)
{
    // FromLuaHandle gives null both for nil and for any value that is not a handle, so the Lua
    // type has to tell them apart: nil clears the world, while a number, string or table is
    // refused.
    void* pointer = Physics::FromLuaHandle(world);
    if (!pointer && luabind::type(world) != LUA_TNIL) {
        GetGameLog()->Warning("CGameObject.SetPhysicsWorld: that is not a physics world; the current world stays.");
        return;
    }
    // Any light userdata reaches this cast; CGameObject::SetPhysicsWorld then refuses a pointer
    // that is not an existing world.
    CGameObject::SetPhysicsWorld(static_cast<b2World*>(pointer));
}

// No constructor: scripts get game objects from "CreateObject" of a screen or the play field.
// The physics object is lent: it lives until "UnRegisterPhysicsObject" or the object's end.
bool BindGameObject()
{
    // Bound as a subclass of the base's Lua class, so the base's methods work on these objects
    // too; the two world functions sit in the class's scope, so Lua calls them as
    // CGameObject.SetPhysicsWorld with a dot, not with a colon.
    luabind::module(GetScriptHost()->GetState())[
        luabind::class_<CGameObject, Brackwen::CGameObjectBase>("CGameObject")
            .def("RegisterPhysicsObject", &CGameObject::RegisterPhysicsObject)
            .def("UnRegisterPhysicsObject", &CGameObject::UnRegisterPhysicsObject)
            .def("GetPhysicsObject", &CGameObject::GetPhysicsObject)
            .def("SetAsBox", &CGameObject::SetAsBox)
            .def("SetAsCircle", &CGameObject::SetAsCircle)
            .def("SetAsGround", &CGameObject::SetAsGround)
            .scope[
                luabind::def("SetPhysicsWorld", &SetPhysicsWorld),
                luabind::def("GetPhysicsWorld", &GetPhysicsWorld)
            ],
        luabind::def("SetGravity", &Physics::SetGravity)
    ];
    return true;
}

// The binding runs later from the deferred-call queue, at the position its EBindingOrder value
// gives, and not during static initialisation.
static bool ScriptBindingRegistration = AddDeferredCall(EBindingOrder::GameObject, &BindGameObject);

} // namespace

// Only documentation: these texts are registered apart from the bindings above, so a change to a
// binding's behaviour has to be repeated here by hand.
static bool Described = AddScriptDocs("Game objects", {
    {"SetGravity", "Sets the gravity of the current level's physics world, x and y in world units a second squared (divide pixels by GetWorldScale); y grows downwards. A level starts with 0, 300."},
    {"CGameObject", "An object of a scene, which can also take part in the physics world."},
    {"CGameObject:GetPhysicsObject", "Its physics object, or nil when it has none."},
    {"CGameObject:RegisterPhysicsObject", "Gives it a body in the current level's physics world, where it stands: static and inactive, so it does not move until SetAsBox or SetAsCircle makes it dynamic and its physics object's SetActive(true) wakes it. Without a level (no world) it gets none, and the log says so."},
    {"CGameObject:SetAsBox", "Makes its body dynamic, the shape of its picture's rectangle at its scale (nothing without RegisterPhysicsObject)."},
    {"CGameObject:SetAsCircle", "Makes its body dynamic and round, as wide as its picture at its scale (nothing without RegisterPhysicsObject)."},
    {"CGameObject:SetAsGround", "Gives its body the shape of its picture's rectangle and leaves it static: others rest on it."},
    {"CGameObject:UnRegisterPhysicsObject", "Ends its physics object; the object stays where the body left it."},
});
