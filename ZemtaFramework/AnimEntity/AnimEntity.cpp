// ZemtaFramework::CAnimEntity: owned or shared animations, the frame step and the draw.
#include "ZemtaFramework/AnimEntity/AnimEntity.h"

namespace ZemtaFramework {

void CAnimEntity::Update(float dt)
{
    if (animation)
        animation->Update(dt);
}

void CAnimEntity::Render()
{
    if (!animation)
        return;
    const std::uint32_t alpha = static_cast<std::uint32_t>((color >> 24) * GetScrOpacity());
    animation->SetColor((color & 0x00FFFFFF) | (alpha << 24));
    animation->RenderEx(GetScrX(), GetScrY(), GetScrAngle(), GetScrScaleX(), GetScrScaleY());
    animation->SetColor(restingColor);
}

void CAnimEntity::SetAnimation(const orbAnimation& source)
{
    // The copy is made before the old animation goes: the source may be it.
    auto copy = std::make_unique<orbAnimation>(source);
    ownedAnimation = std::move(copy);
    animation = ownedAnimation.get();
    TakeColors();
}

void CAnimEntity::UseSharedAnimation(orbAnimation* shared)
{
    ownedAnimation.reset();
    animation = shared;
    if (animation)
        TakeColors();
}

void CAnimEntity::TakeColors()
{
    color = restingColor = animation->GetColor(0);
}

} // namespace ZemtaFramework
