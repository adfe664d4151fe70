// CGameObjectBase: construction, the frame step, clipped drawing and the particle-system list.
#include "Brackwen/Engine/GameObject/GameObjectBase.h"

#include "Brackwen/Core/GameLog.h"
#include "Brackwen/Engine/ParticleSystemEntity/ParticleSystemEntity.h"
#include "ZemtaFramework/EntityManager/EntityManager.h"
#include "engine/Particles/orbParticleSystem.h"

#include <string>

namespace Brackwen {

namespace {

OwnerScreenUnregister ownerScreenUnregister = nullptr;

// The warnings name where they were raised: path(line) signature: message.
void WarnAt(const char* file, int line, const char* function, const char* message)
{
    GetGameLog()->Warning(std::string(file) + "(" + std::to_string(line) + ") " + function + ": " + message);
}

void StopAndDestroy(CParticleSystemEntity& entity)
{
    if (orbParticleSystem* system = entity.GetParticleSystem())
        system->Stop(true);
    entity.Destroy();
}

} // namespace

void SetOwnerScreenUnregister(OwnerScreenUnregister unregister)
{
    ownerScreenUnregister = unregister;
}

CGameObjectBase::CGameObjectBase(const std::string& name, CAnimation* animation, float x, float y, float z,
                                 float angle, float scaleX, float scaleY)
    : animation(animation)
{
    // Taken over: from now on the object deletes it, whoever made it.
    animation->SetOwnedByScript(false);
    SetName(name);
    // Opacity starts at 1 when the alpha byte of the first color is non-zero, and at 0 otherwise.
    // For example, 0x80FFFFFF gives 1 and 0x00FFFFFF gives 0. Render later multiplies the frame's
    // own alpha by the screen opacity, so a partly transparent color is not faded twice.
    SetOpacity((animation->GetColor(0) >> 24) != 0 ? 1.0f : 0.0f);
    // Only an animation with a positive speed starts playing; any other keeps its current frame.
    if (animation->GetSpeed() > 0.0f)
        animation->Play();
    SetXY(x, y);
    OnMove();
    SetZ(z);
    // A new Z changes the draw order, so the manager, when there is one, is asked to sort again.
    if (CEntityManager* manager = GetManager())
        manager->SetSortNeeded();
    SetAngle(angle);
    SetScaleX(scaleX);
    OnScale();
    SetScaleY(scaleY);
    OnScale();
}

CGameObjectBase::~CGameObjectBase()
{
    // First, so that no screen keeps a pointer to the object while it is taken apart.
    if (CGameScreen* screen = GetOwnerScreen())
        if (ownerScreenUnregister)
            ownerScreenUnregister(*screen, *this);
    // Destroys every emitter entity still in the list; emitters the manager has already deleted
    // read null and are skipped.
    ResetParticleSystem();
}

void CGameObjectBase::Update(float dt)
{
    // A hidden object keeps its animation frozen, but the placement of its emitters below still
    // runs every frame.
    if (IsVisible())
        animation->Update(dt);
    // Emitters added with randomPosition jump to a new pixel on each step; entries whose entity
    // has been deleted read null and are left alone.
    for (const SParticleSystemEntry& entry : particleSystems)
        if (CParticleSystemEntity* emitter = entry.entity.Get(); emitter && entry.randomPosition)
            PlaceRandomly(*emitter);
}

void CGameObjectBase::PlaceRandomly(CParticleSystemEntity& entity)
{
    // The range is the frame measured from its hot spot. With a 32 x 32 frame and hot spot (16,
    // 16), x and y are drawn from -16 to 16. Because the emitter is attached as a child, these
    // values are offsets from the object's own position.
    ORB* orb = orbCreate();
    const float hotX = animation->GetHotX(), hotY = animation->GetHotY();
    const int x = orb->Random_Int(static_cast<int>(-hotX), static_cast<int>(animation->GetWidth() - hotX));
    const int y = orb->Random_Int(static_cast<int>(-hotY), static_cast<int>(animation->GetHeight() - hotY));
    orb->Release();
    entity.SetXY(static_cast<float>(x), static_cast<float>(y));
    entity.OnMove();
}

void CGameObjectBase::Render()
{
    const float opacity = GetScrOpacity();
    // Written with a negation so that a NaN opacity also skips drawing, as zero and negative
    // values do.
    if (!(opacity > 0.0f))
        return;
    const float visibleWidth = GetVisibleWidth(), visibleHeight = GetVisibleHeight();
    // Centres the clip on the screen position, with half-extents of visible size times screen
    // scale. For example, visible width 10, scale 2 and x 100 give a rectangle from 80, 40 wide.
    // When either size is not positive, the clipping rectangle is left as it was.
    if (visibleWidth > 0.0f && visibleHeight > 0.0f) {
        const float scaleX = GetScrScaleX(), scaleY = GetScrScaleY();
        SetClippingRect(GetScrX() - visibleWidth * scaleX, GetScrY() - visibleHeight * scaleY,
                        2.0f * visibleWidth * scaleX, 2.0f * visibleHeight * scaleY);
    }
    BeginClipping();
    const std::uint32_t color = animation->GetColor(0);
    // Only the alpha byte is scaled: alpha 192 at opacity 0.5 becomes 96, and the RGB bytes are
    // kept.
    const auto alpha = static_cast<std::uint32_t>(static_cast<float>(color >> 24) * opacity);
    animation->SetColor((alpha << 24) | (color & 0x00FFFFFFu));
    animation->RenderEx(GetScrX(), GetScrY(), GetScrAngle(), GetScrScaleX(), GetScrScaleY());
    // Restores the unscaled color, so the scaling never builds up over frames and GetColor still
    // returns the stored alpha.
    animation->SetColor(color);
    EndClipping();
}

void CGameObjectBase::SetAnimation(CAnimation* source)
{
    // A null source or the object's own animation leaves the animation unchanged. Any other source
    // is copied, so the caller keeps ownership of what it passed.
    if (!source || source == animation.get())
        return;
    // The assignment deletes the previous animation, so pointers from earlier GetAnimation calls
    // no longer refer to it.
    animation = std::make_unique<CAnimation>(*source);
}

CParticleSystemEntity* CGameObjectBase::AddParticleSystem(const std::string& preset, const std::string& spriteName,
                                                          bool randomPosition)
{
    CEntityManager* manager = GetManager();
    // Without a manager the entity could not be registered, so nothing is created: an error is
    // logged and null is returned.
    if (!manager) {
        GetGameLog()->Error("A particle system was asked for on a game object without an entity manager.");
        return nullptr;
    }
    auto* entity = new CParticleSystemEntity();
    orbParticleSystem* system = entity->SetParticleSystem(preset, FindResourceSprite(spriteName));
    // Z 0.001 draws the emitter just above its parent; since Z changes the draw order, the manager
    // is asked to sort again.
    entity->SetZ(0.001f);
    manager->SetSortNeeded();
    entity->AttachTo(this);
    // Fired where the object is: an emitter fired at its default place would spray its first
    // particles from the screen's corner to the object.
    system->MoveTo(entity->GetScrX(), entity->GetScrY());
    system->Fire();
    // From here on the manager owns the entity; the list keeps only a reference, which reads null
    // once the entity is deleted.
    manager->AddEntity(entity);
    particleSystems.push_back({entity, randomPosition});
    return entity;
}

CParticleSystemEntity* CGameObjectBase::GetParticleSystem(int index) const
{
    // Negative and too-large indices both warn and return null. With two emitters, only 0 and 1
    // are valid.
    if (index < 0 || static_cast<std::size_t>(index) >= particleSystems.size()) {
        WarnAt(__FILE__, __LINE__, __PRETTY_FUNCTION__, "Attempt to access non-existent ParticleSystem");
        return nullptr;
    }
    return particleSystems[index].entity.Get();
}

void CGameObjectBase::DeleteParticleSystem(int index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= particleSystems.size()) {
        WarnAt(__FILE__, __LINE__, __PRETTY_FUNCTION__, "Attempt to delete non-existent ParticleSystem");
        return;
    }
    // Erased first: destroying the entity reports back through OnChildDestroyed.
    CParticleSystemEntity* entity = particleSystems[index].entity.Get();
    // The pointer is read before the erase, because erasing moves every later entry down by one.
    particleSystems.erase(particleSystems.begin() + index);
    if (entity)
        StopAndDestroy(*entity);
}

void CGameObjectBase::ResetParticleSystem()
{
    // Moving the list out leaves the member empty while the entities are destroyed, so
    // OnChildDestroyed finds nothing to erase and the vector being looped over is never changed.
    // The clear makes the moved-from vector certainly empty.
    const std::vector<SParticleSystemEntry> entries = std::move(particleSystems);
    particleSystems.clear();
    for (const SParticleSystemEntry& entry : entries)
        if (CParticleSystemEntity* emitter = entry.entity.Get())
            StopAndDestroy(*emitter);
}

void CGameObjectBase::OnChildDestroyed(CEntity* destroyed)
{
    // A script may destroy an emitter itself; the manager then deletes it, and the list must
    // not keep a pointer to it.
    for (auto it = particleSystems.begin(); it != particleSystems.end(); ++it)
        if (it->entity.Get() == destroyed) {
            particleSystems.erase(it);
            break;
        }
    CAutoRegisterEntity::OnChildDestroyed(destroyed);
}

} // namespace Brackwen
