// The Lua class "AmbientSoundEntity" and the factory "CreateAmbientSoundEntity".
#include "Brackwen/Core/BindingOrder.h"
#include "Brackwen/Core/DeferredCallQueue.h"
#include "Brackwen/Core/ScriptDocs/ScriptDocs.h"
#include "Brackwen/Core/ScriptHost.h"
#include "Brackwen/Core/ScriptRefConverter.h"
#include "Brackwen/Engine/Media/AsMemberOf.h"
#include "Brackwen/Engine/Media/AmbientSoundEntity.h"

#include <luabind/luabind.hpp>

namespace Brackwen {

namespace {

// The factory's entity belongs to the entity manager; Lua only borrows it.
bool BindAmbientSoundEntity()
{
    // Lua sees CEntity as the only base, so members that CAmbientSoundEntity inherits from
    // CMusicTrackEntity are rebound through AsMemberOf as members of the derived class. That
    // conversion only compiles because CAmbientSoundEntity derives from CMusicTrackEntity. A Lua
    // call such as entity:SetVolume(0.5) then reaches the shared track code, and CEntity's own
    // bound methods come along through the listed base.
    luabind::module(GetScriptHost()->GetState())[
        luabind::class_<CAmbientSoundEntity, ZemtaFramework::CEntity>("AmbientSoundEntity")
            .def("PlayAmbientSound", &CAmbientSoundEntity::PlayAmbientSound)
            .def("StopAmbientSound", &CAmbientSoundEntity::StopAmbientSound)
            .def("PauseAmbientSound", &CAmbientSoundEntity::PauseAmbientSound)
            .def("SetVolume", AsMemberOf<CAmbientSoundEntity>(&CMusicTrackEntity::SetVolume))
            .def("GetVolume", &CAmbientSoundEntity::GetVolume)
            .def("SetFadingRate", AsMemberOf<CAmbientSoundEntity>(&CMusicTrackEntity::SetFadingRate))
            .def("GetFadingRate", AsMemberOf<CAmbientSoundEntity>(&CMusicTrackEntity::GetFadingRate))
            .def("IsFading", AsMemberOf<CAmbientSoundEntity>(&CMusicTrackEntity::IsFading))
            .def("IsPlaying", AsMemberOf<CAmbientSoundEntity>(&CMusicTrackEntity::IsPlaying)),
        luabind::def("CreateAmbientSoundEntity", &CreateAmbientSoundEntity)
    ];
    // The result does not depend on the registration; it is true on every call.
    return true;
}

// Runs during static initialization, so the binding is only queued here, under the key
// EBindingOrder::AmbientSoundEntity. Being static in the anonymous namespace, this variable does
// not clash with the same-named ones in the other binding files.
static bool ScriptBindingRegistration = AddDeferredCall(EBindingOrder::AmbientSoundEntity, &BindAmbientSoundEntity);

} // namespace

} // namespace Brackwen

// The docs are tied to the bindings by text alone: each key is the Lua class name or
// "Class:Method", so renaming a binding above needs the matching key renamed too.
static bool Described = AddScriptDocs("Sound", {
    {"CreateAmbientSoundEntity", "An entity that plays the ambient sound of the name."},
    {"AmbientSoundEntity", "An ambient sound as an entity: looping sound under the scene."},
    {"AmbientSoundEntity:GetFadingRate", "How fast it fades, in volume a second."},
    {"AmbientSoundEntity:GetVolume", "Its volume, 0 to 1."},
    {"AmbientSoundEntity:IsFading", "Whether it is fading."},
    {"AmbientSoundEntity:IsPlaying", "Whether it plays."},
    {"AmbientSoundEntity:PauseAmbientSound", "Pauses it."},
    {"AmbientSoundEntity:PlayAmbientSound", "Plays it; true fades it in."},
    {"AmbientSoundEntity:SetFadingRate", "Sets how fast it fades."},
    {"AmbientSoundEntity:SetVolume", "Sets its volume, 0 to 1."},
    {"AmbientSoundEntity:StopAmbientSound", "Stops it; true fades it out."},
});
