// The Lua class "CreditsText", its factory "CreateCreditsText" and the credits' question to the
// scripts, "IsCollectorsEdition".
#include "src/Credits/CreditsText.h"

#include "Brackwen/Core/BindingOrder.h"
#include "Brackwen/Core/DeferredCallQueue.h"
#include "Brackwen/Core/ScriptCall.h"
#include "Brackwen/Core/ScriptDocs/ScriptDocs.h"
#include "Brackwen/Core/ScriptRefConverter.h"

#include <luabind/luabind.hpp>

bool IsCollectorsEdition()
{
    // Asked every frame: a wrong type must not be reported as an error each time.
    const luabind::object answer = CallLuaGlobal<luabind::object>("IsCollectorsEdition");
    return answer.is_valid() && luabind::type(answer) == LUA_TBOOLEAN && luabind::object_cast<bool>(answer);
}

namespace {

// The rectangle is the credits' clip rectangle.
void SetRectForScript(CCreditsText& self, float x, float y, float width, float height)
{
    if (Brackwen::CheckScriptClipNumbers({x, y, width, height}, "CreditsText:SetRect"))
        self.SetRect(x, y, width, height);
}

// The entity manager owns what the factory returns.
CCreditsText* CreateCreditsText()
{
    return new CCreditsText;
}

bool BindCreditsText()
{
    luabind::module(GetScriptHost()->GetState())[
        // An entity to scripts, so that a screen can take the credits along when it goes.
        luabind::class_<CCreditsText, Brackwen::CAutoRegisterEntity>("CreditsText")
            .def("SetRect", &SetRectForScript),
        luabind::def("CreateCreditsText", &CreateCreditsText)
    ];
    return true;
}

static bool ScriptBindingRegistration = AddDeferredCall(EBindingOrder::CreditsText, &BindCreditsText);

} // namespace

static bool Described = AddScriptDocs("Credits", {
    {"CreateCreditsText", "The credits' rolling text."},
    {"CreditsText", "The credits: the names and roles of the string table, rolling up in a rectangle."},
    {"CreditsText:SetRect", "Sets the rectangle they roll in: left, top, width, height. They start with the maker's logo centred on its bottom edge, and start over once it has risen 3600 pixels above its top."},
});

static bool DescribedCallbacks = AddScriptCallbackDocs("Credits", {
    {"IsCollectorsEdition", "", "Every frame of the credits: true shows the collector's edition's lines too."},
});
