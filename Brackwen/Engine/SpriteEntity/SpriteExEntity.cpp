// CSpriteExEntity: the sprite's hot spot, texture rectangle and colours, and its tinted drawing.
#include "Brackwen/Engine/SpriteEntity/SpriteExEntity.h"

#include "Brackwen/Core/GameLog.h"
#include "Brackwen/Engine/Animation/SpriteColor.h"
#include "ZemtaFramework/EntityManager/EntityManager.h"
#include "engine/Sprite/orbSprite.h"

namespace Brackwen {

// Like the other sprite operations, this does nothing until SetSprite has made a sprite.
void CSpriteExEntity::SetHotSpot(float x, float y)
{
    if (sprite)
        sprite->SetHotSpot(x, y);
}

// Without a sprite, the default rectangle is returned untouched; a test checks that it is still
// clean.
orbRect CSpriteExEntity::GetTextureRect() const
{
    orbRect rect;
    if (sprite)
        sprite->GetTextureRect(rect.x1, rect.y1, rect.x2, rect.y2);
    return rect;
}

void CSpriteExEntity::SetTextureRect(const orbRect& rect)
{
    if (sprite)
        sprite->SetTextureRect(rect.x1, rect.y1, rect.x2, rect.y2);
}

// This only stores the tint, and the sprite's corners are not changed. Render applies the tint for
// each draw, so the tint takes effect on the next frame.
void CSpriteExEntity::SetColor(std::uint32_t color)
{
    tint = color;
}

void CSpriteExEntity::SetColor(const std::string& text)
{
    color = StringToColor(text);
    if (sprite)
        sprite->SetColor(color);
}

void CSpriteExEntity::Render()
{
    if (!IsVisible() || !sprite)
        return;
    // Only corner 0 is saved. Worked example: a tint of 0x80FF0000 at screen opacity 0.5 draws
    // with alpha 0x40, giving 0x40FF0000 at every corner.
    const std::uint32_t before = sprite->GetColor(0);
    sprite->SetColor(ZemtaFramework::ScaleAlpha(tint, GetScrOpacity()));
    sprite->RenderEx(GetScrX(), GetScrY(), GetScrAngle(), GetScrScaleX(), GetScrScaleY());
    sprite->SetColor(before);
}

// An entity without a manager is logged and still returned, so the caller then holds the only
// pointer to it.
CSpriteExEntity* CreateSpriteEntity()
{
    auto* entity = new CSpriteExEntity();
    if (CEntityManager* owner = entity->GetManager())
        owner->AddEntity(entity);
    else
        GetGameLog()->Error("A sprite entity was created without an entity manager; nobody owns it.");
    return entity;
}

} // namespace Brackwen
