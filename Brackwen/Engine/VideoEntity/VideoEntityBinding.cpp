// The Lua class "CVideoEntity" and the factories "CreateVideoEntity" and "CreateStreamVideoEntity".
#include "Brackwen/Core/BindingOrder.h"
#include "Brackwen/Core/DeferredCallQueue.h"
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
    return true;
}

static bool ScriptBindingRegistration = AddDeferredCall(EBindingOrder::VideoEntity, &BindVideoEntity);

} // namespace

} // namespace Brackwen
