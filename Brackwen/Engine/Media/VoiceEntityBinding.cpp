// The Lua class "VoiceEntity" and the factory "CreateVoiceEntity".
#include "Brackwen/Core/BindingOrder.h"
#include "Brackwen/Core/DeferredCallQueue.h"
#include "Brackwen/Core/ScriptDocs/ScriptDocs.h"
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
    // Every member comes from CSoundEntity, and the Lua class lists CEntity as its only base, so
    // each goes through AsMemberOf; the conversion compiles because CVoiceEntity derives publicly
    // from CSoundEntity. Member pointers keep virtual dispatch, so "SetVolume" runs
    // CVoiceEntity::SetVolume: with a voice volume of 0.8, SetVolume(0.5) stores 0.5 and gives the
    // track 0.4. After "ReleaseTrack" the voice destructor returns early, so the voice is neither
    // stopped nor removed from the manager, even when this entity was its last holder.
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
    // Same value on every call, as in the other binding files.
    return true;
}

// Queued during static initialization under EBindingOrder::VoiceEntity; being static in the
// anonymous namespace, it does not clash with the same-named variables of the other binding files.
static bool ScriptBindingRegistration = AddDeferredCall(EBindingOrder::VoiceEntity, &BindVoiceEntity);

} // namespace

} // namespace Brackwen

// The keys must follow the Lua names above, since only the text links them; the group "Sound" puts
// them with the other media entities' entries.
static bool Described = AddScriptDocs("Sound", {
    {"CreateVoiceEntity", "An entity that plays the voice line of the name."},
    {"VoiceEntity", "A voice line as an entity, at the voice volume."},
    {"VoiceEntity:GetDuration", "Its length in seconds."},
    {"VoiceEntity:GetFadingRate", "How fast it fades."},
    {"VoiceEntity:GetPosition", "Where it plays, in seconds."},
    {"VoiceEntity:IsFadeOnPlay", "Whether it fades in when played."},
    {"VoiceEntity:IsFadeOnStop", "Whether it fades out when stopped."},
    {"VoiceEntity:IsFading", "Whether it is fading."},
    {"VoiceEntity:IsPlaying", "Whether it plays."},
    {"VoiceEntity:PauseSound", "Pauses it."},
    {"VoiceEntity:PlaySound", "Plays it; true plays it over and over."},
    {"VoiceEntity:ReleaseTrack", "Lets go of its sound."},
    {"VoiceEntity:SetCyclic", "Makes it repeat."},
    {"VoiceEntity:SetFadeOnPlay", "Makes it fade in when played."},
    {"VoiceEntity:SetFadeOnStop", "Makes it fade out when stopped."},
    {"VoiceEntity:SetFading", "Turns fading on or off."},
    {"VoiceEntity:SetFadingRate", "Sets how fast it fades."},
    {"VoiceEntity:SetPosition", "Plays on from this time in seconds."},
    {"VoiceEntity:SetStreamResetOnPlay", "Whether playing starts it from the beginning."},
    {"VoiceEntity:SetVolume", "Sets its volume, 0 to 1."},
    {"VoiceEntity:StopSound", "Stops it."},
});
