// The Lua class "CVideoEntity" and the factories "CreateVideoEntity" and "CreateStreamVideoEntity".
#include "Brackwen/Core/BindingOrder.h"
#include "Brackwen/Core/DeferredCallQueue.h"
#include "Brackwen/Core/ScriptDocs/ScriptDocs.h"
#include "Brackwen/Core/ScriptHost.h"
#include "Brackwen/Core/ScriptRefConverter.h"
#include "Brackwen/Engine/Animation/CAnimation.h"
#include "Brackwen/Engine/Media/AsMemberOf.h"
#include "Brackwen/Engine/VideoEntity/VideoEntity.h"

#include <luabind/luabind.hpp>

namespace Brackwen {

namespace {

// The factories' entities belong to the entity manager and the picture to the entity; Lua only
// borrows both.
bool BindVideoEntity()
{
    using EndActionByName = void (CVideoEntity::*)(const std::string&);
    using EndActionOfObject = void (CVideoEntity::*)(const std::string&, const luabind::object&);
    // The class is registered with CEntity as its Lua base, so scripts also reach the entity's own
    // methods on a video, such as SetX and IsHidden. Some Lua names differ from the C++ ones:
    // IsPaused reads the video's own pause (IsVideoPaused), not the entity's Stop/Go. The two
    // SetEndAction overloads share one Lua name, and luabind picks one by the arguments given. A
    // name alone makes a global end action; a name and an object make it a method of that object.
    // The static_casts are needed because the overloaded name alone does not form a single member
    // address.
    luabind::module(GetScriptHost()->GetState())[
        luabind::class_<CVideoEntity, ZemtaFramework::CEntity>("CVideoEntity")
            .def("PlayVideo", &CVideoEntity::PlayVideo)
            .def("PauseVideo", &CVideoEntity::PauseVideo)
            .def("StopVideo", &CVideoEntity::StopVideo)
            .def("RestartVideo", &CVideoEntity::RestartVideo)
            .def("Update", &CVideoEntity::Update)
            .def("UpdateToNextFrame", &CVideoEntity::UpdateToNextFrame)
            .def("SetOnFirstFrame", &CVideoEntity::SetOnFirstFrame)
            .def("SetOnLastFrame", &CVideoEntity::SetOnLastFrame)
            .def("IsDone", &CVideoEntity::IsDone)
            .def("SetSoftEdges", &CVideoEntity::SetSoftEdges)
            .def("SetSoftSizeXY", &CVideoEntity::SetSoftSizeXY)
            .def("SetBlendMode", &CVideoEntity::SetBlendMode)
            .def("SetMask", &CVideoEntity::SetMask)
            .def("GetAnimation", &CVideoEntity::GetAnimation)
            .def("Seek", &CVideoEntity::Seek)
            .def("GetDuration", &CVideoEntity::GetDuration)
            .def("GetTimePosition", &CVideoEntity::GetTimePosition)
            .def("IsPlaying", &CVideoEntity::IsPlaying)
            .def("IsPaused", &CVideoEntity::IsVideoPaused)
            .def("SetLoop", &CVideoEntity::SetLoop)
            .def("SetHideOnStop", &CVideoEntity::SetHideOnStop)
            .def("SetPlaybackSpeed", &CVideoEntity::SetPlaybackSpeed)
            .def("SetNumPrecachedFrames", &CVideoEntity::SetNumPrecachedFrames)
            .def("SetNumWorkerThreads", &CVideoEntity::SetNumWorkerThreads)
            .def("DestroyVideo", &CVideoEntity::DestroyVideo)
            .def("Destroy", AsMemberOf<CVideoEntity>(&ZemtaFramework::CEntity::Destroy))
            .def("SetAutoDestroy", &CVideoEntity::SetAutoDestroy)
            .def("SetEndAction", static_cast<EndActionByName>(&CVideoEntity::SetEndAction))
            .def("SetEndAction", static_cast<EndActionOfObject>(&CVideoEntity::SetEndAction)),
        luabind::def("CreateVideoEntity", &CreateVideoEntity),
        luabind::def("CreateStreamVideoEntity", &CreateStreamVideoEntity)
    ];
    // Always true: nothing above reports a failure through the result.
    return true;
}

// Initialised during static initialisation, this only queues BindVideoEntity. The binding itself
// runs later, in the place EBindingOrder::VideoEntity gives it among the other deferred calls. The
// flag's value is read nowhere in this file.
static bool ScriptBindingRegistration = AddDeferredCall(EBindingOrder::VideoEntity, &BindVideoEntity);

} // namespace

} // namespace Brackwen

// The help texts are registered under the topic Video at static initialisation, separately from
// the binding. Their keys use the Lua names (IsPaused, Destroy), with methods written as
// Class:Method, so renaming a .def above means renaming its entry here too.
static bool Described = AddScriptDocs("Video", {
    {"CreateStreamVideoEntity", "A video entity that streams the movie file (second) named by the first; true plays it at once."},
    {"CreateVideoEntity", "A video entity for the movie file (second) named by the first; true plays it at once."},
    {"CVideoEntity", "A movie drawn as an entity, decoded in the background."},
    {"CVideoEntity:Destroy", "Destroys it at the next sweep."},
    {"CVideoEntity:DestroyVideo", "Lets go of its movie."},
    {"CVideoEntity:GetAnimation", "The animation its frames are drawn into."},
    {"CVideoEntity:GetDuration", "The movie's length in seconds."},
    {"CVideoEntity:GetTimePosition", "Where it plays, in seconds."},
    {"CVideoEntity:IsDone", "Whether it played to its end."},
    {"CVideoEntity:IsPaused", "Whether it is paused."},
    {"CVideoEntity:IsPlaying", "Whether it plays."},
    {"CVideoEntity:PauseVideo", "Pauses it."},
    {"CVideoEntity:PlayVideo", "Plays it."},
    {"CVideoEntity:RestartVideo", "Plays it from the start."},
    {"CVideoEntity:Seek", "Jumps to this time in seconds."},
    {"CVideoEntity:SetAutoDestroy", "Makes it destroy itself at its end."},
    {"CVideoEntity:SetBlendMode", "Sets the blend mode its frames are drawn with."},
    {"CVideoEntity:SetEndAction", "Names the global function called at its end, with an optional argument."},
    {"CVideoEntity:SetHideOnStop", "Makes it hide when it stops."},
    {"CVideoEntity:SetLoop", "Makes it start again at its end."},
    {"CVideoEntity:SetMask", "Masks its frames with the picture of the file."},
    {"CVideoEntity:SetNumPrecachedFrames", "Sets how many frames are decoded ahead."},
    {"CVideoEntity:SetNumWorkerThreads", "Sets how many threads decode it."},
    {"CVideoEntity:SetOnFirstFrame", "Shows its first frame."},
    {"CVideoEntity:SetOnLastFrame", "Shows its last frame."},
    {"CVideoEntity:SetPlaybackSpeed", "Sets how fast it plays (1 is real time)."},
    {"CVideoEntity:SetSoftEdges", "Fades its frames' edges."},
    {"CVideoEntity:SetSoftSizeXY", "Sets how wide the faded edges are, in pixels."},
    {"CVideoEntity:StopVideo", "Stops it."},
    {"CVideoEntity:Update", "Updates it by the time in seconds."},
    {"CVideoEntity:UpdateToNextFrame", "Shows the next frame; the number of the frame shown."},
});
