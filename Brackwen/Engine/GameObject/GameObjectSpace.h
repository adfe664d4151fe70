// Coordinate conversions between screen, object and frame space, and the pixel-accurate overlap of two objects.
#pragma once

#include "engine/Particles/orbVector.h"

#include <cstdint>

namespace Brackwen {

class CGameObjectBase;

// "Local" is the object's own rotated and scaled frame around its screen position, not its
// parent's. "Texture" is pixels of the current animation frame from its top-left corner as drawn.
orbVector LocalToScreen(const CGameObjectBase& object, const orbVector& point);
orbVector ScreenToLocal(const CGameObjectBase& object, const orbVector& point);
orbVector TextureToScreen(const CGameObjectBase& object, const orbVector& point);
orbVector ScreenToTexture(const CGameObjectBase& object, const orbVector& point);

// Whether the two objects' current frames cover one screen place with texels whose alpha is
// above the threshold in both. Separated objects are rejected before any texture is locked.
bool IsIntersect(const CGameObjectBase& a, const CGameObjectBase& b, std::uint32_t threshold);

} // namespace Brackwen
