// Brackwen::CAnimation: construction over a cached texture and the mask kept alive beside it.
#include "Brackwen/Engine/Animation/CAnimation.h"

#include <utility>

namespace Brackwen {

CAnimation::CAnimation(TexturePointer texture, int frames, float fps, float x, float y, float w, float h)
    : orbAnimation(texture.Get(), frames, fps, x, y, w, h), m_texture(std::move(texture))
{
}

CAnimation::CAnimation(const CAnimation& other)
    : orbAnimation(other), m_texture(other.m_texture), m_mask(other.m_mask)
{
}

void CAnimation::SetMask(const std::string& name, float x, float y, float w, float h)
{
    UseMask(GetResourceManager()->GetTexture(name, false), x, y, w, h);
}

void CAnimation::SetMask(const std::string& name)
{
    const TexturePointer mask = GetResourceManager()->GetTexture(name, false);
    const HTEXTURE texture = mask.Get();
    UseMask(mask, 0.0f, 0.0f, static_cast<float>(m_orb->Texture_GetWidth(texture, true)),
            static_cast<float>(m_orb->Texture_GetHeight(texture, true)));
}

void CAnimation::DeleteMask()
{
    UseMask(TexturePointer(), 0.0f, 0.0f, 0.0f, 0.0f);
}

void CAnimation::CreateMask(float x, float y, float w, float h)
{
    UseMask(GetResourceManager()->CreateTexture(static_cast<int>(w), static_cast<int>(h)), x, y, w, h);
}

// The sprite takes the new mask before the handle lets the old one go, so the
// sprite never refers to a freed texture.
void CAnimation::UseMask(const TexturePointer& mask, float x, float y, float w, float h)
{
    orbSprite::SetMask(mask.Get(), x, y, w, h);
    m_mask = mask;
}

} // namespace Brackwen
