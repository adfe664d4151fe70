// The Lua classes "ButtonListener", "ListboxListener" and "CScreenEx" with "CreateScreen", and
// the screen's hover calls into the scripts.
#include "Brackwen/Core/BindingOrder.h"
#include "Brackwen/Core/DeferredCallQueue.h"
#include "Brackwen/Core/ScriptCall.h"
#include "Brackwen/Core/ScriptDocs/ScriptDocs.h"
#include "Brackwen/Core/ScriptRefConverter.h"
#include "Brackwen/Engine/AnimEntity/AnimExEntity.h"
#include "Brackwen/GUI/ScreenEx/ScreenEx.h"
#include "ZemtaFramework/Entity/EntityFromLua.h"

#include <luabind/luabind.hpp>

namespace Brackwen {

// A missing global is skipped without a report: buttons repeat the hover notices every frame,
// and a report each time would bury the log and keep opening the console. A failing script is
// reported by the host and dropped here, so the hover goes on.
void CScreenEx::OnButtonMouseEnter(const std::string& buttonName)
{
    CallLuaGlobal("ScreenButtonMouseEnter", buttonName);
}

void CScreenEx::OnButtonMouseLeave(const std::string& buttonName)
{
    CallLuaGlobal("ScreenButtonMouseLeave", buttonName);
}

namespace {

// An entity a Lua constructor made leaves Lua's ownership for the entity manager's: its Lua
// value stops owning it once it has an owner (ScriptRef.h).
void AttachElement(CScreenEx& self, const luabind::object& entity)
{
    self.AttachElement(ZemtaFramework::ScriptEntityArg(entity, "AttachElement"));
}

// The listener classes have no methods: they let a screen be passed where a control expects
// its listener.
bool BindScreenEx()
{
    using ZemtaFramework::CButtonListener;
    using ZemtaFramework::CListboxListener;
    luabind::module(GetScriptHost()->GetState())[
        luabind::class_<CButtonListener>("ButtonListener"),
        luabind::class_<CListboxListener>("ListboxListener"),
        luabind::class_<CScreenEx, luabind::bases<CScreenEntity, CButtonListener, CListboxListener>>("CScreenEx")
            .def("GetTimer", &CScreenEx::GetTimer)
            .def("CreateAnimation", &CScreenEx::CreateAnimation)
            .def("CreateAnimationByRef", &CScreenEx::CreateAnimationByRef)
            .def("Finish", &CScreenEx::Finish)
            .def("AttachElement", &AttachElement),
        luabind::def("CreateScreen", &CreateScreen)
    ];
    return true;
}

static bool ScriptBindingRegistration = AddDeferredCall(EBindingOrder::ScreenEx, &BindScreenEx);

} // namespace

} // namespace Brackwen

static bool Described = AddScriptDocs("Screens", {
    {"CreateScreen", "A new empty screen."},
    {"ButtonListener", "Told when a button is pressed; screens are listeners."},
    {"CScreenEx", "A screen with elements, animations and a timer of its own."},
    {"CScreenEx:AttachElement", "Adds the entity to its elements."},
    {"CScreenEx:CreateAnimation", "A new animation entity of the picture file on it."},
    {"CScreenEx:CreateAnimationByRef", "A new animation entity on it, of the resource script's reference."},
    {"CScreenEx:Finish", "Ends it."},
    {"CScreenEx:GetTimer", "Its timer, which stops while it does."},
    {"ListboxListener", "Told when a list box line is clicked."},
});
