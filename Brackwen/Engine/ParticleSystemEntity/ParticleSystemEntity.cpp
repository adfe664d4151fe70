// CParticleSystemEntity: firing on the first update, following the screen transform, drawing.
#include "Brackwen/Engine/ParticleSystemEntity/ParticleSystemEntity.h"

#include "Brackwen/Core/GameLog.h"
#include "ZemtaFramework/Engine/Engine.h"
#include "ZemtaFramework/EntityManager/EntityManager.h"
#include "engine/Particles/orbParticleSystem.h"
#include "engine/Resource/orbResourceManager.h"

namespace Brackwen {

CParticleSystemEntity::CParticleSystemEntity() = default;

CParticleSystemEntity::~CParticleSystemEntity() = default;

orbParticleSystem* CParticleSystemEntity::SetParticleSystem(const std::string& preset, orbSprite* sprite)
{
    particleSystem.reset();
    particleSystem = std::make_unique<orbParticleSystem>(preset.c_str(), sprite);
    return particleSystem.get();
}

// The emitter's place is otherwise set only by Render; firing it where the last render left it
// (for a new entity, the screen's corner) would spray the first particles along the jump.
void CParticleSystemEntity::FireHere()
{
    if (particleSystem->fAge == orbParticleSystem::kStopped)
        particleSystem->MoveTo(GetScrX(), GetScrY());
    particleSystem->Fire();
}

void CParticleSystemEntity::SetGeneration(bool generate)
{
    if (!particleSystem)
        return;
    if (generate)
        FireHere();
    else
        particleSystem->Stop();
    started = true;
}

bool CParticleSystemEntity::IsShown() const
{
    return IsVisible() && IsAlive() && !IsHidden();
}

void CParticleSystemEntity::Update(float dt)
{
    if (!particleSystem)
        return;
    // The first update only fires: it counts no time of emission.
    if (!started) {
        FireHere();
        started = true;
        return;
    }
    if (!IsShown())
        return;
    if (affectedByEntityAngle) {
        const float presetDirection = particleSystem->info.fDirection;
        particleSystem->info.fDirection = presetDirection + GetScrAngle();
        particleSystem->Update(dt);
        particleSystem->info.fDirection = presetDirection;
    } else {
        particleSystem->Update(dt);
    }
}

void CParticleSystemEntity::Render()
{
    if (!particleSystem)
        return;
    particleSystem->MoveTo(GetScrX(), GetScrY());
    if (particleSystem->nParticlesAlive == 0)
        return;
    if (!affectedByOpacity)
        particleSystem->Render();
    else if (IsShown())
        particleSystem->Render(GetScrOpacity());
}

orbSprite* FindResourceSprite(const std::string& name)
{
    ZemtaFramework::CEngine* engine = GetEngine();
    orbResourceManager* resources = engine ? engine->GetResourceManager() : nullptr;
    return resources ? resources->GetSprite(name) : nullptr;
}

CParticleSystemEntity* CreateParticleSystemEntity(const std::string& preset, const std::string& spriteName)
{
    CEntityManager* manager = GetCurrentEntityManager();
    if (!manager) {
        GetGameLog()->Error("A particle-system entity was asked for without an entity manager.");
        return nullptr;
    }
    auto* entity = new CParticleSystemEntity();
    manager->AddEntity(entity);
    entity->SetParticleSystem(preset, FindResourceSprite(spriteName));
    return entity;
}

} // namespace Brackwen
