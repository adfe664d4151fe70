// CSpriteEntity: an entity that draws one orbSprite at its screen transform.
#pragma once

#include "ZemtaFramework/Entity/Entity.h"

#include <cstdint>
#include <memory>
#include <string>

class orbSprite;

namespace ZemtaFramework {

// A static picture: created inactive, so the manager never updates it. Every SetSprite leaves
// the entity owning the new sprite.
class CSpriteEntity : public CEntity
{
public:
    CSpriteEntity();
    ~CSpriteEntity() override;

    // A sprite over the rectangle (x, y, w, h) of the named texture (a texture resource of the
    // engine's resource scripts, else the file of that name; none for ""), hot spot at its centre.
    void SetSprite(const std::string& textureName, float x, float y, float w, float h);
    // A sprite over the whole loaded image of the named texture, hot spot at its centre; for ""
    // a 1 x 1 sprite without texture, hot spot at its corner.
    void SetSprite(const std::string& textureName);
    // An owned copy; its first corner's colour becomes the drawing and resting colour.
    void SetSprite(const orbSprite& source);

    // Draws with the colour's alpha scaled by the screen opacity, then writes the resting colour
    // back into the sprite.
    void Render() override;

    // Borrowed; null until a SetSprite.
    orbSprite* GetSprite() const { return sprite.get(); }

protected:
    std::unique_ptr<orbSprite> sprite;
    std::uint32_t color = 0xFFFFFFFF;
    std::uint32_t restingColor = 0xFFFFFFFF;
};

// The colour with its alpha byte multiplied by the opacity, truncated toward zero.
std::uint32_t ScaleAlpha(std::uint32_t color, float opacity);

} // namespace ZemtaFramework
