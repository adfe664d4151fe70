// The Lua class "Text" and the factory "CreateTextField".
#include "Brackwen/Core/BindingOrder.h"
#include "Brackwen/Core/DeferredCallQueue.h"
#include "Brackwen/Core/ScriptHost.h"
#include "Brackwen/Core/ScriptRefConverter.h"
#include "Brackwen/GUI/TextField/TextField.h"

#include <luabind/luabind.hpp>

namespace Brackwen {

namespace {

// No constructor: scripts get text fields from CreateTextField, and the entity manager owns them.
bool BindTextField()
{
    luabind::module(GetScriptHost()->GetState())[
        luabind::class_<CTextField, CGUIControl>("Text")
            .def("GetText", &CTextField::GetText)
            .def("SetText", &CTextField::SetText)
            .def("IsEditable", &CTextField::IsEditable)
            .def("SetEditable", &CTextField::SetEditable)
            .def("GetMaxLength", &CTextField::GetMaxLength)
            .def("SetMaxLength", &CTextField::SetMaxLength)
            .def("SetTracking", &CTextField::SetTracking)
            .def("GetAcceptsSeparatorCharacters", &CTextField::GetAcceptsSeparatorCharacters)
            .def("SetAcceptsSeparatorCharacters", &CTextField::SetAcceptsSeparatorCharacters)
            .def("GetAcceptsEuropeanCharacters", &CTextField::GetAcceptsEuropeanCharacters)
            .def("SetAcceptsEuropeanCharacters", &CTextField::SetAcceptsEuropeanCharacters)
            .def("GetAcceptsCyrillicCharacters", &CTextField::GetAcceptsCyrillicCharacters)
            .def("SetAcceptsCyrillicCharacters", &CTextField::SetAcceptsCyrillicCharacters),
        luabind::def("CreateTextField", &CreateTextField)
    ];
    return true;
}

static bool ScriptBindingRegistration = AddDeferredCall(EBindingOrder::TextField, &BindTextField);

} // namespace

} // namespace Brackwen
