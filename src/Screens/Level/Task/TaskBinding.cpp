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
    // Binds CTask to the host's Lua state with a one-string constructor; RemoveObject,
    // OnFindAnimationFinished, GetObjectsLeft and GetLifeToken are not bound, so scripts cannot
    // call them.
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
    // The result only gives the static initializer below a value to hold.
    return true;
}

// Runs during static initialization and hands BindTask, with its order key EBindingOrder::Task, to
// AddDeferredCall; the binding is not made on this line.
static bool ScriptBindingRegistration = AddDeferredCall(EBindingOrder::Task, &BindTask);

} // namespace

// Each key is "CTask" or "CTask:Method", and there is one entry for the class and for each name
// bound above; the constructor's entry gives the exact console lines that TaskTest expects.
static bool Described = AddScriptDocs("Levels", {
    {"CTask", "One line of the search list: a text key and the objects that answer it."},
    {"CTask:CTask", "A task of the string-table key (what a panel shows is the key's text); the level keeps a copy of it with AddTask. A key the table lacks opens the console with ERROR: String \"KEY\" was not found in localization (and an empty text with WARNING: String \"KEY\" has empty localization); the task works all the same."},
    {"CTask:AddObject", "Adds the object of the name to it."},
    {"CTask:GetNumberOfObjects", "The number of objects still to be found."},
    {"CTask:GetNumberOfObjectsWithFindAnimationPlaying", "The number of its found objects still in flight."},
    {"CTask:GetTextSingular", "Its text key, as given to CTask (GetString gives its text)."},
    {"CTask:HasActionObject", "Whether it has an action object (one used, not picked up)."},
    {"CTask:HasObject", "Whether the object of the name is still to be found in it: false once it is found."},
    {"CTask:OnObjectFound", "Counts the object of the name as found in this task only (play_field:OnObjectFound does this for the level's copy, and more)."},
    {"CTask:SetActionObject", "Makes the object of the name an action object (or not)."},
});
