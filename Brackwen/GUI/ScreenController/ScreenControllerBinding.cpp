// The Lua class "ScreentController" (spelled as scripts know it) and the controller's call of
// the scripts' "ScreenDidFinish".
#include "Brackwen/Core/BindingOrder.h"
#include "Brackwen/Core/DeferredCallQueue.h"
#include "Brackwen/Core/ScriptCall.h"
#include "Brackwen/Core/ScriptDocs/ScriptDocs.h"
#include "Brackwen/Core/ScriptRefConverter.h"
#include "Brackwen/GUI/ScreenController/ScreenController.h"
#include "Brackwen/GUI/ScreenEx/ScreenEx.h"

#include <luabind/luabind.hpp>

namespace Brackwen {

// The screen reaches Lua as an object of its most-derived registered class. A script error has
// been reported by the host and is dropped, so the screen's finishing goes on.
void CScreenController::ScreenDidFinish(CScreenEx* screen)
{
    CallLuaGlobal("ScreenDidFinish", screen);
}

namespace {

// No constructor and no base: the game manager's class derives from it.
bool BindScreenController()
{
    luabind::module(GetScriptHost()->GetState())[
        luabind::class_<CScreenController>("ScreentController")
            .def("SetCurrentScreen", &CScreenController::SetCurrentScreen)
            .def("GetCurrentScreen", &CScreenController::GetCurrentScreen)
    ];
    return true;
}

static bool ScriptBindingRegistration = AddDeferredCall(EBindingOrder::ScreenController, &BindScreenController);

} // namespace

} // namespace Brackwen

static bool Described = AddScriptDocs("Screens", {
    {"ScreentController", "Knows the current screen, which gets the input."},
    {"ScreentController:GetCurrentScreen", "The current screen."},
    {"ScreentController:SetCurrentScreen", "Makes the screen current. Only the current screen takes clicks and keys (clicks once it is shown and the clicks that made it current are over): the screen it covers takes none until it is current again, but for the keys while the screens over it fade out to their destruction. Switches made from the focus callbacks of the screens they switch to are refused with an error past 16 deep."},
});
