// The Lua class "CLevelScreen" and the global "load_level".
#include "Brackwen/Core/BindingOrder.h"
#include "Brackwen/Core/DeferredCallQueue.h"
#include "Brackwen/Core/LuaListIterator.h"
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
