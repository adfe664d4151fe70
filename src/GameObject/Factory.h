// Brackwen::CFactory: the game's object factory, which makes CGameObject.
#pragma once

#include "Brackwen/Engine/Application/FactoryBase.h"

namespace Brackwen {

class CFactory : public CFactoryBase
{
public:
    // A new CGameObject, owned by the entity manager, that takes over the animation. Without an
    // animation nothing is made (an error is logged) and the result is null.
    CGameObjectBase* CreateObject(const std::string& name, CAnimation* animation, float x, float y, float z,
                                  float angle, float scaleX, float scaleY) override;
};

} // namespace Brackwen
