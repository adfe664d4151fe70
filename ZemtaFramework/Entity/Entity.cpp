// The scene entity: value composition, flag chains, the tree and destruction.
#include "ZemtaFramework/Entity/Entity.h"

#include "Brackwen/Core/GameLog.h"
#include "ZemtaFramework/EntityManager/EntityManager.h"

#include <algorithm>
#include <cmath>

namespace ZemtaFramework {

// The manager is whichever entity manager is current at construction; an entity made while none is
// current keeps a null manager, and all render-list and sort calls on it are skipped.
CEntity::CEntity()
    : manager(GetCurrentEntityManager())
{
}

CEntity::~CEntity()
{
    // Holders of the life token see a null entity pointer from here on.
    if (lifeToken)
        *lifeToken = nullptr;
    // A Lua-owned entity dies outside the manager's update; without this the render list and
    // the screen stack would keep a dangling pointer.
    if (manager && (inRenderList || screenStackCount > 0))
        manager->Withdraw(this);
    // Children are not deleted: they only lose their parent and become roots.
    Detach();
    for (CEntity* child : children)
        child->parent = nullptr;
}

void CEntity::Update(float)
{
}

void CEntity::Render()
{
}

const EntityLifeToken& CEntity::GetLifeToken() const
{
    // Made on first request only; the token holds a non-const pointer, hence the cast.
    if (!lifeToken)
        lifeToken = std::make_shared<CEntity*>(const_cast<CEntity*>(this));
    return lifeToken;
}

bool CEntity::TakeOwnership(EEntityOwner newOwner, const std::string& taker)
{
    // The first taker wins; a later take logs an error naming the taker and the entity, and leaves
    // the owner unchanged.
    if (owner == EEntityOwner::Nobody) {
        owner = newOwner;
        return true;
    }
    const std::string who = name.empty() ? std::string("an entity") : "the entity \"" + name + "\"";
    GetGameLog()->Error(taker + " cannot take " + who + ": it already has an owner.");
    return false;
}

bool CEntity::IsAlive() const
{
    // Only Destroy affects this; a hidden or paused entity is still alive.
    return !destroyed;
}

void CEntity::Hide()
{
    hidden = true;
    // UpdateRenderList walks the whole subtree, so hiding a parent takes its descendants off the
    // render list too.
    UpdateRenderList();
}

void CEntity::Show()
{
    hidden = false;
    UpdateRenderList();
}

void CEntity::Stop()
{
    // Only the own flag changes; IsPaused and IsActive read it up the parent chain, so descendants
    // stop as well.
    paused = true;
}

void CEntity::Go()
{
    paused = false;
}

void CEntity::OnActivate()
{
}

void CEntity::OnDeactivate()
{
}

void CEntity::OnRegister()
{
}

void CEntity::OnAttach()
{
}

// The child walks advance before the call, so a child that detaches itself in its
// notification does not break the walk.
void CEntity::OnMove()
{
    for (auto it = children.begin(); it != children.end();)
        (*it++)->OnMove();
}

void CEntity::OnScale()
{
    for (auto it = children.begin(); it != children.end();)
        (*it++)->OnScale();
}

void CEntity::UpdateRenderList()
{
    if (manager) {
        // Render-list membership follows IsVisible: a visible child of a hidden parent is taken
        // off, and it is added again only once every ancestor is shown.
        if (!visible || destroyed || IsHidden()) {
            if (inRenderList)
                manager->RemoveFromRenderList(this);
        } else if (!inRenderList) {
            manager->AddToRenderList(this);
        }
    }
    for (auto it = children.begin(); it != children.end();)
        (*it++)->UpdateRenderList();
}

void CEntity::OnChildDestroyed(CEntity* destroyedEntity)
{
    // The base version only forwards, so the notice reaches every ancestor up to the root.
    if (parent)
        parent->OnChildDestroyed(destroyedEntity);
}

bool CEntity::IsEffector() const
{
    return false;
}

float CEntity::GetScale() const
{
    // The larger of the two axes: scales 2 and 3 give 3.
    return scaleY > scaleX ? scaleY : scaleX;
}

void CEntity::SetX(float value)
{
    x = value;
    OnMove();
}

void CEntity::SetY(float value)
{
    y = value;
    OnMove();
}

void CEntity::SetXY(float newX, float newY)
{
    x = newX;
    y = newY;
    OnMove();
}

void CEntity::SetZ(float value)
{
    z = value;
    RaiseSortNeeded();
}

void CEntity::SetLayer(float value)
{
    layer = value;
    RaiseSortNeeded();
}

void CEntity::SetAngle(float value)
{
    angle = value;
}

void CEntity::SetOpacity(float value)
{
    opacity = std::min(1.0f, std::max(0.0f, value));
}

void CEntity::SetScale(float value)
{
    scaleX = value;
    scaleY = value;
    OnScale();
}

void CEntity::SetScaleX(float value)
{
    scaleX = value;
    OnScale();
}

void CEntity::SetScaleY(float value)
{
    scaleY = value;
    OnScale();
}

void CEntity::SetName(const std::string& value)
{
    name = value;
}

void CEntity::SetVisible(bool value)
{
    visible = value;
    UpdateRenderList();
}

void CEntity::SetActive(bool value)
{
    active = value;
}

float CEntity::GetScrX() const
{
    if (!parent)
        return x;
    const float theta = parent->GetScrAngle();
    // The local offset is scaled by the parent's screen scale, rotated by its screen angle in
    // radians and added to its screen position: parent at (100, 50), angle 0, scale 2, local (10,
    // 5) gives (120, 60).
    return parent->GetScrX() + x * parent->GetScrScaleX() * std::cos(theta)
        - y * parent->GetScrScaleY() * std::sin(theta);
}

float CEntity::GetScrY() const
{
    if (!parent)
        return y;
    const float theta = parent->GetScrAngle();
    return parent->GetScrY() + x * parent->GetScrScaleX() * std::sin(theta)
        + y * parent->GetScrScaleY() * std::cos(theta);
}

float CEntity::GetScrZ() const
{
    // Depth and angle add along the chain, while opacity and scale multiply: an opacity of 0.5
    // under 0.5 gives 0.25.
    return parent ? z + parent->GetScrZ() : z;
}

float CEntity::GetScrAngle() const
{
    return parent ? angle + parent->GetScrAngle() : angle;
}

float CEntity::GetScrOpacity() const
{
    return parent ? opacity * parent->GetScrOpacity() : opacity;
}

float CEntity::GetScrScaleX() const
{
    return parent ? scaleX * parent->GetScrScaleX() : scaleX;
}

float CEntity::GetScrScaleY() const
{
    return parent ? scaleY * parent->GetScrScaleY() : scaleY;
}

float CEntity::GetScrScale() const
{
    const float sx = GetScrScaleX();
    const float sy = GetScrScaleY();
    return sy > sx ? sy : sx;
}

float CEntity::GetScrXNoRotation() const
{
    // These ignore every angle and only scale the offsets.
    return parent ? parent->GetScrXNoRotation() + x * parent->GetScrScaleX() : x;
}

float CEntity::GetScrYNoRotation() const
{
    return parent ? parent->GetScrYNoRotation() + y * parent->GetScrScaleY() : y;
}

float CEntity::GetLayer() const
{
    const CEntity* entity = this;
    // A layer of 0 means inherit: an item at 0 under a scene at 1 reports 1, and a root at 0
    // reports 0.
    while (entity->parent && entity->layer == 0.0f)
        entity = entity->parent;
    return entity->layer;
}

std::string CEntity::GetFullName() const
{
    // A dotted path from the root, for example "scene.item".
    return parent ? parent->GetFullName() + "." + name : name;
}

void CEntity::SetScrXY(float scrX, float scrY)
{
    if (!parent) {
        x = scrX;
        y = scrY;
    } else {
        // The inverse of GetScrX and GetScrY: the offset from the parent is rotated back by the
        // angle and divided by the scale, so (120, 60) under the parent above gives (10, 5).
        const float dx = scrX - parent->GetScrX();
        const float dy = scrY - parent->GetScrY();
        const float theta = parent->GetScrAngle();
        const float c = std::cos(theta);
        const float s = std::sin(theta);
        // A parent squashed to scale 0 maps every local value to the same spot; keeping the
        // old value beats storing an infinity that poisons the whole subtree.
        const float sx = parent->GetScrScaleX();
        const float sy = parent->GetScrScaleY();
        if (sx != 0.0f)
            x = (dx * c + dy * s) / sx;
        if (sy != 0.0f)
            y = (dy * c - dx * s) / sy;
    }
    OnMove();
}

void CEntity::SetScrX(float scrX)
{
    // Reads the current screen Y first, so only X moves on screen.
    SetScrXY(scrX, GetScrY());
}

void CEntity::SetScrY(float scrY)
{
    SetScrXY(GetScrX(), scrY);
}

void CEntity::SetScrZ(float scrZ)
{
    // Unlike SetZ, this also sends the move notification.
    z = parent ? scrZ - parent->GetScrZ() : scrZ;
    RaiseSortNeeded();
    OnMove();
}

void CEntity::SetScrAngle(float scrAngle)
{
    angle = parent ? scrAngle - parent->GetScrAngle() : scrAngle;
}

void CEntity::SetScrScaleX(float scrScaleX)
{
    // A parent scale of 0 leaves the scale unchanged, but the notification is still sent.
    if (!parent)
        scaleX = scrScaleX;
    else if (const float parentScale = parent->GetScrScaleX(); parentScale != 0.0f)
        scaleX = scrScaleX / parentScale;
    OnScale();
}

void CEntity::SetScrScaleY(float scrScaleY)
{
    if (!parent)
        scaleY = scrScaleY;
    else if (const float parentScale = parent->GetScrScaleY(); parentScale != 0.0f)
        scaleY = scrScaleY / parentScale;
    OnScale();
}

bool CEntity::IsHidden() const
{
    for (const CEntity* entity = this; entity; entity = entity->parent)
        if (entity->hidden)
            return true;
    return false;
}

bool CEntity::IsPaused() const
{
    for (const CEntity* entity = this; entity; entity = entity->parent)
        if (entity->paused)
            return true;
    return false;
}

bool CEntity::TakesMouse() const
{
    // False as soon as the entity or any ancestor holds the mouse back; the base answer is false,
    // so only overrides can block.
    for (const CEntity* entity = this; entity; entity = entity->parent)
        if (entity->HoldsMouseBack())
            return false;
    return true;
}

bool CEntity::HoldsMouseBack() const
{
    return false;
}

bool CEntity::IsVisible() const
{
    return visible && !destroyed && !IsHidden();
}

bool CEntity::IsActive() const
{
    return active && !destroyed && !IsPaused();
}

bool CEntity::IsAncestorOrSelf(const CEntity* entity) const
{
    // Walks upward from the argument: true when this entity is the argument or one of its
    // ancestors.
    for (; entity; entity = entity->parent)
        if (entity == this)
            return true;
    return false;
}

void CEntity::AttachTo(CEntity* newParent)
{
    // Attaching below itself would make a cycle that every upward walk loops on forever.
    if (!newParent || IsAncestorOrSelf(newParent))
        return;
    Detach();
    parent = newParent;
    newParent->children.push_back(this);
    UpdateRenderList();
    OnAttach();
}

void CEntity::Detach()
{
    if (!parent)
        return;
    // std::list::remove drops every occurrence of this entity.
    parent->children.remove(this);
    parent = nullptr;
}

void CEntity::Destroy()
{
    // Only marks the entity: nothing is freed or detached here, and ancestors are told before the
    // children are marked.
    destroyed = true;
    if (parent)
        parent->OnChildDestroyed(this);
    for (auto it = children.begin(); it != children.end();)
        (*it++)->Destroy();
}

void CEntity::DestroyChildren()
{
    while (!children.empty()) {
        // Taking from the back and detaching after Destroy shrinks the list on each pass; the
        // child is still attached while its destruction notice climbs through this entity.
        CEntity* child = children.back();
        child->Destroy();
        child->Detach();
    }
}

void CEntity::DestroyEffectors()
{
    for (;;) {
        // The search starts over after each detach, because the detach invalidates the iterator.
        auto it = std::find_if(children.begin(), children.end(),
                               [](const CEntity* child) { return child->IsEffector(); });
        if (it == children.end())
            return;
        CEntity* effector = *it;
        effector->Destroy();
        effector->Detach();
    }
}

void CEntity::RaiseSortNeeded()
{
    // An entity without a manager raises no sort request.
    if (manager)
        manager->SetSortNeeded();
}

} // namespace ZemtaFramework
