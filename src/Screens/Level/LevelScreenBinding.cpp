// The Lua class "CLevelScreen" and the global "load_level".
#include "Brackwen/Core/BindingOrder.h"
#include "Brackwen/Core/DeferredCallQueue.h"
#include "Brackwen/Core/LuaListIterator.h"
#include "Brackwen/Core/ScriptDocs/ScriptDocs.h"
#include "Brackwen/Core/ScriptHost.h"
#include "Brackwen/Core/ScriptRefConverter.h"
#include "src/Screens/Level/LevelScreen.h"
#include "src/Screens/Level/Task/Task.h"
#include "src/Screens/Scripted/ScriptedGameScreen.h"

#include <luabind/luabind.hpp>

namespace {

luabind::object IterateTasks(const CLevelScreen& self, lua_State* L)
{
    return MakeLuaListIterator(L, self.GetTasks());
}

// Scripts name any object; a name no task holds answers nil rather than failing.
CTask* TaskOf(const CLevelScreen& self, const std::string& objectName)
{
    return self.GetTask(objectName);
}

// The Lua constructor. A level screen hands itself to the entity manager, so Lua only borrows
// the result; a class constructor would make Lua a second owner.
CLevelScreen* NewLevelScreen(const std::string& levelName, const std::string& scriptFile)
{
    return new CLevelScreen(levelName, scriptFile);
}

bool BindLevelScreen()
{
    lua_State* L = GetScriptHost()->GetState();
    luabind::module(L)[
        luabind::class_<CLevelScreen, Brackwen::CGameScreen>("CLevelScreen")
            .def("AddTask", &CLevelScreen::AddTask)
            .def("IsTaskObject", &CLevelScreen::IsTaskObject)
            .def("HasTaskObjects", &CLevelScreen::HasTaskObjects)
            .def("GetPanel", &CLevelScreen::GetPanel)
            .def("GetInventory", &CLevelScreen::GetInventory)
            .def("GetNTasks", &CLevelScreen::GetNTasks)
            .def("GetTasks", &IterateTasks)
            .def("GetTask", &TaskOf)
            .def("HasTask", &CLevelScreen::HasTask)
            .def("DestroySelf", &CLevelScreen::DestroySelf),
        luabind::def("load_level", &LoadLevel)
    ];
    // The class stays known to the binding library by its type; its global name becomes the
    // factory.
    luabind::globals(L)["CLevelScreen"] = luabind::make_function(L, &NewLevelScreen);
    return true;
}

static bool ScriptBindingRegistration = AddDeferredCall(EBindingOrder::LevelScreen, &BindLevelScreen);

} // namespace

static bool Described = AddScriptDocs("Levels", {
    {"CLevelScreen", "A scene of hidden objects: a play field, the task list, the inventory and the panel."},
    {"CLevelScreen:CLevelScreen", "A level screen for the level name and its script file; the entity manager owns it."},
    {"load_level", "Loads the level of the name from its script file and makes it the current screen. Levels that load one another from their OnDefaultLoaded more than 8 deep are refused with an error, and the other levels of that chain are ended."},
    {"CLevelScreen:AddTask", "Adds a copy of the task to its list."},
    {"CLevelScreen:DestroySelf", "Ends the level: it and its objects go at the next frame."},
    {"CLevelScreen:GetInventory", "Its inventory screen."},
    {"CLevelScreen:GetNTasks", "The number of its tasks."},
    {"CLevelScreen:GetPanel", "Its panel screen."},
    {"CLevelScreen:GetTask", "Its task of the name, or nil."},
    {"CLevelScreen:GetTasks", "Its tasks, as a table."},
    {"CLevelScreen:HasTask", "Whether it has the task of the name."},
    {"CLevelScreen:HasTaskObjects", "Whether objects are still to be found."},
    {"CLevelScreen:IsTaskObject", "Whether the object of the name is one to be found."},
});
