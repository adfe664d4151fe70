// The Lua class "CreditsText", its factory "CreateCreditsText" and the credits' question to the
// scripts, "IsCollectorsEdition".
#include "src/Credits/CreditsText.h"

#include "Brackwen/Core/BindingOrder.h"
#include "Brackwen/Core/DeferredCallQueue.h"
#include "Brackwen/Core/ScriptCall.h"
#include "Brackwen/Core/ScriptRefConverter.h"

#include <luabind/luabind.hpp>

bool IsCollectorsEdition()
{
    // Asked every frame: a wrong type must not be reported as an error each time.
    const luabind::object answer = CallLuaGlobal<luabind::object>("IsCollectorsEdition");
    return answer.is_valid() && luabind::type(answer) == LUA_TBOOLEAN && luabind::object_cast<bool>(answer);
}

namespace {

// The entity manager owns what the factory returns.
CCreditsText* CreateCreditsText()
{
    return new CCreditsText;
}

bool BindCreditsText()
{
    luabind::module(GetScriptHost()->GetState())[
        luabind::class_<CCreditsText>("CreditsText")
            .def("SetRect", &CCreditsText::SetRect),
        luabind::def("CreateCreditsText", &CreateCreditsText)
    ];
    return true;
}

static bool ScriptBindingRegistration = AddDeferredCall(EBindingOrder::CreditsText, &BindCreditsText);

} // namespace
