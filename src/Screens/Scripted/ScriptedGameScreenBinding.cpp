// The Lua class "CScriptedGameScreen" and the global "CreateScriptedScreen".
#include "Brackwen/Core/BindingOrder.h"
#include "Brackwen/Core/DeferredCallQueue.h"
#include "Brackwen/Core/ScriptDocs/ScriptDocs.h"
#include "Brackwen/Core/ScriptHost.h"
#include "Brackwen/Core/ScriptRefConverter.h"
#include "Brackwen/Engine/GameObject/GameObjectBase.h"
#include "src/Screens/Scripted/ScriptedGameScreen.h"

#include <luabind/luabind.hpp>

namespace {

// No constructor: scripts call "CreateScriptedScreen". The screen and the objects it returns
// belong to the entity manager; Lua only borrows them.
bool BindScriptedGameScreen()
{
    // Bound with CGameScreen as its base, so Lua can also call the base's bound methods, such as
    // ButtonPress, on a scripted screen; the free function goes into the same module call.
    luabind::module(GetScriptHost()->GetState())[
        luabind::class_<CScriptedGameScreen, Brackwen::CGameScreen>("CScriptedGameScreen")
            .def("GetObjectUnderMouse", &CScriptedGameScreen::GetObjectUnderMouse)
            .def("IgnoreOnTestPoint", &CScriptedGameScreen::IgnoreOnTestPoint)
            .def("DoNotIgnoreOnTestPoint", &CScriptedGameScreen::DoNotIgnoreOnTestPoint)
            .def("GetScriptFileName", &CScriptedGameScreen::GetScriptFileName)
            .def("GetScreenClassName", &CScriptedGameScreen::GetScreenClassName)
            .def("GetAssociatedLuaObject", &CScriptedGameScreen::GetAssociatedLuaObject),
        luabind::def("CreateScriptedScreen", &CreateScriptedScreen)
    ];
    // True is returned unconditionally; nothing in this function reports a failure.
    return true;
}

// Queued at static initialization rather than run here: the binding runs later with the other
// deferred calls, placed among them by its EBindingOrder key, and the flag only keeps the queueing
// call's result.
static bool ScriptBindingRegistration =
    AddDeferredCall(EBindingOrder::ScriptedGameScreen, &BindScriptedGameScreen);

} // namespace

// Each entry is a Lua name and its text; methods are keyed "Class:Method", and the third field of
// GetObjectUnderMouse's entry names the Lua type it returns.
static bool Described = AddScriptDocs("Screens", {
    {"CreateScriptedScreen", "A screen run by the Lua class (second) of the script file (first)."},
    {"CScriptedGameScreen", "A screen whose behaviour is a Lua object: the program calls its methods on events."},
    {"CScriptedGameScreen:DoNotIgnoreOnTestPoint", "Lets clicks find the object of the name again."},
    {"CScriptedGameScreen:GetAssociatedLuaObject", "The Lua object that runs it."},
    {"CScriptedGameScreen:GetObjectUnderMouse", "The object under the mouse, or nil.", "CGameObject"},
    {"CScriptedGameScreen:GetScreenClassName", "The name of its Lua class."},
    {"CScriptedGameScreen:GetScriptFileName", "Its script file."},
    {"CScriptedGameScreen:IgnoreOnTestPoint", "Lets clicks pass through the object of the name."},
});
