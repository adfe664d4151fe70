// The Lua class "CParticleSystemEntity" and the factory "CreateParticleSystemEntity".
#include "Brackwen/Core/BindingOrder.h"
#include "Brackwen/Core/DeferredCallQueue.h"
#include "Brackwen/Core/ScriptHost.h"
#include "Brackwen/Core/ScriptRefConverter.h"
#include "Brackwen/Engine/ParticleSystemEntity/ParticleSystemEntity.h"
#include "engine/Particles/orbParticleSystem.h"

#include <luabind/luabind.hpp>

namespace Brackwen {

namespace {

// The constructor's entity belongs to its Lua value and is not handed to the entity manager;
// the factory's entity belongs to the manager. "GetParticleSystem" lends the system: the game's
// bindings register its Lua class "orbParticleSystem".
bool BindParticleSystemEntity()
{
    luabind::module(GetScriptHost()->GetState())[
        luabind::class_<CParticleSystemEntity, ZemtaFramework::CEntity, CScriptRef<CParticleSystemEntity>>(
            "CParticleSystemEntity")
            .def(luabind::constructor<>())
            .def("GetParticleSystem", &CParticleSystemEntity::GetParticleSystem)
            .def("SetGeneration", &CParticleSystemEntity::SetGeneration)
            .def("AffectedByEntityAngle", &CParticleSystemEntity::AffectedByEntityAngle)
            .def("AffectedByOpacity", &CParticleSystemEntity::AffectedByOpacity),
        luabind::def("CreateParticleSystemEntity", &CreateParticleSystemEntity)
    ];
    return true;
}

static bool ScriptBindingRegistration = AddDeferredCall(EBindingOrder::ParticleSystemEntity, &BindParticleSystemEntity);

} // namespace

} // namespace Brackwen
