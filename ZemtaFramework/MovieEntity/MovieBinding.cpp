// The Lua class "MovieEntity" and the factory "CreateMovieEntity".
#include "Brackwen/Core/BindingOrder.h"
#include "Brackwen/Core/DeferredCallQueue.h"
#include "Brackwen/Core/ScriptDocs/ScriptDocs.h"
#include "Brackwen/Core/ScriptHost.h"
#include "Brackwen/Core/ScriptRefConverter.h"
#include "ZemtaFramework/MovieEntity/MovieEntity.h"

#include <luabind/luabind.hpp>

namespace ZemtaFramework {

namespace {

// Stop, Go and the other entity methods that scripts call on a movie are not listed here; deriving
// from CEntity gives the Lua class the base class's methods, and Update from this list replaces
// the base class's Update.
bool BindMovieEntity()
{
    // The class and the factory go into the script host's one Lua state; a script's
    // CreateMovieEntity returns an entity already handed to the entity manager, so scripts never
    // own or delete it.
    luabind::module(GetScriptHost()->GetState())[
        luabind::class_<CMovieEntity, CEntity>("MovieEntity")
            .def("PlayMovie", &CMovieEntity::PlayMovie)
            .def("Update", &CMovieEntity::Update)
            .def("StopMovie", &CMovieEntity::StopMovie)
            .def("IsPlaying", &CMovieEntity::IsPlaying)
            .def("SetRepeat", &CMovieEntity::SetRepeat)
            .def("SetAlpha", &CMovieEntity::SetAlpha)
            .def("SetAlphaSettings", &CMovieEntity::SetAlphaSettings)
            .def("SetSoftEdges", &CMovieEntity::SetSoftEdges)
            .def("SetSoftSizeXY", &CMovieEntity::SetSoftSizeXY)
            .def("SetUseSfxVolume", &CMovieEntity::SetUseSfxVolume)
            .def("SetDestroyOnEnd", &CMovieEntity::SetDestroyOnEnd)
            .def("GetTimePosition", &CMovieEntity::GetTimePosition)
            .def("GetDuration", &CMovieEntity::GetDuration)
            .def("SetBlendMode", &CMovieEntity::SetBlendMode),
        luabind::def("CreateMovieEntity", &CreateMovieEntity)
    ];
    return true;
}

// The static is there only to run AddDeferredCall during static initialisation: the binding itself
// is queued, not run, and runs later with the other deferred calls at the MovieEntity place of
// EBindingOrder.
static bool ScriptBindingRegistration = AddDeferredCall(EBindingOrder::MovieEntity, &BindMovieEntity);

} // namespace

} // namespace ZemtaFramework

// The entries, grouped under "Video", describe the names bound above, with methods keyed as
// "MovieEntity:Name"; like the binding, they are registered from a static initialiser.
static bool Described = AddScriptDocs("Video", {
    {"CreateMovieEntity", "A new movie entity."},
    {"MovieEntity", "A movie played in a rectangle of the scene, with optional alpha from a colour key."},
    {"MovieEntity:GetDuration", "Its length in seconds."},
    {"MovieEntity:GetTimePosition", "Where it plays, in seconds."},
    {"MovieEntity:IsPlaying", "Whether it plays."},
    {"MovieEntity:PlayMovie", "Plays the movie file with the sound file; 0 when it started."},
    {"MovieEntity:SetAlpha", "Makes a colour (true and the colour) transparent."},
    {"MovieEntity:SetAlphaSettings", "Sets the colour key's tolerances."},
    {"MovieEntity:SetBlendMode", "Sets the blend mode its frames are drawn with."},
    {"MovieEntity:SetDestroyOnEnd", "Makes it destroy itself at its end."},
    {"MovieEntity:SetRepeat", "Makes it start again at its end."},
    {"MovieEntity:SetSoftEdges", "Fades its frames' edges."},
    {"MovieEntity:SetSoftSizeXY", "Sets how wide the faded edges are, in pixels."},
    {"MovieEntity:SetUseSfxVolume", "Plays its sound at the sound-effect volume instead of the music volume."},
    {"MovieEntity:StopMovie", "Stops it."},
    {"MovieEntity:Update", "Updates it by the time in seconds."},
});
