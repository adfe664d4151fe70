// The operations that the Lua classes of sprites and animations add.
#include "Brackwen/Engine/Animation/AnimationScriptOps.h"

#include "Brackwen/Engine/Animation/SpriteColor.h"
#include "Brackwen/Core/ScriptArgs.h"

#include <cmath>

namespace Brackwen {

namespace {

// Into [0, length). A tiny negative value would round up to length itself.
float Wrap(float value, float length)
{
    // An axis 0 texels long (or less) keeps the moved value unwrapped.
    if (length <= 0.0f)
        return value;
    // For a value of -10 and a length of 128, floor(-10 / 128) is -1, so the result is -10 + 128 =
    // 118.
    float wrapped = value - length * std::floor(value / length);
    // A value of -0.0000001 with a length of 128 gives 127.9999999, which rounds to 128 in float;
    // that case becomes 0.
    return wrapped >= length ? 0.0f : wrapped;
}

} // namespace

void SetVertexColorText(orbSprite& sprite, const std::string& text, int corner)
{
    sprite.SetColor(StringToColor(text), corner);
}

void ChangeTextureRect(orbSprite& sprite, float dx, float dy)
{
    // Holds an engine reference for the call, for the texture size queries.
    orbEngineReference orb;
    const HTEXTURE texture = sprite.GetTexture();
    float x, y, w, h;
    sprite.GetTextureRect(x, y, w, h);
    x = Wrap(x + dx, static_cast<float>(orb->Texture_GetWidth(texture, true)));
    y = Wrap(y + dy, static_cast<float>(orb->Texture_GetHeight(texture, true)));
    sprite.SetTextureRect(x, y, w, h);
}

void SetAnimationTextureRect(orbAnimation& animation, float x, float y, float w, float h)
{
    animation.SetTextureRect(x, y, w, h);
    // Setting the current frame again lays it out from the new rectangle.
    animation.SetFrame(animation.GetFrame());
}

void SetAnimationTexture(orbAnimation& animation, HTEXTURE texture)
{
    orbEngineReference orb;
    animation.SetTexture(texture);
    // The original width becomes the new texture's width, so the frames span its picture.
    animation.SetOrigWidth(orb->Texture_GetWidth(texture, true));
}

std::optional<int> ScriptFrameNumber(double value, int min, const char* call)
{
    if (auto number = CheckScriptInteger(value, min, kMaxAnimationFrames, call))
        return static_cast<int>(*number);
    return std::nullopt;
}

} // namespace Brackwen
