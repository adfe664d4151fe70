// Brackwen::CAnimExEntity: resource animations by name and the script setters.
#include "Brackwen/Engine/AnimEntity/AnimExEntity.h"

#include "Brackwen/Core/GameLog.h"
#include "Brackwen/Engine/Animation/SpriteColor.h"
#include "ZemtaFramework/Engine/Engine.h"
#include "ZemtaFramework/EntityManager/EntityManager.h"
#include "engine/Resource/orbResourceManager.h"

namespace Brackwen {

void CAnimExEntity::SetAnimRef(const std::string& name)
{
    ZemtaFramework::CEngine* engine = GetEngine();
    orbResourceManager* resources = engine ? engine->GetResourceManager() : nullptr;
    // No engine, no resource manager and an unknown name all end the same way: found stays null,
    // and the warning below is logged.
    orbAnimation* found = resources ? resources->GetAnimation(name) : nullptr;
    // Taking colours from an animation that is not there would crash; the
    // entity shows nothing instead, as it did before it had an animation.
    if (!found)
        GetGameLog()->Warning("(SetAnimRef) There is no animation resource \"" + name + "\".");
    // This runs for null too, which drops the animation the entity had. After SetAnimRef('walk')
    // then SetAnimRef('nothing'), GetAnimation gives nil and the setters below do nothing.
    UseSharedAnimation(found);
}

void CAnimExEntity::SetHotSpot(float x, float y)
{
    if (orbAnimation* animation = GetAnimation())
        animation->SetHotSpot(x, y);
}

void CAnimExEntity::Play()
{
    if (orbAnimation* animation = GetAnimation())
        animation->Play();
}

void CAnimExEntity::SetFrame(int frame)
{
    if (orbAnimation* animation = GetAnimation())
        animation->SetFrame(frame);
}

void CAnimExEntity::SetFlip(bool x, bool y, bool hotSpot)
{
    if (orbAnimation* animation = GetAnimation())
        animation->SetFlip(x, y, hotSpot);
}

void CAnimExEntity::SetBlendMode(int mode)
{
    if (orbAnimation* animation = GetAnimation())
        animation->SetBlendMode(mode);
}

void CAnimExEntity::SetMode(int mode)
{
    if (orbAnimation* animation = GetAnimation())
        animation->SetMode(mode);
}

void CAnimExEntity::SetColor(const std::string& text)
{
    // The text is parsed before the check, so the value reaches color whether or not there is an
    // animation to tint.
    const std::uint32_t value = StringToColor(text);
    if (orbAnimation* animation = GetAnimation())
        animation->SetColor(value);
    color = value;
}

void CAnimExEntity::SetScaleXY(float scaleX, float scaleY)
{
    SetScaleX(scaleX);
    SetScaleY(scaleY);
}

CAnimExEntity* CreateAnimationEntity()
{
    CEntityManager* manager = GetCurrentEntityManager();
    // The manager is checked before the allocation, so a missing manager gives null without making
    // an entity that nobody would delete.
    if (!manager)
    {
        GetGameLog()->Error("(CreateAnimationEntity) There is no entity manager to own the entity.");
        return nullptr;
    }
    auto* entity = new CAnimExEntity;
    // From here the manager owns the entity; the ownership test sees it stay in the manager's list
    // and alive after Lua drops its value.
    manager->AddEntity(entity);
    return entity;
}

} // namespace Brackwen
