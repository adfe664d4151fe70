// The Lua class "CPlayField", the global "play_field" and the trace switch of the object under the mouse.
#include "Brackwen/Core/BindingOrder.h"
#include "Brackwen/Core/DeferredCallQueue.h"
#include "Brackwen/Core/LuaListIterator.h"
#include "Brackwen/Core/ScriptCall.h"
#include "Brackwen/Core/ScriptDocs/ScriptDocs.h"
#include "Brackwen/Engine/Animation/CreateAnimation.h"
#include "src/GameObject/GameObject.h"
#include "src/Screens/Level/PlayField/PlayField.h"
#include "src/Screens/Level/PlayField/PlayFieldHost.h"
#include "src/Screens/Level/Task/Task.h"

#include <luabind/luabind.hpp>

// The global is set in protected mode, as every touch of Lua from C++: the global table may have
// a failing metamethod, and the string pushed may run a failing finalizer.
void PublishPlayField(CPlayField* playField)
{
    lua_State* L = GetScriptHost()->GetState();
    ScriptCallDetail::RunProtected(L, [&] { luabind::globals(L)["play_field"] = playField; });
}

void UnpublishPlayField(CPlayField* playField)
{
    lua_State* L = GetScriptHost()->GetState();
    ScriptCallDetail::RunProtected(L, [&] {
        luabind::object current = luabind::globals(L)["play_field"];
        // A later level's play field may already have taken the name; a script may have put a
        // gone one there, which must not throw out of a destructor.
        if (ScriptObjectOrNull<CPlayField>(current) == playField)
            luabind::globals(L)["play_field"] = luabind::object();
    });
}

namespace {

luabind::object IterateObjects(const CPlayField& self, lua_State* L)
{
    return MakeLuaListIterator(L, self.GetObjects());
}

// The object takes the animation over, so it must be the script's to give; scripts may also pass
// an existing object's own animation back in under its name, which returns that object.
CGameObject* CreateObjectForScript(CPlayField& self, const std::string& name, Brackwen::CAnimation* animation,
                                   float x, float y, float z, float angleDegrees, float scaleX, float scaleY)
{
    const CGameObject* existing = self.GetObject(name);
    const bool ownAnimationBack = existing && animation && animation == existing->GetAnimation();
    if (animation && !ownAnimationBack && !Brackwen::IsScriptsAnimation(*animation, "CPlayField:CreateObject"))
        return nullptr;
    return self.CreateObject(name, animation, x, y, z, angleDegrees, scaleX, scaleY);
}

// The Lua constructor. The play field hands itself to the entity manager, so Lua only borrows
// the result; a class constructor would make Lua a second owner.
CPlayField* NewPlayField(ZemtaFramework::CEntity* levelScreen)
{
    return new CPlayField(dynamic_cast<IPlayFieldHost*>(levelScreen));
}

// Handed to Lua as the entity it is, which the binding library shows as its most derived class.
ZemtaFramework::CEntity* LevelScreenOf(const CPlayField& self)
{
    return dynamic_cast<ZemtaFramework::CEntity*>(self.GetLevelScreen());
}

// No Lua constructor: the level screen makes the play field. Lua only borrows it and the
// objects it returns, which the entity manager owns.
bool BindPlayField()
{
    luabind::module(GetScriptHost()->GetState())[
        luabind::class_<CPlayField, ZemtaFramework::CEntity>("CPlayField")
            .def("CreateObject", &CreateObjectForScript)
            .def("HasObject", &CPlayField::HasObject)
            .def("GetObject", &CPlayField::GetObject)
            .def("GetObject2", &CPlayField::GetObject)
            .def("GetObjects", &IterateObjects)
            .def("RemoveObject", &CPlayField::RemoveObject)
            .def("DeleteObject", &CPlayField::DeleteObject)
            .def("FindObjectByPos", &CPlayField::FindObjectByPos)
            .def("GetLevelScreen", &LevelScreenOf)
            .def("GetObjectUnderMouse", &CPlayField::GetObjectUnderMouse)
            .def("SetTool", &CPlayField::SetTool)
            .def("GetTool", &CPlayField::GetTool)
            .def("OnObjectFound", &CPlayField::OnObjectFound)
            .def("OnToolFound", &CPlayField::OnToolFound)
            .def("IgnoreOnTestPoint", &CPlayField::IgnoreOnTestPoint)
            .def("DoNotIgnoreOnTestPoint", &CPlayField::DoNotIgnoreOnTestPoint)
            .def("IsIgnoredOnTestPoint", &CPlayField::IsIgnoredOnTestPoint)
            .def("IgnoreTaskObjectsOnTestPoint", &CPlayField::IgnoreTaskObjectsOnTestPoint)
            .def("DoNotIgnoreTaskObjectsOnTestPoint", &CPlayField::DoNotIgnoreTaskObjectsOnTestPoint)
            .def("UpdateObjectUnderMouse", &CPlayField::UpdateObjectUnderMouse)
            .def("ShowWrongObjectEffect", &CPlayField::ShowWrongObjectEffect)
            .def("GetTimer", &CPlayField::GetTimer)
            .def("GetMaxObjectZ", &CPlayField::GetMaxObjectZ),
        luabind::def("GetTrackObjectUnderMouse", &CPlayField::GetTrackObjectUnderMouse),
        luabind::def("SetTrackObjectUnderMouse", &CPlayField::SetTrackObjectUnderMouse)
    ];
    // The class stays known to the binding library by its type; its global name becomes the
    // factory.
    lua_State* L = GetScriptHost()->GetState();
    luabind::globals(L)["CPlayField"] = luabind::make_function(L, &NewPlayField);
    return true;
}

static bool ScriptBindingRegistration = AddDeferredCall(EBindingOrder::PlayField, &BindPlayField);

} // namespace


static bool Described = AddScriptDocs("Levels", {
    {"CPlayField", "The objects of a level's scene, which the player clicks; the global `play_field`."},
    {"CPlayField:CPlayField", "A play field on the level screen."},
    {"GetTrackObjectUnderMouse", "Whether the play field follows the object under the mouse."},
    {"SetTrackObjectUnderMouse", "Makes the play field follow the object under the mouse (for its enter and leave calls)."},
    {"CPlayField:CreateObject", "A new object of the scene: its name, an animation the script made (the object takes it over), the x and y in pixels where the picture's centre goes, its depth z, its angle in degrees (the one argument in degrees; the object's GetAngle answers radians), its x and y scale. Names are unique in the play field: a name it already has makes no second object: the object of that name is returned as it is (the animation given is deleted, unless it is that object's own), and a script error at the calling line says so. nil when the animation is not the script's to give."},
    {"CPlayField:HasObject", "Whether it has an object of the name."},
    {"CPlayField:GetObject", "Its object of the name, or nil."},
    {"CPlayField:GetObject2", "Its object of the name, or nil (the same as GetObject)."},
    {"CPlayField:GetObjects", "An iterator over its objects in the order they were made, for a for-in loop: `for object in play_field:GetObjects() do ... end`. An object in flight to the panel is among them."},
    {"CPlayField:RemoveObject", "Takes its object of the name out of the scene."},
    {"CPlayField:DeleteObject", "Destroys its object of the name."},
    {"CPlayField:FindObjectByPos", "The object of greatest depth whose picture has a pixel that is not see-through at the screen point (a Vector, in pixels), or nil; hidden objects and those clicks pass through are left out."},
    {"CPlayField:GetLevelScreen", "The level screen it belongs to; nil once that level has been deleted.", "CLevelScreen"},
    {"CPlayField:GetObjectUnderMouse", "The object under the mouse, or nil."},
    {"CPlayField:SetTool", "Makes the name the tool in hand (\"\" for none): presses then come to OnDefaultToolApply."},
    {"CPlayField:GetTool", "The name of the tool in hand, \"\" for none."},
    {"CPlayField:OnObjectFound", "Counts a task object as found: its task moves it to the found ones, the level asks its additional logic for CreateFlyAnim (the script moves the object; it returns the flight's seconds) and takes the object off the play field until that time is over, then calls OnObjectReachPanel. Nothing moves by itself. A name in no task is refused with a warning in the log."},
    {"CPlayField:OnToolFound", "Tells the level's object that a tool was found: calls its OnDefaultToolFound with the object (the tool's name, first, is not used). Nothing moves and nothing goes to the bag by itself: that is the script's."},
    {"CPlayField:IgnoreOnTestPoint", "Lets clicks pass through the object of the name."},
    {"CPlayField:DoNotIgnoreOnTestPoint", "Lets clicks find the object of the name again."},
    {"CPlayField:IsIgnoredOnTestPoint", "Whether clicks pass through the object of the name."},
    {"CPlayField:IgnoreTaskObjectsOnTestPoint", "Lets clicks pass through every object still to be found."},
    {"CPlayField:DoNotIgnoreTaskObjectsOnTestPoint", "Lets clicks find the objects still to be found again."},
    {"CPlayField:UpdateObjectUnderMouse", "Looks again for the object under the mouse."},
    {"CPlayField:ShowWrongObjectEffect", "Does nothing: the sign of a miss is the script's to show (the demo's panel has ShowMiss)."},
    {"CPlayField:GetTimer", "Its timer, which stops while the level does."},
    {"CPlayField:GetMaxObjectZ", "The greatest depth of its objects."},
});
