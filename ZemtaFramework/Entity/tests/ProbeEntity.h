// An entity that writes every call it receives into a shared journal, for the entity tests.
#pragma once

#include "ZemtaFramework/Entity/Entity.h"
#include "ZemtaFramework/EntityManager/EntityManager.h"

#include <string>
#include <vector>

// Entries read "<name>.<call>", for example "top.OnActivate".
inline std::vector<std::string>& Journal()
{
    static std::vector<std::string> journal;
    return journal;
}

class CProbeEntity : public ZemtaFramework::CEntity
{
public:
    explicit CProbeEntity(const std::string& entityName = std::string())
    {
        SetName(entityName);
    }
    ~CProbeEntity() override { Note("deleted"); }

    void Update(float) override { Note("Update"); }
    void Render() override { Note("Render"); }
    void OnActivate() override { Note("OnActivate"); }
    void OnDeactivate() override { Note("OnDeactivate"); }
    void OnRegister() override { Note("OnRegister"); }
    void OnAttach() override { Note("OnAttach"); }
    void OnMove() override
    {
        Note("OnMove");
        CEntity::OnMove();
    }
    void OnScale() override
    {
        Note("OnScale");
        CEntity::OnScale();
    }
    void OnChildDestroyed(CEntity* destroyed) override
    {
        Note("OnChildDestroyed(" + destroyed->GetName() + ")");
        CEntity::OnChildDestroyed(destroyed);
    }

    void Note(const std::string& call) { Journal().push_back(GetName() + "." + call); }
};

// Hands a new probe to the current manager, as the factories do.
inline CProbeEntity* MakeRegistered(const std::string& name)
{
    auto* entity = new CProbeEntity(name);
    GetCurrentEntityManager()->AddEntity(entity);
    return entity;
}
