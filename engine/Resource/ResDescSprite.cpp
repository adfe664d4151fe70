// Sprite and animation resources.
#include "engine/Resource/ResDesc.h"

#include "engine/Animation/orbAnimation.h"
#include "engine/Resource/ResScriptReader.h"
#include "engine/Resource/orbResourceManager.h"
#include "engine/Sprite/orbSprite.h"

namespace {

// Shared by sprites and animations: an orbAnimation binds to the orbSprite reference here, so one
// set of calls applies the common fields to both.
void ApplySpriteParams(orbSprite& sprite, const SSpriteParams& params)
{
    sprite.SetColor(params.color);
    sprite.SetZ(params.z);
    sprite.SetBlendMode(params.blend);
    sprite.SetHotSpot(params.hotX, params.hotY);
    sprite.SetFlip(params.flipX, params.flipY, false);
}

} // namespace

// --- Sprite ---

RSprite::RSprite(const std::string& descName) : ResDesc(descName)
{
}

RSprite::~RSprite()
{
    Free();
}

std::uintptr_t RSprite::Get(orbResourceManager& manager)
{
    if (!m_sprite)
    {
        // The sprite is made even when FieldTexture gives 0, so the missing picture is reported
        // once and Get never retries it.
        m_sprite = std::make_unique<orbSprite>(FieldTexture(manager, params.texture, params.textureAt), params.x, params.y,
                                               params.w, params.h);
        ApplySpriteParams(*m_sprite, params);
    }
    return reinterpret_cast<std::uintptr_t>(m_sprite.get());
}

void RSprite::Free()
{
    m_sprite.reset();
}

std::unique_ptr<ResDesc> RSprite::CopyAs(const std::string& newName) const
{
    auto copy = std::make_unique<RSprite>(newName);
    copy->resgroup = resgroup;
    // The whole parameter set is copied, the texture's script position and said flag included.
    copy->params = params;
    return copy;
}

bool RSprite::ReadKindParameter(EResToken keyword, ResScriptReader& reader)
{
    return params.Read(keyword, reader);
}

// --- Animation ---

RAnimation::RAnimation(const std::string& descName) : ResDesc(descName)
{
}

RAnimation::~RAnimation()
{
    Free();
}

std::uintptr_t RAnimation::Get(orbResourceManager& manager)
{
    // With no texture field nothing is made and Get returns 0 on every call; the reader already
    // reported the missing field.
    if (!m_animation && !MissingField())
    {
        m_animation = std::make_unique<orbAnimation>(FieldTexture(manager, params.texture, params.textureAt), frames, fps,
                                                     params.x, params.y, params.w, params.h);
        ApplySpriteParams(*m_animation, params);
        // Mode is set last, after the shared sprite fields.
        m_animation->SetMode(mode);
    }
    return reinterpret_cast<std::uintptr_t>(m_animation.get());
}

void RAnimation::Free()
{
    m_animation.reset();
}

std::unique_ptr<ResDesc> RAnimation::CopyAs(const std::string& newName) const
{
    auto copy = std::make_unique<RAnimation>(newName);
    copy->resgroup = resgroup;
    copy->params = params;
    copy->frames = frames;
    copy->fps = fps;
    copy->mode = mode;
    return copy;
}

bool RAnimation::ReadKindParameter(EResToken keyword, ResScriptReader& reader)
{
    switch (keyword)
    {
    case RTT_PAR_FRAMES: reader.ReadInt(frames); return true;
    case RTT_PAR_FPS: reader.ReadFloat(fps); return true;
    case RTT_PAR_MODE: reader.ReadModeList(mode); return true;
    // Animation keywords are tried first; any other goes to the shared sprite fields, which reject
    // the rest.
    default: return params.Read(keyword, reader);
    }
}
