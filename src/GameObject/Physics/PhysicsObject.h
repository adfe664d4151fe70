// CPhysicsObject: the link of a game object to a rigid body of a level's physics world.
#pragma once

#include "Brackwen/Core/ScriptRef.h"
#include "src/GameObject/Physics/PhysicsWorld.h"

#include <map>
#include <memory>

class CGameObject;
class b2Body;
class b2Fixture;
class b2World;
class b2MouseJoint;
class b2RevoluteJoint;
class b2WeldJoint;
class b2DistanceJoint;
class b2PrismaticJoint;

// Owned by its game object, which outlives it. Screen values are pixels and physics values are
// physics units, converted by the world scale. The body, its fixtures and joints belong to the
// world and stay there when this object goes; the object shares the world, so the world is not
// freed while the body's owner still steers it.
//
// Calls whose requirement is not met (no fixture, no drag, no other body) do nothing and leave a
// warning in the game log: a script mistake costs a log line, never the game.
class CPhysicsObject
{
public:
    // A static, disabled body at the owner's screen position and local angle, in the world given
    // (the current one), joins the process-wide registry.
    CPhysicsObject(CGameObject& owner, std::shared_ptr<b2World> world);
    ~CPhysicsObject();

    CPhysicsObject(const CPhysicsObject&) = delete;
    CPhysicsObject& operator=(const CPhysicsObject&) = delete;

    // The frame's synchronization: an enabled, awake body that is not ignored drives the owner,
    // otherwise the owner drives the body; a running drag pulls towards the mouse.
    void Update();

    // Each adds one fixture sized from the owner's frame and scales; it becomes this object's
    // fixture, an earlier one stays on the body.
    void SetAsBox();
    void SetAsCircle();
    void SetAsGround();

    void SetIgnore(bool ignore) { m_ignore = ignore; }
    void SetActive(bool active);
    bool IsActive() const;
    void SetAwake(bool awake);
    void SetSleepingAllowed(bool allowed);
    void SetSensor(bool sensor);
    bool IsSensor() const;
    bool IsTouching() const;
    // The owner of the body this one first touches, or this object's own owner.
    CGameObject* GetContactObject() const;
    void SetFriction(float friction);
    void SetRestitution(float restitution);
    void SetDensity(float density);
    void ApplyLinearImpulse(float x, float y, float pointX, float pointY);
    void ApplyForce(float x, float y, float pointX, float pointY);
    void SetVelocity(float x, float y);
    void SetAngularVelocity(float omega);
    // 0 static, 1 kinematic, 2 dynamic.
    void SetType(int type);
    void SetX(float x);
    void SetY(float y);
    void SetXY(float x, float y);
    void SetAngle(float angle);
    void SetTransform(float x, float y, float angle);
    float GetAngle() const;
    void SetHotSpot(float x, float y);
    void ResetMassData();
    void BindWithCentre();
    void DragBody();
    void DropBody();
    void SetDragForce(float force);
    // Empty when the other object takes no part in physics or cannot be joined to this one.
    Physics::CJoint<b2RevoluteJoint> RevoluteJoin(CGameObject* other);
    Physics::CJoint<b2WeldJoint> WeldJoin(CGameObject* other);
    Physics::CJoint<b2DistanceJoint> DistanceJoin(CGameObject* other);
    Physics::CJoint<b2PrismaticJoint> PrismaticJoin(CGameObject* other);
    void SetFilterGroup(int group);
    void SetFilterParam(int categoryBits, int maskBits);

    // Whether a body can stand at the owner's screen place and local angle in the current
    // world; false after a warning.
    static bool CanStandAt(const CGameObject& owner);

    CGameObject& GetOwner() const { return m_owner; }
    // Shared with every Lua value naming this object; the destructor clears it (ScriptRef.h).
    const std::shared_ptr<bool>& GetLifeToken() const { return m_life.Token(); }
    b2Body* GetBody() const { return m_body; }
    b2Fixture* GetFixture() const { return m_fixture; }
    // Null when no drag runs, including after Box2D destroyed the joint with a body.
    b2MouseJoint* GetDragJoint() const;

    // Every living physics object with its body, in the order of their addresses.
    static const std::map<CPhysicsObject*, b2Body*>& GetRegistry();

private:
    // The fixture, or null after a warning naming the operation.
    b2Fixture* RequireFixture(const char* operation) const;
    // The joint definition's second body for a drag, or null after a warning.
    b2Body* DragAnchor(const char* operation) const;
    Physics::CJointRef CreateMouseJoint(b2Body& anchor);
    // The other object's body when it can be joined to this one, or null after a warning.
    b2Body* JoinPartner(const char* operation, CGameObject* other) const;
    void AddBoxFixture(const char* operation);
    // Whether the body is awake to drive its owner. Box2D never keeps a static body awake, so a
    // static body's waking and sleeping are kept here: it is created awake, and only SetAwake
    // puts it to sleep, as a body the scripts move must carry its object.
    bool IsAwake() const;

    CGameObject& m_owner;
    std::shared_ptr<b2World> m_world;
    b2Body* m_body = nullptr;
    b2Fixture* m_fixture = nullptr;
    Physics::CJointRef m_dragJoint;
    bool m_ignore = false;
    bool m_staticAwake = true;
    // Set while the owner stands outside the world's range, so that it is reported once.
    bool m_ownerOutOfRange = false;
    CScriptLife m_life;
};
