// CAutoRegisterAnimationEffector: self-registration, attaching by name, and the Lua class
// "AutoRegAnimationEffector" with the factory "CreateAnimationEffector".
#include "Brackwen/Engine/Effector/AutoRegisterAnimationEffector.h"

#include "Brackwen/Core/BindingOrder.h"
#include "Brackwen/Core/DeferredCallQueue.h"
#include "Brackwen/Core/GameLog.h"
#include "Brackwen/Core/ScriptDocs/ScriptDocs.h"
#include "Brackwen/Core/ScriptHost.h"
#include "Brackwen/Core/ScriptRefConverter.h"
#include "ZemtaFramework/EntityManager/EntityManager.h"

#include <luabind/luabind.hpp>


namespace Brackwen {

CAutoRegisterAnimationEffector::CAutoRegisterAnimationEffector()
{
    // The effector adds itself to the current manager while it is being constructed; the test
    // shows the manager lists it only after its next update. Without a manager the error is
    // logged, and the object still exists with nothing to step or free it.
    if (CEntityManager* owner = GetManager())
        owner->AddEntity(this);
    else
        GetGameLog()->Error("An animation effector was created without an entity manager; nobody owns it.");
}

void CAutoRegisterAnimationEffector::AttachTo(const std::string& fullName)
{
    // Without a manager the lookup is skipped and target stays null. The name must be the full
    // dotted path: with button under screen, "screen.button" matches and "button" does not.
    CEntity* target = GetManager() ? GetManager()->FindByName(fullName) : nullptr;
    if (!target)
        GetGameLog()->Warning("Attaching to a NULL object");
    // Called even with null; the test shows that a failed lookup leaves the current parent in
    // place.
    CEntity::AttachTo(target);
}

CAutoRegisterAnimationEffector* CreateAnimationEffector()
{
    // The returned pointer is already in the manager's pending list, and the caller does not take
    // ownership of it.
    return new CAutoRegisterAnimationEffector();
}

namespace {

using ZemtaFramework::CEntity;

// Registered under the same Lua name as AttachToName; luabind chooses between them by the
// argument's type, entity or string.
void AttachToEntity(CAutoRegisterAnimationEffector& self, CEntity* target)
{
    self.AttachTo(target);
}

void AttachToName(CAutoRegisterAnimationEffector& self, const std::string& fullName)
{
    self.AttachTo(fullName);
}

void Detach(CAutoRegisterAnimationEffector& self)
{
    self.Detach();
}

bool BindAutoRegAnimationEffector()
{
    // The effector hands itself to the manager, so the Lua constructor's value only refers to it.
    using Holder = CScriptRef<CAutoRegisterAnimationEffector>;
    luabind::module(GetScriptHost()->GetState())[
        luabind::class_<CAutoRegisterAnimationEffector, CAnimationEffectorEx, Holder>("AutoRegAnimationEffector")
            .def(luabind::constructor<>())
            .def("AttachTo", &AttachToEntity)
            .def("AttachTo", &AttachToName)
            .def("Detach", &Detach),
        luabind::def("CreateAnimationEffector", &CreateAnimationEffector)
    ];
    return true;
}

// Queued at static initialization. This class names CAnimationEffectorEx as its base, so it has to
// be bound after the AnimationEffector class.
static bool ScriptBindingRegistration =
    AddDeferredCall(EBindingOrder::AutoRegAnimationEffector, &BindAutoRegAnimationEffector);

} // namespace

} // namespace Brackwen

static bool Described = AddScriptDocs("Effectors", {
    {"CreateAnimationEffector", "A new animation effector, owned by the entity manager."},
    {"AutoRegAnimationEffector", "An animation effector that the entity manager owns."},
    {"AutoRegAnimationEffector:AutoRegAnimationEffector", "A new effector, handed to the entity manager."},
    {"AutoRegAnimationEffector:AttachTo", "Attaches it to the entity, or to the entity of the name."},
    {"AutoRegAnimationEffector:Detach", "Detaches it from its entity."},
});
