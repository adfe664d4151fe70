// CGameObject: the object of the game's scenes, made by the game's factory.
#pragma once

#include "Brackwen/Engine/GameObject/GameObjectBase.h"

#include <memory>
#include <string>

class CPhysicsObject;
class b2World;

// Owned by the entity manager from construction on; owns its animation through the base and its
// physics object, if it takes part in physics.
class CGameObject : public Brackwen::CGameObjectBase
{
public:
    // Takes over the animation, which must not be null. The angle is in radians.
    CGameObject(const std::string& name, Brackwen::CAnimation* animation, float x, float y, float z, float angle,
                float scaleX, float scaleY);
    ~CGameObject() override;

    // The base's frame step, then the physics object's synchronization.
    void Update(float dt) override;

    // A body in the current physics world, unless the object has one already. Without a current
    // world (no level made one) nothing is made and a warning is logged.
    void RegisterPhysicsObject();
    // The body stays in its world; the object goes on without physics.
    void UnRegisterPhysicsObject();
    CPhysicsObject* GetPhysicsObject() const { return physicsObject.get(); }

    // Shapes for the physics object; nothing without one.
    void SetAsBox();
    void SetAsCircle();
    void SetAsGround();

    // The process-wide current world. Only a world that still exists is taken; any other
    // pointer is refused with a warning.
    static void SetPhysicsWorld(b2World* world);
    static b2World* GetPhysicsWorld();

private:
    std::unique_ptr<CPhysicsObject> physicsObject;
};
