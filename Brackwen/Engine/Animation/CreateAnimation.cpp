// The animation factories: one frame over a whole picture, hot spot at its centre.
#include "Brackwen/Engine/Animation/CreateAnimation.h"

#include "Brackwen/Core/GameLog.h"
#include "engine/Sprite/orbEngineReference.h"

namespace Brackwen {

namespace {

// Builds a one-frame, 0-frames-per-second animation whose rectangle starts at 0,0 and spans the
// texture's picture size, not its padded surface. Passing true to Texture_GetWidth/GetHeight asks
// for the picture size: a 300 x 200 picture on a 512-wide surface gives a 300 x 200 rectangle with
// its hot spot at 150,100.
CAnimation* MakeWholePictureAnimation(const CAnimation::TexturePointer& texture)
{
    orbEngineReference orb;
    const HTEXTURE handle = texture.Get();
    const float width = static_cast<float>(orb->Texture_GetWidth(handle, true));
    const float height = static_cast<float>(orb->Texture_GetHeight(handle, true));
    auto* animation = new CAnimation(texture, 1, 0.0f, 0.0f, 0.0f, width, height);
    animation->SetHotSpot(width * 0.5f, height * 0.5f);
    return animation;
}

} // namespace

CAnimation* CreateEmptyAnimation(int width, int height)
{
    const float w = static_cast<float>(width);
    const float h = static_cast<float>(height);
    // The limit is inclusive and the check only warns. 2048 x 2048 passes silently, while 2049 x
    // 16 logs one warning and is still made at 2049 x 16.
    if (w > kPermissibleAnimationWidth || h > kPermissibleAnimationHeight)
        GetGameLog()->Warning("(CreateEmptyAnimation) Animation created by more than the permissible size.");
    auto* animation = new CAnimation(GetResourceManager()->CreateTexture(width, height), 1, 0.0f, 0.0f, 0.0f, w, h);
    animation->SetHotSpot(w * 0.5f, h * 0.5f);
    return animation;
}

CAnimation* CreateAnimationByTextureName(const std::string& name)
{
    return MakeWholePictureAnimation(GetResourceManager()->GetTexture(name, false));
}

CAnimation* CloneAnimation(CAnimation* source)
{
    // Only the source's texture is taken over. Its frames, rectangle, hot spot and colour are not.
    // The clone holds the texture itself, so the texture stays alive after the source is deleted.
    return source ? MakeWholePictureAnimation(source->GetTextureHandle()) : nullptr;
}

bool IsScriptsAnimation(const CAnimation& animation, const std::string& call)
{
    // A script-owned animation passes without a log entry. Any other animation logs a warning that
    // starts with the caller's name and is refused.
    if (animation.IsOwnedByScript())
        return true;
    GetGameLog()->Warning(call + ": the animation is not the script's (an object, a control or the engine "
                          "owns it and deletes it); nothing done.");
    return false;
}

} // namespace Brackwen
