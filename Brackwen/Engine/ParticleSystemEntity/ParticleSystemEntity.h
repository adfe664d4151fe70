// CParticleSystemEntity: one particle emitter placed, turned and faded by the entity tree.
#pragma once

#include "ZemtaFramework/Entity/Entity.h"

#include <memory>
#include <string>

class orbParticleSystem;
class orbSprite;

namespace Brackwen {

// Owns its particle system; the sprite the particles are drawn with is borrowed (it belongs to
// the resource script). The emitter fires by itself at the first update unless a script has
// already fired or stopped it.
class CParticleSystemEntity : public ZemtaFramework::CEntity
{
public:
    CParticleSystemEntity();
    ~CParticleSystemEntity() override;

    void Update(float dt) override;
    void Render() override;

    // Replaces the particle system by a new, stopped one from the preset file; started stays.
    virtual orbParticleSystem* SetParticleSystem(const std::string& preset, orbSprite* sprite);

    // Borrowed: the entity keeps owning it. Null until SetParticleSystem.
    orbParticleSystem* GetParticleSystem() const { return particleSystem.get(); }

    // Fires (true) or stops (false) the emission; live particles run on either way.
    void SetGeneration(bool generate);
    void AffectedByEntityAngle(bool affected) { affectedByEntityAngle = affected; }
    void AffectedByOpacity(bool affected) { affectedByOpacity = affected; }
    bool IsStarted() const { return started; }

private:
    // Hidden, invisible or destroyed: neither advanced nor faded in.
    bool IsShown() const;
    void FireHere();

    std::unique_ptr<orbParticleSystem> particleSystem;
    bool started = false;
    bool affectedByEntityAngle = false;
    bool affectedByOpacity = false;
};

// The resource script's sprite of that name; null when it has none (or there is no engine).
orbSprite* FindResourceSprite(const std::string& name);

// A new entity with the preset's particle system, handed to the current entity manager; the
// caller borrows it.
CParticleSystemEntity* CreateParticleSystemEntity(const std::string& preset, const std::string& spriteName);

} // namespace Brackwen
