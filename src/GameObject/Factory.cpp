// Brackwen::CFactory: game objects for the game's screens and play field.
#include "src/GameObject/Factory.h"

#include "Brackwen/Core/GameLog.h"
#include "src/GameObject/GameObject.h"

namespace Brackwen {

CGameObjectBase* CFactory::CreateObject(const std::string& name, CAnimation* animation, float x, float y, float z,
                                        float angle, float scaleX, float scaleY)
{
    // A script may pass nil for the animation; an object without one cannot be drawn or hit.
    if (!animation)
    {
        GetGameLog()->Error("CFactory::CreateObject: no animation given; \"" + name + "\" was not created.");
        return nullptr;
    }
    return new CGameObject(name, animation, x, y, z, angle, scaleX, scaleY);
}

} // namespace Brackwen
