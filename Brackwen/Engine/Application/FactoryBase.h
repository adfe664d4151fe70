// CFactoryBase: the object factory through which screens create game objects.
#pragma once

#include <string>

namespace Brackwen {

class CAnimation;
class CGameObjectBase;

// The game installs its own factory on the application; screens and the play field share it.
class CFactoryBase
{
public:
    virtual ~CFactoryBase() = default;

    // The new object takes over the animation. The angle is in radians; callers that hold
    // degrees convert first.
    virtual CGameObjectBase* CreateObject(const std::string& name, CAnimation* animation, float x, float y, float z,
                                          float angle, float scaleX, float scaleY) = 0;
};

} // namespace Brackwen
