// CGameObjectBase: a scene object drawing one animation, clipped, with particle systems as children.
#pragma once

#include "Brackwen/Engine/Animation/CAnimation.h"
#include "Brackwen/Engine/Entity/AutoRegisterEntity.h"
#include "Brackwen/Engine/Entity/RenderClipper.h"

#include <memory>
#include <string>
#include <vector>

namespace Brackwen {

class CParticleSystemEntity;
class CGameObjectBase;

// How a dying object leaves the list of its owner screen. The game screen lives in the GUI layer
// above this one and installs the function when it is linked in; only that screen sets owners.
using OwnerScreenUnregister = void (*)(CGameScreen& screen, CGameObjectBase& object);
void SetOwnerScreenUnregister(OwnerScreenUnregister unregister);

// Owned by the entity manager, to which it hands itself during construction. It owns its
// animation; its particle-system entities are its children and belong to the manager.
class CGameObjectBase : public CAutoRegisterEntity, public CRenderClipper
{
public:
    // Takes over the animation, which must not be null.
    CGameObjectBase(const std::string& name, CAnimation* animation, float x, float y, float z, float angle,
                    float scaleX, float scaleY);
    ~CGameObjectBase() override;

    // Steps the animation while visible, and moves randomly placed emitters.
    void Update(float dt) override;
    void Render() override;
    void OnChildDestroyed(CEntity* destroyed) override;

    CAnimation* GetAnimation() const { return animation.get(); }
    // Draws a copy of the given animation from now on; the caller keeps it. Null or the
    // object's own animation change nothing.
    void SetAnimation(CAnimation* source);

    // A fired emitter attached to the object, just above it; the object borrows the entity.
    CParticleSystemEntity* AddParticleSystem(const std::string& preset, const std::string& spriteName,
                                             bool randomPosition);
    bool HasParticleSystem() const { return !particleSystems.empty(); }
    // Null and a warning in the game log when the index is out of range; null when the emitter
    // has been deleted.
    CParticleSystemEntity* GetParticleSystem(int index) const;
    // Stops the emitter, kills its particles and destroys its entity; later indices move down.
    void DeleteParticleSystem(int index);
    void ResetParticleSystem();

private:
    // The emitter may be deleted behind the object's back (a script detaches and destroys it):
    // the reference reads null then.
    struct SParticleSystemEntry
    {
        ZemtaFramework::CEntityRef<CParticleSystemEntity> entity;
        bool randomPosition;
    };

    // Moves the emitter to a random whole pixel of the current frame.
    void PlaceRandomly(CParticleSystemEntity& entity);

    std::unique_ptr<CAnimation> animation;
    std::vector<SParticleSystemEntry> particleSystems;
};

} // namespace Brackwen
