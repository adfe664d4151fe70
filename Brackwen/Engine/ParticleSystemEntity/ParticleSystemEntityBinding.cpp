// The Lua class "CParticleSystemEntity" and the factory "CreateParticleSystemEntity".
#include "Brackwen/Core/BindingOrder.h"
#include "Brackwen/Core/DeferredCallQueue.h"
#include "Brackwen/Core/ScriptDocs/ScriptDocs.h"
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

static bool Described = AddScriptDocs("Particles", {
    {"CreateParticleSystemEntity", "A particle system entity from the system's file and its picture."},
    {"CParticleSystemEntity", "A particle system as an entity."},
    {"CParticleSystemEntity:CParticleSystemEntity", "A new particle system entity, owned by the script until handed over."},
    {"CParticleSystemEntity:AffectedByEntityAngle", "Whether the entity's angle turns its emission."},
    {"CParticleSystemEntity:AffectedByOpacity", "Whether the entity's opacity fades its particles."},
    {"CParticleSystemEntity:GetParticleSystem", "Its particle system."},
    {"CParticleSystemEntity:SetGeneration", "Starts (true) or stops making new particles."},
});
