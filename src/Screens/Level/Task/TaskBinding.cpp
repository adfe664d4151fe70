// The Lua class "CTask".
#include "Brackwen/Core/BindingOrder.h"
#include "Brackwen/Core/DeferredCallQueue.h"
#include "Brackwen/Core/ScriptHost.h"
#include "Brackwen/Core/ScriptRefConverter.h"
#include "src/Screens/Level/Task/Task.h"

#include <luabind/luabind.hpp>

namespace {

// Tasks made by scripts belong to Lua; the level screen copies the ones handed to it.
bool BindTask()
{
    luabind::module(GetScriptHost()->GetState())[
        luabind::class_<CTask>("CTask")
            .def(luabind::constructor<const std::string&>())
            .def("AddObject", &CTask::AddObject)
            .def("HasObject", &CTask::HasObject)
            .def("GetTextSingular", &CTask::GetTextSingular)
            .def("SetActionObject", &CTask::SetActionObject)
            .def("HasActionObject", &CTask::HasActionObject)
            .def("GetNumberOfObjects", &CTask::GetNumberOfObjects)
            .def("OnObjectFound", &CTask::OnObjectFound)
            .def("GetNumberOfObjectsWithFindAnimationPlaying", &CTask::GetNumberOfObjectsWithFindAnimationPlaying)
    ];
    return true;
}

static bool ScriptBindingRegistration = AddDeferredCall(EBindingOrder::Task, &BindTask);

} // namespace
