// Brackwen::CAnimation: an orbAnimation that keeps its texture, and its own mask, alive through cache handles.
#pragma once

#include "Brackwen/Engine/ResourceCache/CResourceManager.h"
#include "engine/Animation/orbAnimation.h"

#include <string>

namespace Brackwen {

// Nobody owns an animation made by the factories (CreateAnimation.h): neither
// the cache nor the Lua state deletes it. Its maker hands it to an owner or
// deletes it.
class CAnimation : public orbAnimation
{
public:
    using TexturePointer = CResourceManager::TexturePointer;

    CAnimation(TexturePointer texture, int frames, float fps, float x, float y, float w, float h);
    // The copy holds one more reference on the texture, and on the mask too:
    // it draws with the source's mask, which must outlive the source. It is
    // nobody's, whoever owned the source.
    CAnimation(const CAnimation& other);
    // The texture handle is never replaced once made.
    CAnimation& operator=(const CAnimation&) = delete;

    // The mask texture from the cache by file name, over the given rectangle
    // or over its whole picture.
    void SetMask(const std::string& name, float x, float y, float w, float h);
    void SetMask(const std::string& name);
    void DeleteMask();
    // A new blank w x h texture (truncated to whole texels) becomes the mask.
    void CreateMask(float x, float y, float w, float h);

    // The texture the animation was built on; the sprite may draw another
    // one after SetTexture.
    HTEXTURE GetBuiltOnTexture() const { return m_texture.Get(); }
    HTEXTURE GetMaskTexture() const { return m_mask.Get(); }
    // A handle on the built-on texture, for animations made over it.
    const TexturePointer& GetTextureHandle() const { return m_texture; }

    // Whether a script made the animation and still owns it: only then may the script delete it
    // ("DeleteAnimation") or hand it to a game object ("CreateObject"), which clears the mark.
    // An animation an object, a control or the engine owns is never the script's to give away.
    bool IsOwnedByScript() const { return m_ownedByScript; }
    void SetOwnedByScript(bool owned) { m_ownedByScript = owned; }

private:
    void UseMask(const TexturePointer& mask, float x, float y, float w, float h);

    // Declared in this order so that destruction drops the mask first.
    TexturePointer m_texture;
    TexturePointer m_mask;
    bool m_ownedByScript = false;
};

} // namespace Brackwen
