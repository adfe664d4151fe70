// Particle-system resources.
#include "engine/Resource/ResDesc.h"

#include "engine/Particles/orbParticleSystem.h"
#include "engine/Resource/ResScriptReader.h"
#include "engine/Resource/orbResourceManager.h"

RParticle::RParticle(const std::string& descName) : ResDesc(descName)
{
}

RParticle::~RParticle()
{
    Free();
}

std::uintptr_t RParticle::Get(orbResourceManager& manager)
{
    // The sprite is looked up by name only when the system is first made; a later change to sprite
    // has no effect until Free and Get.
    if (!m_system)
        m_system = std::make_unique<orbParticleSystem>(filename.c_str(), manager.GetSprite(sprite));
    // The descriptor keeps ownership; callers get a borrowed pointer.
    return reinterpret_cast<std::uintptr_t>(m_system.get());
}

void RParticle::Free()
{
    m_system.reset();
}

std::unique_ptr<ResDesc> RParticle::CopyAs(const std::string& newName) const
{
    auto copy = std::make_unique<RParticle>(newName);
    copy->resgroup = resgroup;
    copy->filename = filename;
    copy->sprite = sprite;
    return copy;
}

bool RParticle::ReadKindParameter(EResToken keyword, ResScriptReader& reader)
{
    switch (keyword)
    {
    case RTT_PAR_FILENAME: reader.ReadString(filename); return true;
    // Only the name is stored; it must name a Sprite resource when Get runs.
    case RTT_PAR_SPRITE: reader.ReadString(sprite); return true;
    default: return false;
    }
}
