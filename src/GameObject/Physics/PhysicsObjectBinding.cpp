// The Lua classes "CPhysicsObject", "b2Vec2" and the joint classes, and the globals
// "GetWorldScale", "SetWorldScale", "DestroyJoint" and "CreateEdge".
#include "Brackwen/Core/BindingOrder.h"
#include "Brackwen/Core/DeferredCallQueue.h"
#include "Brackwen/Core/GameLog.h"
#include "Brackwen/Core/ScriptHost.h"
#include "Brackwen/Core/ScriptRefConverter.h"
#include "src/GameObject/GameObject.h"
#include "src/GameObject/Physics/LuaHandles.h"
#include "src/GameObject/Physics/PhysicsObject.h"
#include "src/GameObject/Physics/PhysicsWorld.h"

#include <box2d/box2d.h>
#include <luabind/luabind.hpp>

#include <cmath>
#include <string>

using Physics::CJoint;

namespace {

lua_State* State()
{
    return GetScriptHost()->GetState();
}

// The joint a script holds, or null with a warning once it is gone.
template <class TJoint>
TJoint* Live(const CJoint<TJoint>& joint, const char* operation)
{
    TJoint* alive = joint.Get();
    if (!alive)
        GetGameLog()->Warning(std::string(operation) + ": the joint no longer exists; nothing was done.");
    return alive;
}

// A negative maximum turns Box2D's clamp inside out, and an infinite one turns its impulses into
// NaNs.
bool NotNegative(float maximum, const char* operation)
{
    if (maximum >= 0.0f && std::isfinite(maximum))
        return true;
    GetGameLog()->Warning(std::string(operation) + ": a maximum must be a finite number, not negative; nothing was "
                                                   "changed.");
    return false;
}

// A join that could not be made gives nil.
template <class TJoint>
luabind::object JointForLua(const CJoint<TJoint>& joint)
{
    if (!joint)
        return Physics::ToLuaHandle(State(), nullptr);
    return luabind::object(State(), joint);
}

luabind::object RevoluteJoin(CPhysicsObject& self, CGameObject* other)
{
    return JointForLua(self.RevoluteJoin(other));
}

luabind::object WeldJoin(CPhysicsObject& self, CGameObject* other)
{
    return JointForLua(self.WeldJoin(other));
}

luabind::object DistanceJoin(CPhysicsObject& self, CGameObject* other)
{
    return JointForLua(self.DistanceJoin(other));
}

luabind::object PrismaticJoin(CPhysicsObject& self, CGameObject* other)
{
    return JointForLua(self.PrismaticJoin(other));
}

luabind::object GetBody(const CPhysicsObject& self)
{
    return Physics::ToLuaHandle(State(), self.GetBody());
}

void RevoluteEnableMotor(const CJoint<b2RevoluteJoint>& joint, bool enable)
{
    if (b2RevoluteJoint* alive = Live(joint, "b2RevoluteJoint:EnableMotor"))
        alive->EnableMotor(enable);
}

void RevoluteSetMaxMotorTorque(const CJoint<b2RevoluteJoint>& joint, float torque)
{
    b2RevoluteJoint* alive = Live(joint, "b2RevoluteJoint:SetMaxMotorTorque");
    if (alive && NotNegative(torque, "b2RevoluteJoint:SetMaxMotorTorque"))
        alive->SetMaxMotorTorque(torque);
}

void PrismaticSetLimits(const CJoint<b2PrismaticJoint>& joint, float lower, float upper)
{
    b2PrismaticJoint* alive = Live(joint, "b2PrismaticJoint:SetLimits");
    if (!alive)
        return;
    if (!(std::isfinite(lower) && std::isfinite(upper) && lower <= upper)) {
        GetGameLog()->Warning("b2PrismaticJoint:SetLimits: the limits must be finite, the lower one not above the "
                              "upper one; the limits stay.");
        return;
    }
    alive->SetLimits(lower, upper);
}

void PrismaticEnableLimit(const CJoint<b2PrismaticJoint>& joint, bool enable)
{
    if (b2PrismaticJoint* alive = Live(joint, "b2PrismaticJoint:EnableLimit"))
        alive->EnableLimit(enable);
}

void PrismaticEnableMotor(const CJoint<b2PrismaticJoint>& joint, bool enable)
{
    if (b2PrismaticJoint* alive = Live(joint, "b2PrismaticJoint:EnableMotor"))
        alive->EnableMotor(enable);
}

void PrismaticSetMaxMotorForce(const CJoint<b2PrismaticJoint>& joint, float force)
{
    b2PrismaticJoint* alive = Live(joint, "b2PrismaticJoint:SetMaxMotorForce");
    if (alive && NotNegative(force, "b2PrismaticJoint:SetMaxMotorForce"))
        alive->SetMaxMotorForce(force);
}

// A joint may already have gone with its world or a body; destroying it again is refused.
template <class TJoint>
void DestroyScriptJoint(const CJoint<TJoint>& joint)
{
    if (!Physics::DestroyJoint(joint))
        GetGameLog()->Warning("DestroyJoint: the joint no longer exists; nothing was done.");
}

void SetWorldScale(float scale)
{
    Physics::SetWorldScale(scale);
}

luabind::object CreateEdge(float x1, float y1, float x2, float y2)
{
    return Physics::ToLuaHandle(State(), Physics::CreateEdge(x1, y1, x2, y2));
}

// Lengths and positions are pixels; forces, impulses, velocities and angles pass unchanged.
bool BindPhysics()
{
    luabind::module(State())[
        luabind::class_<b2Vec2>("b2Vec2")
            .def(luabind::constructor<float, float>())
            .def_readwrite("x", &b2Vec2::x)
            .def_readwrite("y", &b2Vec2::y)
            .def("Set", &b2Vec2::Set),
        luabind::class_<CJoint<b2RevoluteJoint>>("b2RevoluteJoint")
            .def("EnableMotor", &RevoluteEnableMotor)
            .def("SetMaxMotorTorque", &RevoluteSetMaxMotorTorque),
        luabind::class_<CJoint<b2PrismaticJoint>>("b2PrismaticJoint")
            .def("SetLimits", &PrismaticSetLimits)
            .def("EnableLimit", &PrismaticEnableLimit)
            .def("EnableMotor", &PrismaticEnableMotor)
            .def("SetMaxMotorForce", &PrismaticSetMaxMotorForce),
        luabind::class_<CJoint<b2DistanceJoint>>("b2DistanceJoint"),
        luabind::class_<CJoint<b2WeldJoint>>("b2WeldJoint"),
        // No constructor: scripts get it from "GetPhysicsObject" of a game object.
        luabind::class_<CPhysicsObject>("CPhysicsObject")
            .def("SetIgnore", &CPhysicsObject::SetIgnore)
            .def("SetActive", &CPhysicsObject::SetActive)
            .def("IsActive", &CPhysicsObject::IsActive)
            .def("SetAwake", &CPhysicsObject::SetAwake)
            .def("SetSleepingAllowed", &CPhysicsObject::SetSleepingAllowed)
            .def("SetSensor", &CPhysicsObject::SetSensor)
            .def("IsSensor", &CPhysicsObject::IsSensor)
            .def("IsTouching", &CPhysicsObject::IsTouching)
            .def("GetContactObject", &CPhysicsObject::GetContactObject)
            .def("SetFriction", &CPhysicsObject::SetFriction)
            .def("SetRestitution", &CPhysicsObject::SetRestitution)
            .def("SetDensity", &CPhysicsObject::SetDensity)
            .def("ApplyLinearImpulse", &CPhysicsObject::ApplyLinearImpulse)
            .def("ApplyForce", &CPhysicsObject::ApplyForce)
            .def("SetVelocity", &CPhysicsObject::SetVelocity)
            .def("SetAngularVelocity", &CPhysicsObject::SetAngularVelocity)
            .def("SetType", &CPhysicsObject::SetType)
            .def("SetX", &CPhysicsObject::SetX)
            .def("SetY", &CPhysicsObject::SetY)
            .def("SetXY", &CPhysicsObject::SetXY)
            .def("SetAngle", &CPhysicsObject::SetAngle)
            .def("SetTransform", &CPhysicsObject::SetTransform)
            .def("GetAngle", &CPhysicsObject::GetAngle)
            .def("SetHotSpot", &CPhysicsObject::SetHotSpot)
            .def("ResetMassData", &CPhysicsObject::ResetMassData)
            .def("BindWithCentre", &CPhysicsObject::BindWithCentre)
            .def("DragBody", &CPhysicsObject::DragBody)
            .def("DropBody", &CPhysicsObject::DropBody)
            .def("SetDragForce", &CPhysicsObject::SetDragForce)
            .def("RevoluteJoin", &RevoluteJoin)
            .def("WeldJoin", &WeldJoin)
            .def("DistanceJoin", &DistanceJoin)
            .def("PrismaticJoin", &PrismaticJoin)
            .def("GetBody", &GetBody)
            .def("SetFilterGroup", &CPhysicsObject::SetFilterGroup)
            .def("SetFilterParam", &CPhysicsObject::SetFilterParam),
        luabind::def("GetWorldScale", &Physics::GetWorldScale),
        luabind::def("SetWorldScale", &SetWorldScale),
        luabind::def("DestroyJoint", &DestroyScriptJoint<b2RevoluteJoint>),
        luabind::def("DestroyJoint", &DestroyScriptJoint<b2PrismaticJoint>),
        luabind::def("DestroyJoint", &DestroyScriptJoint<b2DistanceJoint>),
        luabind::def("DestroyJoint", &DestroyScriptJoint<b2WeldJoint>),
        luabind::def("CreateEdge", &CreateEdge)
    ];
    return true;
}

static bool ScriptBindingRegistration = AddDeferredCall(EBindingOrder::Physics, &BindPhysics);

} // namespace
