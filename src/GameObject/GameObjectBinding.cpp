// The Lua class "CGameObject".
#include "Brackwen/Core/BindingOrder.h"
#include "Brackwen/Core/DeferredCallQueue.h"
#include "Brackwen/Core/ScriptHost.h"
#include "src/GameObject/GameObject.h"

#include <luabind/luabind.hpp>

namespace {

// No constructor: scripts get game objects from "CreateObject" of a screen or the play field.
bool BindGameObject()
{
    luabind::module(GetScriptHost()->GetState())[
        luabind::class_<CGameObject, Brackwen::CGameObjectBase>("CGameObject")
    ];
    return true;
}

static bool ScriptBindingRegistration = AddDeferredCall(EBindingOrder::GameObject, &BindGameObject);

} // namespace
