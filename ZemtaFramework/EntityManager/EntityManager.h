// The owner of every entity: update phases, the sorted render list, the screen stack,
// lookup by name, deferred deletion and the hierarchy dump into the game log.
#pragma once

#include "ZemtaFramework/Entity/Entity.h"

#include <list>
#include <memory>
#include <string>
#include <vector>

class CEntityManager
{
public:
    using CEntity = ZemtaFramework::CEntity;

    CEntityManager();
    // Deletes every entity it owns: the merged ones in list order, then the pending ones.
    ~CEntityManager();

    CEntityManager(const CEntityManager&) = delete;
    CEntityManager& operator=(const CEntityManager&) = delete;

    // Takes ownership of an entity that has no owner: the entity waits in the pending list until
    // the next update merges it, and its OnRegister is called. An entity that has an owner already
    // (this manager included) is refused with an error in the game log: false.
    bool AddEntity(CEntity* entity);
    // Takes the entity out of the pending list and gives up ownership of it; false (and the
    // manager keeps it) when it is not waiting there.
    bool CancelAddEntity(CEntity* entity);

    // Deletes the entities destroyed since the last update, updates the active ones and merges
    // the pending ones.
    void Update(float dt);
    // Deletes the entities destroyed so far, merged or pending, before the next update would: for
    // work that runs without frames between (a script that loads level after level). Nothing while
    // the manager is at work (its update, drawing or deleting), when an entity's own code may be
    // running and the lists are being walked: false then.
    bool DeleteDestroyed();
    // Sorts the render list by layer and screen depth when needed and draws the living entries.
    void Render();

    void PushScreen(CEntity* screen);
    void RemoveScreen(CEntity* screen);

    // Kept by CEntity::UpdateRenderList.
    void AddToRenderList(CEntity* entity);
    void RemoveFromRenderList(CEntity* entity);
    void SetSortNeeded() { sortNeeded = true; }

    // The first merged entity whose dotted full name is exactly fullName; null for "".
    CEntity* FindByName(const std::string& fullName) const;
    void DestroyByName(const std::string& fullName);
    void DestroyEntity(CEntity* entity);

    // Writes the entity tree into the game log, one info entry per entity.
    void DumpHierarchy() const;

    const std::vector<std::unique_ptr<CEntity>>& GetEntities() const { return entities; }
    const std::vector<CEntity*>& GetRenderList() const { return renderList; }
    // The last element is the top.
    const std::list<CEntity*>& GetScreenStack() const { return screenStack; }

private:
    friend class ZemtaFramework::CEntity;

    // Takes a dying entity off the screen stack (activating the screen below when it was the
    // top) and out of the render list.
    void Withdraw(CEntity* entity);
    // Deletes the dead entities of the list, each out of it before its destructor runs, so that
    // nothing it calls finds it; destructors may hand over new entities meanwhile.
    void DeleteDead(std::vector<std::unique_ptr<CEntity>>& list);
    void RemoveAllFromScreenStack(CEntity* entity);
    void SortRenderList();
    void DumpEntity(const CEntity* entity, int depth) const;

    std::vector<std::unique_ptr<CEntity>> entities;
    std::vector<CEntity*> renderList;
    std::vector<std::unique_ptr<CEntity>> pending;
    std::list<CEntity*> screenStack;
    bool sortNeeded = false;
    // How many of the manager's own walks (update, drawing, deleting) are under way.
    int atWork = 0;
};

// The engine's entity manager, the one new entities take at construction and self-registering
// entities hand themselves to. The engine sets it right after creating its manager and sets it
// back to null before deleting it; a manager being deleted also clears it when it is current.
CEntityManager* GetCurrentEntityManager();
void SetCurrentEntityManager(CEntityManager* manager);
