// CSpriteEntity: making its sprite from a texture or a copy, and drawing it.
#include "ZemtaFramework/SpriteEntity/SpriteEntity.h"

#include "ZemtaFramework/Engine/Engine.h"
#include "engine/Resource/orbResourceManager.h"
#include "engine/Sprite/orbSprite.h"

namespace ZemtaFramework {

namespace {

// Without an engine or a resource script there is nothing to look the name up in; the sprite
// is made without a texture, as for a name nobody knows.
HTEXTURE FindTexture(const std::string& name)
{
    CEngine* engine = GetEngine();
    orbResourceManager* resources = engine ? engine->GetResourceManager() : nullptr;
    return resources ? resources->GetTexture(name) : 0;
}

} // namespace

std::uint32_t ScaleAlpha(std::uint32_t color, float opacity)
{
    const auto alpha = static_cast<std::uint32_t>(static_cast<float>(color >> 24) * opacity);
    return (alpha << 24) | (color & 0x00FFFFFF);
}

CSpriteEntity::CSpriteEntity()
{
    SetActive(false);
}

CSpriteEntity::~CSpriteEntity() = default;

void CSpriteEntity::SetSprite(const std::string& textureName, float x, float y, float w, float h)
{
    sprite = std::make_unique<orbSprite>(textureName.empty() ? 0 : FindTexture(textureName), x, y, w, h);
    sprite->SetHotSpot(w / 2, h / 2);
    color = restingColor = 0xFFFFFFFF;
}

void CSpriteEntity::SetSprite(const std::string& textureName)
{
    if (textureName.empty()) {
        sprite = std::make_unique<orbSprite>(0, 0.0f, 0.0f, 1.0f, 1.0f);
    } else {
        const HTEXTURE texture = FindTexture(textureName);
        // The loaded image's size: the surface may be padded beyond it.
        orbEngineReference orb;
        const auto w = static_cast<float>(orb->Texture_GetWidth(texture, true));
        const auto h = static_cast<float>(orb->Texture_GetHeight(texture, true));
        sprite = std::make_unique<orbSprite>(texture, 0.0f, 0.0f, w, h);
        sprite->SetHotSpot(w / 2, h / 2);
    }
    color = restingColor = 0xFFFFFFFF;
}

void CSpriteEntity::SetSprite(const orbSprite& source)
{
    sprite = std::make_unique<orbSprite>(source);
    color = restingColor = sprite->GetColor(0);
}

void CSpriteEntity::Render()
{
    if (!sprite)
        return;
    sprite->SetColor(ScaleAlpha(color, GetScrOpacity()));
    sprite->RenderEx(GetScrX(), GetScrY(), GetScrAngle(), GetScrScaleX(), GetScrScaleY());
    sprite->SetColor(restingColor);
}

} // namespace ZemtaFramework
