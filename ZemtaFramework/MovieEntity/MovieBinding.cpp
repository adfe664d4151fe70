// The Lua class "MovieEntity" and the factory "CreateMovieEntity".
#include "Brackwen/Core/BindingOrder.h"
#include "Brackwen/Core/DeferredCallQueue.h"
#include "Brackwen/Core/ScriptHost.h"
#include "Brackwen/Core/ScriptRefConverter.h"
#include "ZemtaFramework/MovieEntity/MovieEntity.h"

#include <luabind/luabind.hpp>

namespace ZemtaFramework {

namespace {

bool BindMovieEntity()
{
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

static bool ScriptBindingRegistration = AddDeferredCall(EBindingOrder::MovieEntity, &BindMovieEntity);

} // namespace

} // namespace ZemtaFramework
