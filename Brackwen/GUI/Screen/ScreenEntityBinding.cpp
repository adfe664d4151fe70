// The Lua class "ScreenEntity".
#include "Brackwen/Core/BindingOrder.h"
#include "Brackwen/Core/DeferredCallQueue.h"
#include "Brackwen/Core/ScriptDocs/ScriptDocs.h"
#include "Brackwen/Core/ScriptHost.h"
#include "Brackwen/Core/ScriptRefConverter.h"
#include "Brackwen/GUI/Screen/ScreenEntity.h"

#include <luabind/luabind.hpp>

namespace Brackwen {

namespace {

// No constructor: scripts get screens from the classes derived from it. "Hide" and "GetName"
// are bound again as the entity's own.
bool BindScreenEntity()
{
    // The class is derived from CGUIControl, so scripts also reach the control's and the entity's
    // bound methods on a screen. Because no constructor is bound, calling ScreenEntity('x') raises
    // a Lua error.
    luabind::module(GetScriptHost()->GetState())[
        luabind::class_<CScreenEntity, CGUIControl>("ScreenEntity")
            .def("ScreenDestroy", &CScreenEntity::ScreenDestroy)
            .def("ScreenHide", &CScreenEntity::ScreenHide)
            .def("ScreenShow", &CScreenEntity::ScreenShow)
            .def("Hide", &ZemtaFramework::CEntity::Hide)
            .def("GetName", &ZemtaFramework::CEntity::GetName)
            .def("ButtonPress", &CScreenEntity::ButtonPress)
            .def("GetFadeSpeedMultiplier", &CScreenEntity::GetFadeSpeedMultiplier)
            .def("SetFadeSpeedMultiplier", &CScreenEntity::SetFadeSpeedMultiplier)
            .def("IsDestroy", &CScreenEntity::IsDestroy)
            .def("HoldClicksUntilRest", &CScreenEntity::HoldClicksUntilRest)
    ];
    // This always reports success. Its value only serves to initialize the static registration
    // below.
    return true;
}

// This runs during static initialization. It hands BindScreenEntity to AddDeferredCall with the
// ScreenEntity order key, rather than building the Lua class at this point.
static bool ScriptBindingRegistration = AddDeferredCall(EBindingOrder::ScreenEntity, &BindScreenEntity);

} // namespace

} // namespace Brackwen

// Each entry is keyed by the Lua name, either "Class" or "Class:Method", and filed under
// "Screens". "1 takes a second" follows from the fade step, which changes opacity by the
// multiplier times dt.
static bool Described = AddScriptDocs("Screens", {
    {"ScreenEntity", "A screen: an entity that fades in when shown and out when hidden."},
    {"ScreenEntity:ButtonPress", "Acts as if its button of the name were pressed."},
    {"ScreenEntity:GetFadeSpeedMultiplier", "How fast it fades (1 takes a second)."},
    {"ScreenEntity:GetName", "Its name."},
    {"ScreenEntity:Hide", "Hides it at once."},
    {"ScreenEntity:HoldClicksUntilRest", "Takes no click until the mouse buttons have rested for a second, however long the clicks go on, and however calmly: for the screen that clicks meant for the one before lead to."},
    {"ScreenEntity:IsDestroy", "Whether it is being destroyed."},
    {"ScreenEntity:ScreenDestroy", "Fades it out and destroys it. It stays the current screen until it is gone; meanwhile the keys pass it to the screen it covers (a ScreenShow before the end takes them back)."},
    {"ScreenEntity:ScreenHide", "Fades it out; no click reaches it while it fades."},
    {"ScreenEntity:ScreenShow", "Fades it in; no click reaches it while it fades."},
    {"ScreenEntity:SetFadeSpeedMultiplier", "Sets how fast it fades."},
});
