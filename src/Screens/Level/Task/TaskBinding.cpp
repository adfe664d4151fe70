// The Lua class "CTask".
#include "Brackwen/Core/BindingOrder.h"
#include "Brackwen/Core/DeferredCallQueue.h"
#include "Brackwen/Core/ScriptDocs/ScriptDocs.h"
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

static bool Described = AddScriptDocs("Levels", {
    {"CTask", "One line of the search list: a text key and the objects that answer it."},
    {"CTask:CTask", "A task shown by the string table's text of the key."},
    {"CTask:AddObject", "Adds the object of the name to it."},
    {"CTask:GetNumberOfObjects", "The number of objects still to be found."},
    {"CTask:GetNumberOfObjectsWithFindAnimationPlaying", "The number of its found objects still in flight."},
    {"CTask:GetTextSingular", "Its text for one object."},
    {"CTask:HasActionObject", "Whether it has an action object (one used, not picked up)."},
    {"CTask:HasObject", "Whether the object of the name belongs to it."},
    {"CTask:OnObjectFound", "Counts the object of the name as found."},
    {"CTask:SetActionObject", "Makes the object of the name an action object (or not)."},
});
