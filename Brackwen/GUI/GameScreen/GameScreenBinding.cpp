// The Lua class "CGameScreen".
#include "Brackwen/Core/BindingOrder.h"
#include "Brackwen/Core/DeferredCallQueue.h"
#include "Brackwen/Core/ScriptHost.h"
#include "Brackwen/Core/ScriptRefConverter.h"
#include "Brackwen/Engine/GameObject/GameObjectBase.h"
#include "Brackwen/GUI/GameScreen/GameScreen.h"

#include <luabind/luabind.hpp>

namespace Brackwen {

namespace {

// No constructor: game screens are made by the game. The objects returned are lent, as they
// belong to the entity manager; the animation given to "CreateObject" becomes the object's.
bool BindGameScreen()
{
    luabind::module(GetScriptHost()->GetState())[
        luabind::class_<CGameScreen, CScreenEx>("CGameScreen")
            .def("GetObject", &CGameScreen::GetObject)
            .def("CreateObject", &CGameScreen::CreateObject)
            .def("HasObject", &CGameScreen::HasObject)
            .def("DeleteObject", &CGameScreen::DeleteObject)
            .def("RemoveObject", &CGameScreen::RemoveObject)
            .def("UnregisterGameObject", &CGameScreen::UnregisterGameObject)
            .def("RegisterGameObject", &CGameScreen::RegisterGameObject)
    ];
    return true;
}

static bool ScriptBindingRegistration = AddDeferredCall(EBindingOrder::GameScreen, &BindGameScreen);

} // namespace

} // namespace Brackwen
