// How the media entities reach the engine's audio manager and hand themselves to the entity manager.
#pragma once

#include "Brackwen/Core/GameLog.h"
#include "ZemtaFramework/EntityManager/EntityManager.h"

#include <string>

class CAudioManager;

namespace Brackwen {

// The process-wide engine's audio manager; null without an engine or before the engine made one.
CAudioManager* GetEngineAudio();

// The script factories' common step: a new entity on that name, owned by the current entity
// manager; the caller only borrows it. Without a manager nobody could own it, so none is made.
template <class TEntity>
TEntity* CreateManagedMediaEntity(const char* factory, const std::string& name)
{
    CEntityManager* manager = GetCurrentEntityManager();
    if (!manager)
    {
        GetGameLog()->Error(std::string("(") + factory + ") There is no entity manager to own the entity.");
        return nullptr;
    }
    auto* entity = new TEntity(name);
    manager->AddEntity(entity);
    return entity;
}

} // namespace Brackwen
