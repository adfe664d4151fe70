// CGameObject: the game's scene object over the game-object base.
#include "src/GameObject/GameObject.h"

CGameObject::CGameObject(const std::string& name, Brackwen::CAnimation* animation, float x, float y, float z,
                         float angle, float scaleX, float scaleY)
    : CGameObjectBase(name, animation, x, y, z, angle, scaleX, scaleY)
{
}
