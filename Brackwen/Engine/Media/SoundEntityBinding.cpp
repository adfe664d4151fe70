// The Lua class "SoundEntity" and the factory "CreateSoundEntity".
#include "Brackwen/Core/BindingOrder.h"
#include "Brackwen/Core/DeferredCallQueue.h"
#include "Brackwen/Core/ScriptHost.h"
#include "Brackwen/Core/ScriptRefConverter.h"
#include "Brackwen/Engine/Media/SoundEntity.h"

#include <luabind/luabind.hpp>

namespace Brackwen {

namespace {

// The factory's entity belongs to the entity manager; Lua only borrows it. "Stop" and "Go" of
// "CEntity" reach the entity's own pause through the virtual members.
bool BindSoundEntity()
{
    luabind::module(GetScriptHost()->GetState())[
        luabind::class_<CSoundEntity, ZemtaFramework::CEntity>("SoundEntity")
            .def("PlaySound", &CSoundEntity::PlaySound)
            .def("StopSound", &CSoundEntity::StopSound)
            .def("PauseSound", &CSoundEntity::PauseSound)
            .def("SetVolume", &CSoundEntity::SetVolume)
            .def("SetCyclic", &CSoundEntity::SetCyclic)
            .def("SetFading", &CSoundEntity::SetFading)
            .def("IsFading", &CSoundEntity::IsFading)
            .def("SetFadeOnPlay", &CSoundEntity::SetFadeOnPlay)
            .def("IsFadeOnPlay", &CSoundEntity::IsFadeOnPlay)
            .def("SetFadeOnStop", &CSoundEntity::SetFadeOnStop)
            .def("IsFadeOnStop", &CSoundEntity::IsFadeOnStop)
            .def("SetFadingRate", &CSoundEntity::SetFadingRate)
            .def("GetFadingRate", &CSoundEntity::GetFadingRate)
            .def("SetStreamResetOnPlay", &CSoundEntity::SetStreamResetOnPlay)
            .def("GetDuration", &CSoundEntity::GetDuration)
            .def("GetPosition", &CSoundEntity::GetPosition)
            .def("SetPosition", &CSoundEntity::SetPosition)
            .def("IsPlaying", &CSoundEntity::IsPlaying)
            .def("ReleaseTrack", &CSoundEntity::ReleaseTrack),
        luabind::def("CreateSoundEntity", &CreateSoundEntity)
    ];
    return true;
}

static bool ScriptBindingRegistration = AddDeferredCall(EBindingOrder::SoundEntity, &BindSoundEntity);

} // namespace

} // namespace Brackwen
