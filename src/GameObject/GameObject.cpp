// CGameObject: the game's scene object over the game-object base, with its optional physics body.
#include "src/GameObject/GameObject.h"

#include "Brackwen/Core/GameLog.h"
#include "src/GameObject/Physics/PhysicsObject.h"
#include "src/GameObject/Physics/PhysicsWorld.h"

CGameObject::CGameObject(const std::string& name, Brackwen::CAnimation* animation, float x, float y, float z,
                         float angle, float scaleX, float scaleY)
    : CGameObjectBase(name, animation, x, y, z, angle, scaleX, scaleY)
{
}

CGameObject::~CGameObject()
{
    UnRegisterPhysicsObject();
}

void CGameObject::Update(float dt)
{
    // The physics object's step runs after the base's step, so it works with the object as this
    // frame's base step left it.
    CGameObjectBase::Update(dt);
    if (physicsObject)
        physicsObject->Update();
}

void CGameObject::RegisterPhysicsObject()
{
    // A second call keeps the existing body and makes no other.
    if (physicsObject)
        return;
    std::shared_ptr<b2World> world = Physics::GetCurrentWorldShared();
    if (!world) {
        GetGameLog()->Warning("CGameObject::RegisterPhysicsObject: there is no physics world (no level has made "
                              "one); \"" + GetName() + "\" takes no part in physics.");
        return;
    }
    if (CPhysicsObject::CanStandAt(*this))
        physicsObject = std::make_unique<CPhysicsObject>(*this, std::move(world));
}

void CGameObject::UnRegisterPhysicsObject()
{
    // Resetting an empty pointer does nothing, so this may be called again or with no physics
    // object.
    physicsObject.reset();
}

void CGameObject::SetAsBox()
{
    // Shape calls made before RegisterPhysicsObject, or after UnRegisterPhysicsObject, are ignored
    // without a message.
    if (physicsObject)
        physicsObject->SetAsBox();
}

void CGameObject::SetAsCircle()
{
    if (physicsObject)
        physicsObject->SetAsCircle();
}

void CGameObject::SetAsGround()
{
    if (physicsObject)
        physicsObject->SetAsGround();
}

void CGameObject::SetPhysicsWorld(b2World* world)
{
    // SetCurrentWorld reports whether it took the pointer; on a refusal the previous world stays
    // current.
    if (!Physics::SetCurrentWorld(world))
        GetGameLog()->Warning("CGameObject::SetPhysicsWorld: that world no longer exists; the current world stays.");
}

b2World* CGameObject::GetPhysicsWorld()
{
    // Null when no level has made a world; the binding turns that into nil.
    return Physics::GetCurrentWorld();
}
