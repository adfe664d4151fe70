// The Lua class "CMouseHolder": the entity operations on the "MouseHolder" global.
#include "Brackwen/Core/BindingOrder.h"
#include "Brackwen/Core/DeferredCallQueue.h"
#include "Brackwen/Core/ScriptDocs/ScriptDocs.h"
#include "Brackwen/Core/ScriptHost.h"
#include "Brackwen/Core/ScriptRefConverter.h"
#include "Brackwen/GUI/MouseHolder/MouseHolder.h"

#include <luabind/luabind.hpp>

namespace Brackwen {

namespace {

// Nothing of its own: scripts move it with the entity setters, which reach the holder's OnMove.
bool BindMouseHolder()
{
    luabind::module(GetScriptHost()->GetState())[
        luabind::class_<CMouseHolder, ZemtaFramework::CEntity>("CMouseHolder")
    ];
    return true;
}

} // namespace

static bool ScriptBindingRegistration = AddDeferredCall(EBindingOrder::MouseHolder, &BindMouseHolder);

} // namespace Brackwen

static bool Described = AddScriptDocs("Controls", {
    {"CMouseHolder", "Holds what the mouse drags; the global `MouseHolder`."},
});
