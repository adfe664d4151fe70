// The Lua class "MusicEntity" and the factory "CreateMusicEntity".
#include "Brackwen/Core/BindingOrder.h"
#include "Brackwen/Core/DeferredCallQueue.h"
#include "Brackwen/Core/KeptLuaValue.h"
#include "Brackwen/Core/ScriptCall.h"
#include "Brackwen/Core/ScriptDocs/ScriptDocs.h"
#include "Brackwen/Core/ScriptRefConverter.h"
#include "Brackwen/Engine/Media/AsMemberOf.h"
#include "Brackwen/Engine/Media/MusicEntity.h"

#include <luabind/luabind.hpp>

namespace Brackwen {

namespace {

// The callback's copy of the object keeps it alive until the track drops the callback.
void PlayMusicThenCallMethod(CMusicEntity& self, bool fade, const std::string& method, const luabind::object& object)
{
    // The method name is a string resolved only when the callback runs, so whatever the object
    // holds under that name at that moment is what gets called.
    self.PlayMusic(fade, [method, kept = CKeptLuaValue(object)] { CallLuaMethod(kept.Get(), method); });
}

// The factory's entity belongs to the entity manager; Lua only borrows it.
bool BindMusicEntity()
{
    // The three PlayMusic entries share one Lua name, and luabind chooses among them by the
    // arguments: (fade), (fade, name) and (fade, name, object). The static_casts pick a C++
    // overload, because &CMusicEntity::PlayMusic alone is ambiguous; the FinishCallback overload
    // is not exposed. PlayMusicThenCallMethod takes the entity as its first parameter, which lets
    // luabind bind a free function as a method.
    luabind::module(GetScriptHost()->GetState())[
        luabind::class_<CMusicEntity, ZemtaFramework::CEntity>("MusicEntity")
            .def("PlayMusic", static_cast<void (CMusicEntity::*)(bool)>(&CMusicEntity::PlayMusic))
            .def("PlayMusic", static_cast<void (CMusicEntity::*)(bool, const std::string&)>(&CMusicEntity::PlayMusic))
            .def("PlayMusic", &PlayMusicThenCallMethod)
            .def("StopMusic", &CMusicEntity::StopMusic)
            .def("PauseMusic", &CMusicEntity::PauseMusic)
            .def("SetVolume", AsMemberOf<CMusicEntity>(&CMusicTrackEntity::SetVolume))
            .def("SetFadingRate", AsMemberOf<CMusicEntity>(&CMusicTrackEntity::SetFadingRate))
            .def("GetFadingRate", AsMemberOf<CMusicEntity>(&CMusicTrackEntity::GetFadingRate))
            .def("GetDuration", &CMusicEntity::GetDuration)
            .def("IsFading", AsMemberOf<CMusicEntity>(&CMusicTrackEntity::IsFading))
            .def("IsPlaying", AsMemberOf<CMusicEntity>(&CMusicTrackEntity::IsPlaying)),
        luabind::def("CreateMusicEntity", &CreateMusicEntity)
    ];
    // True on every call, whatever luabind made of the class.
    return true;
}

// Queued during static initialization under EBindingOrder::MusicEntity; the anonymous namespace
// keeps the name apart from the other binding files' variables.
static bool ScriptBindingRegistration = AddDeferredCall(EBindingOrder::MusicEntity, &BindMusicEntity);

} // namespace

} // namespace Brackwen

// One entry covers all three PlayMusic forms, since the keys name Lua methods, not C++ overloads.
static bool Described = AddScriptDocs("Sound", {
    {"CreateMusicEntity", "An entity that plays the music of the name."},
    {"MusicEntity", "A music track as an entity."},
    {"MusicEntity:GetDuration", "Its length in seconds."},
    {"MusicEntity:GetFadingRate", "How fast it fades."},
    {"MusicEntity:IsFading", "Whether it is fading."},
    {"MusicEntity:IsPlaying", "Whether it plays."},
    {"MusicEntity:PauseMusic", "Pauses it."},
    {"MusicEntity:PlayMusic", "Plays it (true fades it in); the name of a global function is called at its end, with an optional argument."},
    {"MusicEntity:SetFadingRate", "Sets how fast it fades."},
    {"MusicEntity:SetVolume", "Sets its volume, 0 to 1."},
    {"MusicEntity:StopMusic", "Stops it; true fades it out."},
});
