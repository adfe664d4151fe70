// The animations that scripts make and delete themselves.
#pragma once

#include "Brackwen/Engine/Animation/CAnimation.h"

#include <functional>
#include <string>

namespace GameBindings {

// Where a script animation takes its texture from. The game manager supplies its fallback to a
// ".dds" file; without a source the texture cache's texture of that name is used.
using AnimationTextureSource = std::function<Brackwen::CAnimation::TexturePointer(const std::string&)>;
void SetAnimationTextureSource(AnimationTextureSource source);

// An animation over the named texture with that first frame, owned by the script that calls. A
// frame above the permissible size is made all the same, after two warnings in the game log. A
// frame count no animation lays out is refused (null) with a warning.
Brackwen::CAnimation* CreateScriptAnimation(const std::string& textureName, float x, float y, float w, float h,
                                            double frames, float fps);
// Refused with a warning for an animation the script does not own (CAnimation::IsOwnedByScript).
void DeleteScriptAnimation(Brackwen::CAnimation* animation);

} // namespace GameBindings
