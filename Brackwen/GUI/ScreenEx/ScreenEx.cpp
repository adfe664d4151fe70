// Brackwen::CScreenEx: finishing, the timer, created animations and the delegate's notices.
#include "Brackwen/GUI/ScreenEx/ScreenEx.h"

#include "Brackwen/Core/GameLog.h"
#include "Brackwen/Engine/AnimEntity/AnimExEntity.h"
#include "Brackwen/Engine/Animation/CreateAnimation.h"
#include "Brackwen/GUI/ScreenEx/ScreenExDelegate.h"
#include "ZemtaFramework/EntityManager/EntityManager.h"

#include <list>

namespace Brackwen {

namespace {

// An animation entity that draws the screen's animation without owning it, and holds it
// alive for as long as it may draw it.
class CScreenAnimationEntity : public CAnimExEntity
{
public:
    explicit CScreenAnimationEntity(std::shared_ptr<CAnimation> animation) : m_held(std::move(animation))
    {
        UseSharedAnimation(m_held.get());
    }

private:
    std::shared_ptr<CAnimation> m_held;
};

// The manager the screen's entities go to; an entity nobody can own is reported and deleted.
bool HandToManager(CEntityManager* manager, ZemtaFramework::CEntity* entity, const char* operation)
{
    if (manager)
        return manager->AddEntity(entity);
    GetGameLog()->Error(std::string("(") + operation + ") There is no entity manager to own the entity.");
    return false;
}

} // namespace

CScreenEx::CScreenEx(const std::string& name) : CScreenEntity(name)
{
    // OnRegister runs in the middle of construction, so it reaches only the overrides up to
    // this class.
    if (CEntityManager* owner = GetManager())
        owner->AddEntity(this);
    else
        GetGameLog()->Error("A screen was created without an entity manager; nobody owns it.");
}

CScreenEx::~CScreenEx()
{
    if (!m_finished)
    {
        // Derived classes are gone already: only this class's own hook can run.
        m_finished = true;
        CScreenEx::OnFinish();
        if (m_delegate)
            m_delegate->ScreenDidFinish(this);
    }
    if (m_delegate)
        m_delegate->ScreenWillBeDestroyed(this);
    m_createdAnimations.clear();
}

void CScreenEx::Update(float dt)
{
    CScreenEntity::Update(dt);
    if (!m_timer.IsPaused())
        m_timer.Update(dt);
}

void CScreenEx::Show()
{
    OnShow();
    ScreenShow();
}

void CScreenEx::ScreenDestroy()
{
    CScreenEntity::ScreenDestroy();
    Finish();
    StopChildren();
}

void CScreenEx::OnShow() {}

void CScreenEx::OnFinish() {}

void CScreenEx::Finish()
{
    if (m_finished)
        return;
    m_finished = true;
    OnFinish();
    if (m_delegate)
        m_delegate->ScreenDidFinish(this);
}

CAnimExEntity* CScreenEx::CreateAnimation(const std::string& textureName)
{
    std::shared_ptr<CAnimation> animation(CreateAnimationByTextureName(textureName));
    auto* entity = new CScreenAnimationEntity(animation);
    if (!HandToManager(GetManager(), entity, "CreateAnimation"))
    {
        delete entity;
        return nullptr;
    }
    entity->AttachTo(this);
    m_createdAnimations.push_back(std::move(animation));
    return entity;
}

CAnimExEntity* CScreenEx::CreateAnimationByRef(const std::string& animationName)
{
    auto* entity = new CAnimExEntity;
    if (!HandToManager(GetManager(), entity, "CreateAnimationByRef"))
    {
        delete entity;
        return nullptr;
    }
    entity->SetAnimRef(animationName);
    if (orbAnimation* shared = entity->GetAnimation())
        entity->SetAnimation(*shared);
    entity->AttachTo(this);
    return entity;
}

void CScreenEx::AttachElement(ZemtaFramework::CEntity* entity)
{
    if (!entity)
        return;
    // A factory's entity is the manager's already, and a sequence's element its sequence's:
    // they are only attached. Handing them over again would give them a second owner.
    if (entity->GetOwner() == ZemtaFramework::EEntityOwner::Nobody && !HandToManager(GetManager(), entity, "AttachElement"))
        return;
    entity->AttachTo(this);
}

CScreenEx* CreateScreen()
{
    return new CScreenEx("");
}

} // namespace Brackwen
