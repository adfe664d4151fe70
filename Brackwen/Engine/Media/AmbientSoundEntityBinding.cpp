// The Lua class "AmbientSoundEntity" and the factory "CreateAmbientSoundEntity".
#include "Brackwen/Core/BindingOrder.h"
#include "Brackwen/Core/DeferredCallQueue.h"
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
    return true;
}

static bool ScriptBindingRegistration = AddDeferredCall(EBindingOrder::AmbientSoundEntity, &BindAmbientSoundEntity);

} // namespace

} // namespace Brackwen
