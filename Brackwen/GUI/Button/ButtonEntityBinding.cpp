// The Lua class "CButtonEntity" and the factory "CreateButton".
#include "Brackwen/Core/BindingOrder.h"
#include "Brackwen/Core/DeferredCallQueue.h"
#include "Brackwen/Core/ScriptDocs/ScriptDocs.h"
#include "Brackwen/Core/ScriptHost.h"
#include "Brackwen/Core/ScriptRefConverter.h"
#include "Brackwen/GUI/Button/ButtonEntity.h"
#include "Brackwen/GUI/Text/TextEntity.h"
#include "ZemtaFramework/Listeners/ButtonListener.h"
#include "engine/Sprite/orbSprite.h"

#include <luabind/luabind.hpp>

namespace Brackwen {

namespace {

using ZemtaFramework::CButtonListener;

// SetSpriteUp, SetSpriteOver and SetSpriteDown each have an overload taking a sprite name and one
// taking a sprite pointer. A bare member address would not name a single function, so these typed
// constants pick each overload. That lets luabind register both overloads under the same Lua name.
void (CButtonEntity::*const SetUpByName)(const std::string&) = &CButtonEntity::SetSpriteUp;
void (CButtonEntity::*const SetOverByName)(const std::string&) = &CButtonEntity::SetSpriteOver;
void (CButtonEntity::*const SetDownByName)(const std::string&) = &CButtonEntity::SetSpriteDown;
// These are the pointer forms. A Lua call that passes a sprite object resolves to them, while a
// string argument resolves to the by-name forms above.
void (CButtonEntity::*const SetUpBySprite)(const orbSprite*) = &CButtonEntity::SetSpriteUp;
void (CButtonEntity::*const SetOverBySprite)(const orbSprite*) = &CButtonEntity::SetSpriteOver;
void (CButtonEntity::*const SetDownBySprite)(const orbSprite*) = &CButtonEntity::SetSpriteDown;
// The handler setters come in two shapes: a global function's name alone, or a name plus a Lua
// value. The tests show that a Lua function given as the value is called with the name as its
// argument, and that false falls back to the global of that name.
void (CButtonEntity::*const SetEnterName)(const std::string&) = &CButtonEntity::SetEventHandlerOnEnter;
void (CButtonEntity::*const SetEnterFunction)(const std::string&, const luabind::object&) =
    &CButtonEntity::SetEventHandlerOnEnter;
void (CButtonEntity::*const SetLeaveName)(const std::string&) = &CButtonEntity::SetEventHandlerOnLeave;
void (CButtonEntity::*const SetLeaveFunction)(const std::string&, const luabind::object&) =
    &CButtonEntity::SetEventHandlerOnLeave;

// CreateButton is overloaded the same way as the constructors below. It takes three picture names
// or three sprite pointers, then the button's name, then a listener, which scripts may pass as
// nil.
CButtonEntity* (*const CreateByNames)(const std::string&, const std::string&, const std::string&, const std::string&,
                                      CButtonListener*) = &CreateButton;
CButtonEntity* (*const CreateBySprites)(const orbSprite*, const orbSprite*, const orbSprite*, const std::string&,
                                        CButtonListener*) = &CreateButton;

// Returned buttons, captions and sprites stay with their owners. A button hands itself to the
// entity manager, so the Lua constructor's value only refers to it (ScriptRef.h).
bool BindButtonEntity()
{
    // Each repeated .def name adds an overload, and luabind chooses among them by the Lua argument
    // types at call time. The two constructors mirror the two CreateButton argument lists. The
    // constructed value is held through CScriptRef, and the tests show that collecting it leaves
    // the button running.
    luabind::module(GetScriptHost()->GetState())[
        luabind::class_<CButtonEntity, CGUIControl, CScriptRef<CButtonEntity>>("CButtonEntity")
            .def(luabind::constructor<const std::string&, const std::string&, const std::string&,
                                      const std::string&, CButtonListener*>())
            .def(luabind::constructor<const orbSprite*, const orbSprite*, const orbSprite*, const std::string&,
                                      CButtonListener*>())
            .def("GetCaption", &CButtonEntity::GetCaption)
            .def("GetName", &CButtonEntity::GetName)
            .def("SetMouseOverScale", &CButtonEntity::SetMouseOverScale)
            .def("SetTitle", &CButtonEntity::SetTitle)
            .def("GetTitle", &CButtonEntity::GetTitle)
            .def("SetSpriteUp", SetUpByName)
            .def("SetSpriteUp", SetUpBySprite)
            .def("SetSpriteOver", SetOverByName)
            .def("SetSpriteOver", SetOverBySprite)
            .def("SetSpriteDown", SetDownByName)
            .def("SetSpriteDown", SetDownBySprite)
            .def("SetPressed", &CButtonEntity::SetPressed)
            .def("IsPressed", &CButtonEntity::IsPressed)
            .def("SetOver", &CButtonEntity::SetOver)
            .def("IsMouseOver", &CButtonEntity::IsMouseOver)
            .def("GetSpriteUp", &CButtonEntity::GetSpriteUp)
            .def("GetSpriteOver", &CButtonEntity::GetSpriteOver)
            .def("GetSpriteDown", &CButtonEntity::GetSpriteDown)
            .def("UseRectAndTextureTestpoint", &CButtonEntity::UseRectAndTextureTestpoint)
            .def("UseRectTestpointOnly", &CButtonEntity::UseRectTestpointOnly)
            .def("DisableIfHidden", &CButtonEntity::DisableIfHidden)
            .def("SetEventHandlerOnEnter", SetEnterName)
            .def("SetEventHandlerOnEnter", SetEnterFunction)
            .def("SetEventHandlerOnLeave", SetLeaveName)
            .def("SetEventHandlerOnLeave", SetLeaveFunction),
        luabind::def("CreateButton", CreateByNames),
        luabind::def("CreateButton", CreateBySprites)
    ];
    // The result is always true; the value only feeds the static registration below.
    return true;
}

// This hands BindButtonEntity to AddDeferredCall under the ButtonEntity slot of EBindingOrder
// during static initialization. The bool itself is never read.
static bool ScriptBindingRegistration = AddDeferredCall(EBindingOrder::ButtonEntity, &BindButtonEntity);

} // namespace

} // namespace Brackwen

// These are the doc strings for the "Controls" group, keyed by the Lua names bound above, with
// members written as Class:method. A renamed or added binding needs a matching key here. Like the
// registration, this runs during static initialization, and the bool is never read.
static bool Described = AddScriptDocs("Controls", {
    {"CreateButton", "A button from its up, over and down pictures (or their files), its name and the listener told of its presses."},
    {"CButtonEntity", "A button with up, over and down pictures and an optional caption."},
    {"CButtonEntity:CButtonEntity", "A new button, as `CreateButton` makes it."},
    {"CButtonEntity:DisableIfHidden", "Whether it takes no clicks while hidden."},
    {"CButtonEntity:GetCaption", "Its caption text."},
    {"CButtonEntity:GetName", "Its name."},
    {"CButtonEntity:GetSpriteDown", "Its picture while pressed."},
    {"CButtonEntity:GetSpriteOver", "Its picture under the mouse."},
    {"CButtonEntity:GetSpriteUp", "Its picture at rest."},
    {"CButtonEntity:GetTitle", "Its caption's text."},
    {"CButtonEntity:IsMouseOver", "Whether the mouse is over it."},
    {"CButtonEntity:IsPressed", "Whether it is pressed."},
    {"CButtonEntity:SetEventHandlerOnEnter", "Names the global function called when the mouse comes over it, with an optional argument."},
    {"CButtonEntity:SetEventHandlerOnLeave", "Names the global function called when the mouse leaves it, with an optional argument."},
    {"CButtonEntity:SetMouseOverScale", "Sets how much it grows under the mouse."},
    {"CButtonEntity:SetOver", "Shows it as under the mouse."},
    {"CButtonEntity:SetPressed", "Shows it as pressed."},
    {"CButtonEntity:SetSpriteDown", "Sets its picture while pressed."},
    {"CButtonEntity:SetSpriteOver", "Sets its picture under the mouse."},
    {"CButtonEntity:SetSpriteUp", "Sets its picture at rest."},
    {"CButtonEntity:SetTitle", "Sets its caption (a key of the string table)."},
    {"CButtonEntity:UseRectAndTextureTestpoint", "Whether a click must hit both its rectangle and a pixel of its picture."},
    {"CButtonEntity:UseRectTestpointOnly", "Whether a click anywhere in its rectangle hits it."},
});
