// The Lua class "CGameScreen".
#include "Brackwen/Core/BindingOrder.h"
#include "Brackwen/Core/DeferredCallQueue.h"
#include "Brackwen/Core/ScriptDocs/ScriptDocs.h"
#include "Brackwen/Core/ScriptHost.h"
#include "Brackwen/Core/ScriptRefConverter.h"
#include "Brackwen/Engine/Animation/CreateAnimation.h"
#include "Brackwen/Engine/GameObject/GameObjectBase.h"
#include "Brackwen/GUI/GameScreen/GameScreen.h"

#include <luabind/luabind.hpp>

namespace Brackwen {

namespace {

// The object takes the animation over, so it must be the script's to give.
CGameObjectBase* CreateObjectForScript(CGameScreen& self, const std::string& name, CAnimation* animation, float x,
                                       float y, float z, float angleDegrees, float scaleX, float scaleY)
{
    if (animation && !IsScriptsAnimation(*animation, "CGameScreen:CreateObject"))
        return nullptr;
    return self.CreateObject(name, animation, x, y, z, angleDegrees, scaleX, scaleY);
}

// No constructor: game screens are made by the game. The objects returned are lent, as they
// belong to the entity manager; the animation given to "CreateObject" becomes the object's.
bool BindGameScreen()
{
    luabind::module(GetScriptHost()->GetState())[
        luabind::class_<CGameScreen, CScreenEx>("CGameScreen")
            .def("GetObject", &CGameScreen::GetObject)
            .def("CreateObject", &CreateObjectForScript)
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

static bool Described = AddScriptDocs("Screens", {
    {"CGameScreen", "A screen that holds named game objects."},
    {"CGameScreen:CreateObject", "A new object of the screen, made by the game's factory: its name, an animation the script made (the object takes it over), the x and y in pixels where the picture's centre goes, its depth z, its angle in degrees (the object's GetAngle answers radians), its x and y scale.", "CGameObject"},
    {"CGameScreen:DeleteObject", "Destroys its object of the name."},
    {"CGameScreen:GetObject", "Its object of the name, or nil.", "CGameObject"},
    {"CGameScreen:HasObject", "Whether it has an object of the name."},
    {"CGameScreen:RegisterGameObject", "Takes the object into its list."},
    {"CGameScreen:RemoveObject", "Takes its object of the name out of its list."},
    {"CGameScreen:UnregisterGameObject", "Takes the object out of its list."},
});
