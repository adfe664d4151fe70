// The Lua classes "CPhysicsObject", "b2Vec2" and the joint classes, and the globals
// "GetWorldScale", "SetWorldScale", "DestroyJoint" and "CreateEdge".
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

#include <box2d/box2d.h>
#include <luabind/luabind.hpp>

#include <cmath>
#include <string>

using Physics::CJoint;

namespace {

// Each binding, handle and wrapped joint of this file is made in the Lua state of the script host
// that this returns.
lua_State* State()
{
    return GetScriptHost()->GetState();
}

// The joint a script holds, or null with a warning once it is gone.
template <class TJoint>
TJoint* Live(const CJoint<TJoint>& joint, const char* operation)
{
    // Every joint method bound below starts here, so a script that keeps a handle after its joint
    // went with a body or a world gets a log line and no call into Box2D.
    TJoint* alive = joint.Get();
    if (!alive)
        GetGameLog()->Warning(std::string(operation) + ": the joint no longer exists; nothing was done.");
    return alive;
}

// A negative maximum turns Box2D's clamp inside out, and an infinite one turns its impulses into
// NaNs.
bool NotNegative(float maximum, const char* operation)
{
    // NaN fails the first comparison and infinity fails isfinite. For example, 0 and 50 pass,
    // while -1, INFINITY and NaN are all refused.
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
    // An empty CJoint tests false, so it goes through the same null-handle conversion as a missing
    // body or edge.
    if (!joint)
        return Physics::ToLuaHandle(State(), nullptr);
    // A live joint is wrapped as an instance of the Lua class that BindPhysics registers for
    // CJoint<TJoint>, so a script sees b2RevoluteJoint, b2WeldJoint, b2DistanceJoint or
    // b2PrismaticJoint and can call that class's methods.
    return luabind::object(State(), joint);
}

// Free functions whose first parameter is the object let luabind bind them as methods of
// CPhysicsObject while the result is turned into a luabind::object. A join that JoinPartner
// refuses (no physics object, the object itself, another level's world) reaches the script as nil
// rather than an empty joint.
luabind::object RevoluteJoin(CPhysicsObject& self, CGameObject* other)
{
    return JointForLua(self.RevoluteJoin(other));
}

// The welded result goes through the same conversion, so a refused partner also gives nil here.
luabind::object WeldJoin(CPhysicsObject& self, CGameObject* other)
{
    return JointForLua(self.WeldJoin(other));
}

// The distance kept is the one between the two bodies' centres when the join is made, through the
// same conversion.
luabind::object DistanceJoin(CPhysicsObject& self, CGameObject* other)
{
    return JointForLua(self.DistanceJoin(other));
}

// Besides JoinPartner's refusals, two objects at the same local place give no axis, and this
// returns nil as well.
luabind::object PrismaticJoin(CPhysicsObject& self, CGameObject* other)
{
    return JointForLua(self.PrismaticJoin(other));
}

luabind::object GetBody(const CPhysicsObject& self)
{
    // The raw b2Body pointer becomes a handle through the same conversion CreateEdge uses, because
    // no b2Body class is registered in BindPhysics.
    return Physics::ToLuaHandle(State(), self.GetBody());
}

void RevoluteEnableMotor(const CJoint<b2RevoluteJoint>& joint, bool enable)
{
    // Live runs first, so a dead joint only logs and its motor flag is never touched.
    if (b2RevoluteJoint* alive = Live(joint, "b2RevoluteJoint:EnableMotor"))
        alive->EnableMotor(enable);
}

void RevoluteSetMaxMotorTorque(const CJoint<b2RevoluteJoint>& joint, float torque)
{
    // Live is checked before the torque, so on a dead joint only the "no longer exists" warning
    // appears and NotNegative never runs.
    b2RevoluteJoint* alive = Live(joint, "b2RevoluteJoint:SetMaxMotorTorque");
    if (alive && NotNegative(torque, "b2RevoluteJoint:SetMaxMotorTorque"))
        alive->SetMaxMotorTorque(torque);
}

void PrismaticSetLimits(const CJoint<b2PrismaticJoint>& joint, float lower, float upper)
{
    // The joint must be alive before the limits are even looked at.
    b2PrismaticJoint* alive = Live(joint, "b2PrismaticJoint:SetLimits");
    if (!alive)
        return;
    // Lower equal to upper passes and fixes the slide at one point. Lower 2 with upper 1 is
    // refused, and so is any NaN, because isfinite rejects it before the comparison.
    if (!(std::isfinite(lower) && std::isfinite(upper) && lower <= upper)) {
        GetGameLog()->Warning("b2PrismaticJoint:SetLimits: the limits must be finite, the lower one not above the "
                              "upper one; the limits stay.");
        return;
    }
    // The joint is unchanged by a refused call above, so a script can retry with corrected limits.
    alive->SetLimits(lower, upper);
}

void PrismaticEnableLimit(const CJoint<b2PrismaticJoint>& joint, bool enable)
{
    // Limits set through SetLimits are kept whether or not this flag is on.
    if (b2PrismaticJoint* alive = Live(joint, "b2PrismaticJoint:EnableLimit"))
        alive->EnableLimit(enable);
}

void PrismaticEnableMotor(const CJoint<b2PrismaticJoint>& joint, bool enable)
{
    // Turning the motor on, as with the revolute joint, changes only the flag; the force it may
    // use is set through SetMaxMotorForce.
    if (b2PrismaticJoint* alive = Live(joint, "b2PrismaticJoint:EnableMotor"))
        alive->EnableMotor(enable);
}

void PrismaticSetMaxMotorForce(const CJoint<b2PrismaticJoint>& joint, float force)
{
    // The order matches the revolute torque setter: a dead joint's warning comes first, and the
    // force is only checked on a live joint.
    b2PrismaticJoint* alive = Live(joint, "b2PrismaticJoint:SetMaxMotorForce");
    if (alive && NotNegative(force, "b2PrismaticJoint:SetMaxMotorForce"))
        alive->SetMaxMotorForce(force);
}

// A joint may already have gone with its world or a body; destroying it again is refused.
template <class TJoint>
void DestroyScriptJoint(const CJoint<TJoint>& joint)
{
    // This is the only path by which a script removes a joint. A handle kept after a failed call
    // still reports false from Physics::DestroyJoint on every later try, and logs each time.
    if (!Physics::DestroyJoint(joint))
        GetGameLog()->Warning("DestroyJoint: the joint no longer exists; nothing was done.");
}

void SetWorldScale(float scale)
{
    // Range checks, and the warning for a refused scale, are left to Physics::SetWorldScale; this
    // wrapper adds nothing.
    Physics::SetWorldScale(scale);
}

luabind::object CreateEdge(float x1, float y1, float x2, float y2)
{
    // The pixel coordinates are passed as they come. Conversion by the world scale and the
    // refusals happen in Physics::CreateEdge, and a null result turns into the nil that scripts
    // test for.
    return Physics::ToLuaHandle(State(), Physics::CreateEdge(x1, y1, x2, y2));
}

// Lengths and positions are pixels; forces, impulses, velocities and angles pass unchanged.
bool BindPhysics()
{
    // One module call registers every class and global at once. The four DestroyJoint definitions
    // share a name, and luabind picks among them by the class of the joint handle passed in.
    // CPhysicsObject has no constructor, and its join and body methods point at the converting
    // free functions above rather than the members.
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
    // The registration runs to the end or not at all, so this only gives the deferred-call queue
    // the result it expects.
    return true;
}

// The queue runs BindPhysics later in EBindingOrder::Physics order, rather than calling it during
// static initialisation. The bool exists only to give that queuing call a place to run.
static bool ScriptBindingRegistration = AddDeferredCall(EBindingOrder::Physics, &BindPhysics);

} // namespace

// The keys name classes and methods as BindPhysics registers them, as "Class:Method", so a binding
// that is renamed above needs its entry renamed here. Like the binding, these docs are added
// during static initialisation.
static bool Described = AddScriptDocs("Physics", {
    {"CreateEdge", "A static edge from x1, y1 to x2, y2, in pixels of the screen (unlike velocities and gravity, which are world units), in the current level's world; a handle of its body, or nil when there is no world or the ends are one point."},
    {"DestroyJoint", "Destroys the joint."},
    {"GetWorldScale", "The pixels of one world unit (1 when a level starts)."},
    {"SetWorldScale", "Sets the pixels of one world unit, for bodies made afterwards: positions and sizes are pixels divided by it, velocities, forces and gravity are world units. A scale out of range is refused with a warning in the log."},
    {"CPhysicsObject", "The body of a game object in the physics world."},
    {"CPhysicsObject:ApplyForce", "Applies the force x, y (world units) at the screen point x, y (pixels)."},
    {"CPhysicsObject:ApplyLinearImpulse", "Applies the impulse x, y (world units) at the screen point x, y (pixels)."},
    {"CPhysicsObject:BindWithCentre", "Makes its object's hot spot follow the body's centre."},
    {"CPhysicsObject:DistanceJoin", "Joins it to the object at a fixed distance; the joint."},
    {"CPhysicsObject:DragBody", "Lets the mouse drag it."},
    {"CPhysicsObject:DropBody", "Lets it go from the mouse."},
    {"CPhysicsObject:GetAngle", "Its body's angle in radians, clockwise on the screen."},
    {"CPhysicsObject:GetBody", "Its body's handle."},
    {"CPhysicsObject:GetContactObject", "The object it touches, or nil."},
    {"CPhysicsObject:IsActive", "Whether it takes part in the simulation (false after RegisterPhysicsObject)."},
    {"CPhysicsObject:IsSensor", "Whether it only senses contacts."},
    {"CPhysicsObject:IsTouching", "Whether it touches another body."},
    {"CPhysicsObject:PrismaticJoin", "Joins it to the object along a line; the joint."},
    {"CPhysicsObject:ResetMassData", "Works out its mass again from its shapes."},
    {"CPhysicsObject:RevoluteJoin", "Joins it to the object by a pivot; the joint."},
    {"CPhysicsObject:SetActive", "Makes it take part in the simulation (true) or not; a new body is inactive."},
    {"CPhysicsObject:SetAngle", "Turns its body to this angle in radians."},
    {"CPhysicsObject:SetAngularVelocity", "Sets how fast it turns, in radians a second."},
    {"CPhysicsObject:SetAwake", "Wakes it up or lets it sleep."},
    {"CPhysicsObject:SetDensity", "Sets its density."},
    {"CPhysicsObject:SetDragForce", "Sets how strongly the mouse drags it."},
    {"CPhysicsObject:SetFilterGroup", "Sets its collision group."},
    {"CPhysicsObject:SetFilterParam", "Sets its collision category and mask bits."},
    {"CPhysicsObject:SetFriction", "Sets its friction."},
    {"CPhysicsObject:SetHotSpot", "Sets the point of its object that is the body's centre."},
    {"CPhysicsObject:SetIgnore", "Whether its object's place stops following the body."},
    {"CPhysicsObject:SetRestitution", "Sets how much it bounces."},
    {"CPhysicsObject:SetSensor", "Makes it only sense contacts (true) or collide."},
    {"CPhysicsObject:SetSleepingAllowed", "Lets it sleep when at rest."},
    {"CPhysicsObject:SetTransform", "Puts its body at the screen point x, y (pixels) with the angle in radians."},
    {"CPhysicsObject:SetType", "Makes it static (0), kinematic (1) or dynamic (2)."},
    {"CPhysicsObject:SetVelocity", "Sets its velocity x, y in world units a second (pixels a second divided by GetWorldScale)."},
    {"CPhysicsObject:SetX", "Moves its body to this x of the screen, in pixels."},
    {"CPhysicsObject:SetXY", "Moves its body to this point of the screen, in pixels."},
    {"CPhysicsObject:SetY", "Moves its body to this y of the screen, in pixels."},
    {"CPhysicsObject:WeldJoin", "Welds it to the object; the joint."},
    {"b2DistanceJoint", "A joint that keeps two bodies at a distance."},
    {"b2PrismaticJoint", "A joint that lets two bodies slide along a line."},
    {"b2PrismaticJoint:EnableLimit", "Turns its limits on or off."},
    {"b2PrismaticJoint:EnableMotor", "Turns its motor on or off."},
    {"b2PrismaticJoint:SetLimits", "Sets how far it slides, lower and upper."},
    {"b2PrismaticJoint:SetMaxMotorForce", "Sets its motor's greatest force."},
    {"b2RevoluteJoint", "A joint that lets two bodies turn round a pivot."},
    {"b2RevoluteJoint:EnableMotor", "Turns its motor on or off."},
    {"b2RevoluteJoint:SetMaxMotorTorque", "Sets its motor's greatest torque."},
    {"b2Vec2", "A point or direction of the physics world."},
    {"b2Vec2:b2Vec2", "The vector x, y."},
    {"b2Vec2:Set", "Sets x and y."},
    {"b2Vec2:x", "Its x."},
    {"b2Vec2:y", "Its y."},
    {"b2WeldJoint", "A joint that holds two bodies together."},
});
