// The scene entity: local values relative to a parent, screen values composed down the tree,
// the hidden/paused/visible/active flags and the notifications that descendants override.
#pragma once

#include "Brackwen/Core/ScriptRef.h"
#include "ZemtaFramework/Entity/CountBase.h"
#include "ZemtaFramework/Entity/EntityRef.h"

#include <list>
#include <string>

class CEntityManager;

namespace ZemtaFramework {

// Who deletes an entity. An entity has one owner, always named:
//  - Manager: the entity manager (CEntityManager::AddEntity; constructors and factories hand their
//    entities to it). It deletes the entity at the update after Destroy, or when it goes itself.
//  - Parent: a parent that says it owns its children (a composition sequence owns its elements).
//  - Nobody: not handed over yet. An object made by a Lua constructor reads Nobody here and
//    belongs to Lua, whose garbage collector deletes it; once handed over, its Lua value only
//    refers to it (see Brackwen/Core/ScriptRef.h).
// Ownership moves only from nobody (or Lua) to one owner; a second owner is refused with a log
// line, never a double delete. Whatever else keeps an entity past the current call (a listener,
// a parent element, a game object's emitters, a screen list) holds a CEntityRef, never a raw
// pointer, and checks it before use.
enum class EEntityOwner { Nobody, Manager, Parent };

class CEntity : public CCountBase
{
public:
    // Takes the current entity manager (see GetCurrentEntityManager) as its way to the render
    // list; the entity is not handed to the manager here, its maker does that.
    CEntity();
    // Leaves the manager's render list and screen stack if it is still there, detaches from the
    // parent and turns the children into roots. Only the manager deletes the entities it owns.
    ~CEntity() override;

    CEntity(const CEntity&) = delete;
    CEntity& operator=(const CEntity&) = delete;

    virtual void Update(float dt);
    virtual void Render();
    virtual bool IsAlive() const;
    virtual void Hide();
    virtual void Show();
    virtual void Stop();
    virtual void Go();
    virtual void OnActivate();
    virtual void OnDeactivate();
    virtual void OnRegister();
    virtual void OnAttach();
    virtual void OnMove();
    virtual void OnScale();
    virtual void UpdateRenderList();
    virtual void OnChildDestroyed(CEntity* destroyed);

    // Local values, relative to the parent.
    float GetX() const { return x; }
    float GetY() const { return y; }
    float GetZ() const { return z; }
    float GetAngle() const { return angle; }
    float GetOpacity() const { return opacity; }
    float GetScaleX() const { return scaleX; }
    float GetScaleY() const { return scaleY; }
    float GetScale() const;
    void SetX(float value);
    void SetY(float value);
    void SetXY(float newX, float newY);
    void SetZ(float value);
    void SetLayer(float value);
    void SetAngle(float value);
    void SetOpacity(float value);
    void SetScale(float value);
    void SetScaleX(float value);
    void SetScaleY(float value);
    void SetName(const std::string& value);
    const std::string& GetName() const { return name; }
    void SetVisible(bool value);
    void SetActive(bool value);

    // Screen values, composed through the chain of parents on every call.
    float GetScrX() const;
    float GetScrY() const;
    float GetScrZ() const;
    float GetScrAngle() const;
    float GetScrOpacity() const;
    float GetScrScaleX() const;
    float GetScrScaleY() const;
    float GetScrScale() const;
    float GetScrXNoRotation() const;
    float GetScrYNoRotation() const;
    // The own layer, or the nearest ancestor's when the own one is 0.
    float GetLayer() const;
    // The names from the root down, joined with ".".
    std::string GetFullName() const;

    // Inverses of the screen values: they store the local value that gives the wanted screen
    // value under the parent's current screen values.
    void SetScrXY(float scrX, float scrY);
    void SetScrX(float scrX);
    void SetScrY(float scrY);
    void SetScrZ(float scrZ);
    void SetScrAngle(float scrAngle);
    void SetScrScaleX(float scrScaleX);
    void SetScrScaleY(float scrScaleY);

    // Hidden and paused count for the whole subtree; visible and active only for the entity.
    bool IsHidden() const;
    bool IsPaused() const;
    bool IsVisible() const;
    bool IsActive() const;
    // Whether clicks reach the entity: neither it nor an ancestor holds the mouse back (a screen
    // does while it is covered, while it fades, and until the clicks that made it current end).
    // Everything that takes clicks asks this, so one rule keeps them from what lies under a dialog.
    bool TakesMouse() const;

    CEntity* GetParent() const { return parent; }
    bool HasChilds() const { return !children.empty(); }
    const std::list<CEntity*>& GetChildren() const { return children; }
    void AttachTo(CEntity* newParent);
    void Detach();

    // Marks the entity and its subtree; the manager deletes them at its next update.
    void Destroy();
    void DestroyChildren();
    void DestroyEffectors();

    CEntityManager* GetManager() const { return manager; }

    EEntityOwner GetOwner() const { return owner; }
    // False while a Lua constructor's value still owns the entity (see ScriptRef.h).
    bool HasOwner() const { return owner != EEntityOwner::Nobody; }
    // Records the new owner of an entity that has none; otherwise refuses (false) with an error
    // in the game log naming `taker`, and the entity stays with the owner it has.
    bool TakeOwnership(EEntityOwner newOwner, const std::string& taker);
    // For the owner only, as it gives the entity up without deleting it.
    void ReleaseOwnership() { owner = EEntityOwner::Nobody; }

    // Shared with every CEntityRef to this entity; the destructor clears it.
    const EntityLifeToken& GetLifeToken() const;

protected:
    // The effector base answers true, which is how DestroyEffectors tells effectors apart.
    virtual bool IsEffector() const;
    // True while the entity keeps clicks from itself and its subtree; the base never does.
    virtual bool HoldsMouseBack() const;

private:
    friend class ::CEntityManager;

    void RaiseSortNeeded();
    bool IsAncestorOrSelf(const CEntity* entity) const;

    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float layer = 0.0f;
    float angle = 0.0f;
    std::string name;
    float opacity = 1.0f;
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    bool destroyed = false;
    bool hidden = false;
    bool paused = false;
    bool visible = true;
    bool active = true;
    // Kept by the manager, so that render-list and screen-stack membership need no search
    // and an entity deleted by someone else (a Lua owner) can leave both.
    bool inRenderList = false;
    int screenStackCount = 0;
    CEntityManager* manager;
    EEntityOwner owner = EEntityOwner::Nobody;
    std::list<CEntity*> children;
    CEntity* parent = nullptr;
    // Made on the first request, so entities nobody borrows pay nothing.
    mutable EntityLifeToken lifeToken;
};

} // namespace ZemtaFramework
