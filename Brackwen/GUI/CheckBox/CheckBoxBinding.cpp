// The Lua class "CheckBox" and the factory "CreateCheckBox".
#include "Brackwen/Core/BindingOrder.h"
#include "Brackwen/Core/DeferredCallQueue.h"
#include "Brackwen/Core/ScriptDocs/ScriptDocs.h"
#include "Brackwen/Core/ScriptHost.h"
#include "Brackwen/Core/ScriptRefConverter.h"
#include "Brackwen/GUI/CheckBox/CheckBox.h"

#include <luabind/luabind.hpp>

namespace Brackwen {

namespace {

// The factory's box belongs to the entity manager; Lua only borrows it.
bool BindCheckBox()
{
    // No holder type is given, unlike CButtonEntity's CScriptRef, and no constructor is bound. So
    // scripts get boxes only from CreateCheckBox.
    luabind::module(GetScriptHost()->GetState())[
        luabind::class_<CCheckBox, CGUIControl>("CheckBox")
            .def("GetState", &CCheckBox::GetState)
            .def("SetState", &CCheckBox::SetState)
            .def("SetOnTexture", &CCheckBox::SetOnTexture)
            .def("SetOffTexture", &CCheckBox::SetOffTexture),
        luabind::def("CreateCheckBox", &CreateCheckBox)
    ];
    return true;
}

// This hands BindCheckBox to AddDeferredCall under the CheckBox slot of EBindingOrder during
// static initialization. The bool itself is never read.
static bool ScriptBindingRegistration = AddDeferredCall(EBindingOrder::CheckBox, &BindCheckBox);

} // namespace

} // namespace Brackwen

// The keys match the Lua names bound above and must follow any rename there.
static bool Described = AddScriptDocs("Controls", {
    {"CreateCheckBox", "A new check box."},
    {"CheckBox", "A box that a click ticks and clears."},
    {"CheckBox:GetState", "1 when ticked, 0 when not."},
    {"CheckBox:SetOffTexture", "Sets its picture when clear."},
    {"CheckBox:SetOnTexture", "Sets its picture when ticked."},
    {"CheckBox:SetState", "Ticks it (1) or clears it (0)."},
});
