// CAutoRegisterEntity: hands itself to the entity manager that it took at construction.
#include "Brackwen/Engine/Entity/AutoRegisterEntity.h"

#include "Brackwen/Core/GameLog.h"
#include "ZemtaFramework/EntityManager/EntityManager.h"

namespace Brackwen {

CAutoRegisterEntity::CAutoRegisterEntity()
{
    // The manager's OnRegister call runs in the middle of construction, so it reaches the entity
    // part's override only: derived classes cannot hook it, as they never could.
    if (CEntityManager* owner = GetManager())
        owner->AddEntity(this);
    else
        GetGameLog()->Error("An auto-registered entity was created without an entity manager; nobody owns it.");
}

CAutoRegisterEntity* CreateAutoRegisterEntity()
{
    return new CAutoRegisterEntity();
}

} // namespace Brackwen
