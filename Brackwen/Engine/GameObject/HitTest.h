// Pixel-accurate hit tests: screen points mapped into a sprite's pixels, and the alpha of single texels.
#pragma once

#include "engine/Particles/orbVector.h"

#include <string>

class orbAnimation;
class orbSprite;

namespace ZemtaFramework {
class CEntity;
}

namespace Brackwen {

// The screen point in the sprite's own pixels, from the top-left corner of its texture
// rectangle, undoing the entity's screen position, angle and scales.
orbVector ScreenToSpriteLocal(const ZemtaFramework::CEntity& entity, const orbSprite& sprite,
                              const orbVector& screenPoint);

// Whether the texel at that point of the sprite's texture has a non-zero alpha. Points past the
// picture wrap to its start; callers pass non-negative points.
bool IsTexelOpaque(const orbSprite& sprite, const orbVector& texel);

// The point is relative to the hot spot, in unscaled, unrotated sprite pixels; outside the
// texture rectangle is never opaque.
bool IsSpritePixelOpaque(const orbSprite& sprite, float x, float y);

// Whether the entity, drawing the animation's current frame at its screen transform, covers the
// screen point with an opaque texel. No animation, or a zero screen scale, is never hit.
bool IsPointOverAnimation(const ZemtaFramework::CEntity& entity, const orbAnimation* animation,
                          const orbVector& screenPoint);

// 1 plus the number of newline bytes.
int CountLines(const std::string& text);

} // namespace Brackwen
