// The Lua class "SoundEntity" and the factory "CreateSoundEntity".
#include "Brackwen/Core/BindingOrder.h"
#include "Brackwen/Core/DeferredCallQueue.h"
#include "Brackwen/Core/ScriptDocs/ScriptDocs.h"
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
    // Every member is declared in CSoundEntity itself, so none needs AsMemberOf. SetVolume is
    // virtual, so the pointer bound here dispatches to an override when the object is of a derived
    // type. After ReleaseTrack every bound call does nothing. The destructor, finding no track,
    // then neither stops the sound nor removes it from the audio manager, though the entity still
    // drops its shared holder when it goes.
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
    // True on every call; nothing here reports whether luabind accepted the class.
    return true;
}

// Queued during static initialization; EBindingOrder::SoundEntity decides where it runs among the
// other deferred bindings, and the anonymous namespace keeps the name from clashing.
static bool ScriptBindingRegistration = AddDeferredCall(EBindingOrder::SoundEntity, &BindSoundEntity);

} // namespace

} // namespace Brackwen

// Keys must match the bound names letter for letter. "SoundEntity:SetStreamResetOnPlay" describes
// the binding of CSoundEntity::SetStreamResetOnPlay, which sets the track's rewind-on-play flag.
static bool Described = AddScriptDocs("Sound", {
    {"CreateSoundEntity", "An entity that plays the sound of the name."},
    {"SoundEntity", "A sound effect as an entity."},
    {"SoundEntity:GetDuration", "Its length in seconds."},
    {"SoundEntity:GetFadingRate", "How fast it fades."},
    {"SoundEntity:GetPosition", "Where it plays, in seconds."},
    {"SoundEntity:IsFadeOnPlay", "Whether it fades in when played."},
    {"SoundEntity:IsFadeOnStop", "Whether it fades out when stopped."},
    {"SoundEntity:IsFading", "Whether it is fading."},
    {"SoundEntity:IsPlaying", "Whether it plays."},
    {"SoundEntity:PauseSound", "Pauses it."},
    {"SoundEntity:PlaySound", "Plays it; true plays it over and over."},
    {"SoundEntity:ReleaseTrack", "Lets go of its sound."},
    {"SoundEntity:SetCyclic", "Makes it repeat."},
    {"SoundEntity:SetFadeOnPlay", "Makes it fade in when played."},
    {"SoundEntity:SetFadeOnStop", "Makes it fade out when stopped."},
    {"SoundEntity:SetFading", "Turns fading on or off."},
    {"SoundEntity:SetFadingRate", "Sets how fast it fades."},
    {"SoundEntity:SetPosition", "Plays on from this time in seconds."},
    {"SoundEntity:SetStreamResetOnPlay", "Whether playing starts it from the beginning."},
    {"SoundEntity:SetVolume", "Sets its volume, 0 to 1."},
    {"SoundEntity:StopSound", "Stops it."},
});
