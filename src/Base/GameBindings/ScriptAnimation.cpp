// Script-made animations: the size warning and the texture they are built on.
#include "src/Base/GameBindings/ScriptAnimation.h"

#include "Brackwen/Core/GameLog.h"
#include "Brackwen/Engine/Animation/AnimationScriptOps.h"
#include "Brackwen/Engine/Animation/CreateAnimation.h"

namespace GameBindings {

namespace {

AnimationTextureSource& TextureSource()
{
    // A function-local static, built on first use, so the game manager can set it at any time
    // before the first animation.
    static AnimationTextureSource source;
    return source;
}

} // namespace

void SetAnimationTextureSource(AnimationTextureSource source)
{
    TextureSource() = std::move(source);
}

Brackwen::CAnimation* CreateScriptAnimation(const std::string& textureName, float x, float y, float w, float h,
                                            double frames, float fps)
{
    // A frame count that ScriptFrameNumber refuses returns null before any texture is fetched or
    // memory is allocated.
    const std::optional<int> frameCount = Brackwen::ScriptFrameNumber(frames, 0, "CreateAnimation");
    if (!frameCount)
        return nullptr;
    // The size is only warned about; the animation is still created with the given width and
    // height.
    if (w > Brackwen::kPermissibleAnimationWidth || h > Brackwen::kPermissibleAnimationHeight)
    {
        GetGameLog()->Warning(textureName);
        // The texture name is logged first, so this warning can be traced to its texture.
        GetGameLog()->Warning("Animation created by more than the permissible size.");
    }
    Brackwen::CAnimation::TexturePointer texture =
        TextureSource() ? TextureSource()(textureName) : Brackwen::GetResourceManager()->GetTexture(textureName, false);
    auto* animation = new Brackwen::CAnimation(texture, *frameCount, fps, x, y, w, h);
    // This mark is what lets DeleteScriptAnimation accept the animation later. Until then the
    // script holds the only pointer.
    animation->SetOwnedByScript(true);
    return animation;
}

// A null pointer is ignored, and an animation that IsScriptsAnimation refuses is not deleted.
void DeleteScriptAnimation(Brackwen::CAnimation* animation)
{
    // The animation's destructor drops its mask and texture handles.
    if (animation && Brackwen::IsScriptsAnimation(*animation, "DeleteAnimation"))
        delete animation;
}

} // namespace GameBindings
