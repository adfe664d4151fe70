// What the Lua classes "spr" and "Animation" do beyond the sprite's and animation's own operations.
#pragma once

#include "engine/Animation/orbAnimation.h"

#include <optional>
#include <string>

namespace Brackwen {

// Corner 0..3, or all four for -1; other corners change nothing.
void SetVertexColorText(orbSprite& sprite, const std::string& text, int corner);

// Moves the texture rectangle and wraps its corner into the picture of the
// texture it draws, negative moves included; an axis of the picture that is
// 0 texels long moves without wrapping. The current frame is not re-applied.
void ChangeTextureRect(orbSprite& sprite, float dx, float dy);

// The rectangle becomes the first frame; the current frame is laid out anew from it.
void SetAnimationTextureRect(orbAnimation& animation, float x, float y, float w, float h);

// The frame rows then span the new texture's picture.
void SetAnimationTexture(orbAnimation& animation, HTEXTURE texture);

// A frame number or count from a script: a whole number from `min` to kMaxAnimationFrames (an
// animation wraps numbers past its last frame); nothing, after a warning naming the call, for
// any other.
std::optional<int> ScriptFrameNumber(double value, int min, const char* call);

} // namespace Brackwen
