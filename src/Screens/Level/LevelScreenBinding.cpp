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

// Hands Lua an iterator over the vector that GetTasks builds at the call, in the order the tasks
// were added. The vector holds borrowed pointers into the level's task list.
luabind::object IterateTasks(const CLevelScreen& self, lua_State* L)
{
    return MakeLuaListIterator(L, self.GetTasks());
}

// Scripts name any object; a name no task holds answers nil rather than failing.
CTask* TaskOf(const CLevelScreen& self, const std::string& objectName)
{
    // When two tasks held the same name, the answer is the copy added last, which is the one that
    // holds it now.
    return self.GetTask(objectName);
}

// The Lua constructor. A level screen hands itself to the entity manager, so Lua only borrows
// the result; a class constructor would make Lua a second owner.
CLevelScreen* NewLevelScreen(const std::string& levelName, const std::string& scriptFile)
{
    // No `where` is passed, so a script that cannot be run, or has no function of the level's
    // name, is reported at the script line that called the constructor.
    return new CLevelScreen(levelName, scriptFile);
}

// A function pointer carries no default arguments, so this wrapper supplies the two-argument form
// of load_level. luabind fills `L` with the calling thread without using up a script argument.
CLevelScreen* LoadLevelForScript(lua_State* L, const std::string& levelName, const std::string& scriptFile)
{
    return LoadLevel(L, levelName, scriptFile);
}

bool BindLevelScreen()
{
    lua_State* L = GetScriptHost()->GetState();
    // Both functions are registered under the name "load_level". luabind picks by argument count:
    // two strings reach LoadLevelForScript, and three (with "file:line") reach LoadLevel directly.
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
        luabind::def("load_level", &LoadLevelForScript),
        luabind::def("load_level", &LoadLevel)
    ];
    // The class stays known to the binding library by its type; its global name becomes the
    // factory.
    luabind::globals(L)["CLevelScreen"] = luabind::make_function(L, &NewLevelScreen);
    return true;
}

// Queues the binding during static initialisation of this file. BindLevelScreen itself runs only
// when the deferred-call queue runs, at the level screen's place in the binding order.
static bool ScriptBindingRegistration = AddDeferredCall(EBindingOrder::LevelScreen, &BindLevelScreen);

} // namespace

// These texts are what script authors read. Each "8" in the load_level text repeats
// kMaxNestedLevelLoads or kMaxEndedLevelsWaiting, so changing either constant means changing the
// text too.
static bool Described = AddScriptDocs("Levels", {
    {"CLevelScreen", "A scene of hidden objects: a play field, the task list, the inventory and the panel."},
    {"CLevelScreen:CLevelScreen", "A level screen for the level name and its script file; the entity manager owns it."},
    {"load_level", "Makes the level: runs the script file, calls the script's function named like the level (first argument) with the level's name, makes the level the current screen on top of the screen stack, and calls its object's OnDefaultLoaded. The screen that was on top stays where it is, only covered: end it first (DestroySelf, ScreenDestroy). The new level screen. Levels that load one another from their OnDefaultLoaded more than 8 deep are refused with an error, and the other levels of that chain are ended. The levels ended before a load (DestroySelf) are deleted before the new one is built, so that a script that loads level after level keeps only the current one; loaded from inside the game's own work (a scene's update, a callback of a call of the program), the ended levels wait for the next frame, and a load that finds 8 of them waiting is refused with an error. A script that cannot be run or has no function of the level's name is said at the line that called load_level, or at the third argument, \"file:line\", where given (the place in a list of levels that names the two)."},
    {"CLevelScreen:AddTask", "Adds a copy of the task to its list: names added to the task afterwards are not the level's. An object name that an earlier task already seeks is this task's from then on: the earlier task stops seeking it, and the mistake is reported."},
    {"CLevelScreen:DestroySelf", "Ends the level: it, its play field, panel, inventory and objects go at the next frame, when OnDefaultDestroy comes."},
    {"CLevelScreen:GetInventory", "Its inventory screen."},
    {"CLevelScreen:GetNTasks", "The number of its tasks."},
    {"CLevelScreen:GetPanel", "Its panel screen."},
    {"CLevelScreen:GetTask", "The task that holds the object of this name (an object's name, not a text key), or nil."},
    {"CLevelScreen:GetTasks", "An iterator over its tasks in the order they were added, for a for-in loop: `for task in level:GetTasks() do ... end`."},
    {"CLevelScreen:HasTask", "Whether one of its tasks has this text key (the key given to CTask, not an object's name)."},
    {"CLevelScreen:HasTaskObjects", "Whether any task still has objects to find (one that is flying counts as found)."},
    {"CLevelScreen:IsTaskObject", "Whether the object of this name belongs to one of its tasks; it stays true after the object is found (ask the task's HasObject whether it is still sought)."},
});
