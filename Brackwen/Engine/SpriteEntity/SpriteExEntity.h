// CSpriteExEntity: the scripts' sprite entity, drawn with its own tint.
#pragma once

#include "ZemtaFramework/SpriteEntity/SpriteEntity.h"
#include "engine/orbRect.h"

#include <cstdint>
#include <string>

namespace Brackwen {

// Made by CreateSpriteEntity (the manager owns it) or by the Lua constructor "Sprite" (the Lua
// value owns it; the entity base leaves the render list when it is deleted).
class CSpriteExEntity : public ZemtaFramework::CSpriteEntity
{
public:
    using CSpriteEntity::SetSprite;

    // Operations on the sprite do nothing until a SetSprite has made one.
    void SetHotSpot(float x, float y);
    // x1, y1, x2, y2 carry the texture x, y, width and height (not the right and bottom edges);
    // an empty rectangle without a sprite.
    orbRect GetTextureRect() const;
    // Reads the rectangle as GetTextureRect writes it.
    void SetTextureRect(const orbRect& rect);

    // The tint the sprite is drawn with.
    void SetColor(std::uint32_t color);
    // The sprite's own corner colours and the base colour; what shows is still the tint, which
    // replaces the corners while the sprite draws.
    void SetColor(const std::string& text);
    std::uint32_t GetTint() const { return tint; }

    // Nothing while invisible (a hidden ancestor included) or without a sprite. Draws with the
    // tint's alpha scaled by the screen opacity, then gives every corner the colour that corner 0
    // had before.
    void Render() override;

private:
    std::uint32_t tint = 0xFFFFFFFF;
};

// A new sprite entity without a sprite, already handed to the manager; the caller only borrows it.
CSpriteExEntity* CreateSpriteEntity();

} // namespace Brackwen
