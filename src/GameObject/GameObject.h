// CGameObject: the object of the game's scenes, made by the game's factory.
#pragma once

#include "Brackwen/Engine/GameObject/GameObjectBase.h"

#include <string>

// Owned by the entity manager from construction on; owns its animation through the base. Its
// frame step and drawing are the base's until the object takes part in physics.
class CGameObject : public Brackwen::CGameObjectBase
{
public:
    // Takes over the animation, which must not be null. The angle is in radians.
    CGameObject(const std::string& name, Brackwen::CAnimation* animation, float x, float y, float z, float angle,
                float scaleX, float scaleY);
};
