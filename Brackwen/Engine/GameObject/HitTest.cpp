// Pixel-accurate hit tests: each reads a single texel, after the cheap rectangle tests.
#include "Brackwen/Engine/GameObject/HitTest.h"

#include "ZemtaFramework/Entity/Entity.h"
#include "engine/Animation/orbAnimation.h"

#include <algorithm>
#include <cmath>

namespace Brackwen {

namespace {

// One read-only 1 x 1 lock; false when the texel cannot be read.
bool ReadTexelOpaque(HTEXTURE texture, int column, int row)
{
    // Locks a single texel read-only; opaque means any non-zero alpha byte.
    ORB* orb = orbCreate();
    const std::uint32_t* texel = orb->Texture_Lock(texture, true, column, row, 1, 1);
    const bool opaque = texel && (*texel >> 24) != 0;
    orb->Texture_Unlock(texture);
    orb->Release();
    return opaque;
}

// The texel column (or row) under a drawn position of a possibly flipped frame.
int FrameTexel(float drawn, float size, bool flipped)
{
    // Truncates toward zero, then mirrors when flipped: size 8 with drawn 2.7 gives index 2, and
    // flipped gives 5.
    const int index = static_cast<int>(drawn);
    return flipped ? static_cast<int>(size) - 1 - index : index;
}

} // namespace

orbVector ScreenToSpriteLocal(const ZemtaFramework::CEntity& entity, const orbSprite& sprite,
                              const orbVector& screenPoint)
{
    // Undoes position, angle and scales in that order, then adds the hot spot so that the result
    // is measured from the frame's top-left corner.
    orbVector d = screenPoint - orbVector(entity.GetScrX(), entity.GetScrY());
    d.Rotate(-entity.GetScrAngle());
    d.x /= entity.GetScrScaleX();
    d.y /= entity.GetScrScaleY();
    return d + orbVector(sprite.GetHotX(), sprite.GetHotY());
}

bool IsTexelOpaque(const orbSprite& sprite, const orbVector& texel)
{
    ORB* orb = orbCreate();
    const int width = orb->Texture_GetWidth(sprite.GetTexture(), true);
    const int height = orb->Texture_GetHeight(sprite.GetTexture(), true);
    orb->Release();
    // A texture without a positive size has no texel to read, and the modulo below would divide by
    // zero.
    if (width <= 0 || height <= 0)
        return false;
    // Wraps by modulo: with width 64, x 70 reads column 6. A negative value stays negative under
    // C++ %, hence the non-negative rule for callers.
    return ReadTexelOpaque(sprite.GetTexture(), static_cast<int>(texel.x) % width, static_cast<int>(texel.y) % height);
}

bool IsSpritePixelOpaque(const orbSprite& sprite, float x, float y)
{
    const float c = x + sprite.GetHotX(), d = y + sprite.GetHotY();
    // Written so that NaN fails every comparison and counts as outside.
    if (!(c >= 0.0f && c < sprite.GetWidth() && d >= 0.0f && d < sprite.GetHeight()))
        return false;
    float tx, ty, w, h;
    sprite.GetTextureRect(tx, ty, w, h);
    // Adds the texture-rectangle origin, then truncates to a whole texel.
    return ReadTexelOpaque(sprite.GetTexture(), static_cast<int>(c + tx), static_cast<int>(d + ty));
}

bool IsPointOverAnimation(const ZemtaFramework::CEntity& entity, const orbAnimation* animation,
                          const orbVector& screenPoint)
{
    // A zero scale would divide by zero in ScreenToSpriteLocal.
    if (!animation || entity.GetScrScaleX() == 0.0f || entity.GetScrScaleY() == 0.0f)
        return false;
    const orbVector local = ScreenToSpriteLocal(entity, *animation, screenPoint);
    float fx, fy;
    animation->GetDrawnTextureOrigin(fx, fy);
    const float width = animation->GetWidth(), height = animation->GetHeight();
    ORB* orb = orbCreate();
    const int textureWidth = orb->Texture_GetWidth(animation->GetTexture(), true);
    const int textureHeight = orb->Texture_GetHeight(animation->GetTexture(), true);
    orb->Release();
    // A frame whose origin lies off its texture has nothing to read there, so it is never hit.
    if (!(fx >= 0.0f && fx < textureWidth && fy >= 0.0f && fy < textureHeight))
        return false;
    if (!(local.x >= 0.0f && local.x < width && local.y >= 0.0f && local.y < height))
        return false;
    // A flipped frame shows its texels mirrored within the frame rectangle.
    const orbVector texel(fx + static_cast<float>(FrameTexel(local.x, width, animation->GetFlipX())),
                          fy + static_cast<float>(FrameTexel(local.y, height, animation->GetFlipY())));
    return IsTexelOpaque(*animation, texel);
}

int CountLines(const std::string& text)
{
    // An empty string gives 1, and "a\nb\n" gives 3.
    return 1 + static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

} // namespace Brackwen
