// The Lua class "VoiceEntity" and the factory "CreateVoiceEntity".
#include "Brackwen/Core/BindingOrder.h"
#include "Brackwen/Core/DeferredCallQueue.h"
#include "Brackwen/Core/ScriptHost.h"
#include "Brackwen/Core/ScriptRefConverter.h"
#include "Brackwen/Engine/Media/AsMemberOf.h"
#include "Brackwen/Engine/Media/VoiceEntity.h"

#include <luabind/luabind.hpp>

namespace Brackwen {

namespace {

// The factory's entity belongs to the entity manager; Lua only borrows it.
bool BindVoiceEntity()
{
    luabind::module(GetScriptHost()->GetState())[
        luabind::class_<CVoiceEntity, ZemtaFramework::CEntity>("VoiceEntity")
            .def("PlaySound", AsMemberOf<CVoiceEntity>(&CSoundEntity::PlaySound))
            .def("StopSound", AsMemberOf<CVoiceEntity>(&CSoundEntity::StopSound))
            .def("PauseSound", AsMemberOf<CVoiceEntity>(&CSoundEntity::PauseSound))
            .def("SetVolume", AsMemberOf<CVoiceEntity>(&CSoundEntity::SetVolume))
            .def("SetCyclic", AsMemberOf<CVoiceEntity>(&CSoundEntity::SetCyclic))
            .def("SetFading", AsMemberOf<CVoiceEntity>(&CSoundEntity::SetFading))
            .def("IsFading", AsMemberOf<CVoiceEntity>(&CSoundEntity::IsFading))
            .def("SetFadeOnPlay", AsMemberOf<CVoiceEntity>(&CSoundEntity::SetFadeOnPlay))
            .def("IsFadeOnPlay", AsMemberOf<CVoiceEntity>(&CSoundEntity::IsFadeOnPlay))
            .def("SetFadeOnStop", AsMemberOf<CVoiceEntity>(&CSoundEntity::SetFadeOnStop))
            .def("IsFadeOnStop", AsMemberOf<CVoiceEntity>(&CSoundEntity::IsFadeOnStop))
            .def("SetFadingRate", AsMemberOf<CVoiceEntity>(&CSoundEntity::SetFadingRate))
            .def("GetFadingRate", AsMemberOf<CVoiceEntity>(&CSoundEntity::GetFadingRate))
            .def("SetStreamResetOnPlay", AsMemberOf<CVoiceEntity>(&CSoundEntity::SetStreamResetOnPlay))
            .def("GetDuration", AsMemberOf<CVoiceEntity>(&CSoundEntity::GetDuration))
            .def("GetPosition", AsMemberOf<CVoiceEntity>(&CSoundEntity::GetPosition))
            .def("SetPosition", AsMemberOf<CVoiceEntity>(&CSoundEntity::SetPosition))
            .def("IsPlaying", AsMemberOf<CVoiceEntity>(&CSoundEntity::IsPlaying))
            .def("ReleaseTrack", AsMemberOf<CVoiceEntity>(&CSoundEntity::ReleaseTrack)),
        luabind::def("CreateVoiceEntity", &CreateVoiceEntity)
    ];
    return true;
}

static bool ScriptBindingRegistration = AddDeferredCall(EBindingOrder::VoiceEntity, &BindVoiceEntity);

} // namespace

} // namespace Brackwen
