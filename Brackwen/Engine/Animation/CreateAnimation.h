// The factories of Brackwen::CAnimation for native code and scripts.
#pragma once

#include "Brackwen/Engine/Animation/CAnimation.h"

#include <string>

namespace Brackwen {

// Every factory returns a one-frame animation at 0 frames per second (it
// never steps) with its hot spot at its centre. The caller owns it.

// The largest animation that is made without a warning; larger ones are made too.
constexpr float kPermissibleAnimationWidth = 2048.0f;
constexpr float kPermissibleAnimationHeight = 2048.0f;

// Over a new blank texture of that size.
CAnimation* CreateEmptyAnimation(int width, int height);
// Over the whole picture of the cached texture of that name; over nothing
// (0 x 0) when the file cannot be loaded.
CAnimation* CreateAnimationByTextureName(const std::string& name);
// Over the whole picture of the texture the source was built on; nothing else
// of the source is taken over. Null for a null source.
CAnimation* CloneAnimation(CAnimation* source);

// Whether a script may delete the animation or hand it to an object: only one it made and still
// owns (CAnimation::IsOwnedByScript). Otherwise a warning naming the call, and false.
bool IsScriptsAnimation(const CAnimation& animation, const std::string& call);

} // namespace Brackwen
