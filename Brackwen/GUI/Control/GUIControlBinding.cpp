// The Lua classes "RefCounter" and "GUIControl".
#include "Brackwen/Core/BindingOrder.h"
#include "Brackwen/Core/DeferredCallQueue.h"
#include "Brackwen/Core/ScriptDocs/ScriptDocs.h"
#include "Brackwen/Core/ScriptHost.h"
#include "Brackwen/Core/ScriptRefConverter.h"
#include "Brackwen/GUI/Control/GUIControl.h"

#include <luabind/luabind.hpp>

namespace Brackwen {

namespace {

using SetActionByName = void (CGUIControl::*)(const std::string&);
using SetActionWithValue = void (CGUIControl::*)(const std::string&, const luabind::object&);
using SetFloatAttribute = void (CGUIControl::*)(const std::string&, float);
using SetStringAttribute = void (CGUIControl::*)(const std::string&, const std::string&);

// "RefCounter" first: the binding library looks bases up when it registers a class. Scripts get
// controls from the derived classes' factories and hold them by plain reference.
bool BindGUIControl()
{
    // No constructor is registered, so Lua cannot create either class and gets controls only from
    // C++ code. The static_casts pick one member function from each overloaded name. Each cast is
    // registered under the same Lua name, so a script call to SetAction or SetAttribute goes to
    // whichever overload its argument types match: a number or a string for SetAttribute, and a
    // name with or without a value for SetAction.
    luabind::module(GetScriptHost()->GetState())[
        luabind::class_<CRefCounter>("RefCounter"),
        luabind::class_<CGUIControl, luabind::bases<ZemtaFramework::CEntity, CRefCounter>>("GUIControl")
            .def("SetRect", &CGUIControl::SetRect)
            .def("GetTag", &CGUIControl::GetTag)
            .def("SetTag", &CGUIControl::SetTag)
            .def("SetAction", static_cast<SetActionByName>(&CGUIControl::SetAction))
            .def("SetAction", static_cast<SetActionWithValue>(&CGUIControl::SetAction))
            .def("IsEnabled", &CGUIControl::IsEnabled)
            .def("SetEnabled", &CGUIControl::SetEnabled)
            .def("SetActionSound", &CGUIControl::SetActionSound)
            .def("SetAttribute", static_cast<SetFloatAttribute>(&CGUIControl::SetAttribute))
            .def("SetAttribute", static_cast<SetStringAttribute>(&CGUIControl::SetAttribute))
            .def("GetKeyEquivalent", &CGUIControl::GetKeyEquivalent)
            .def("SetKeyEquivalent", &CGUIControl::SetKeyEquivalent)
            .def("TestPoint", &CGUIControl::TestPoint)
    ];
    // The bound methods go into the host's Lua state that exists when this runs, so this function
    // has to run after that state has been created.
    return true;
}

// Evaluating this initializer during static initialization queues BindGUIControl under the
// EBindingOrder::GUIControl slot, instead of binding at once. The bool only gives the call a place
// at namespace scope.
static bool ScriptBindingRegistration = AddDeferredCall(EBindingOrder::GUIControl, &BindGUIControl);

} // namespace

} // namespace Brackwen

// The keys use the "Class:Method" form and must match the names bound in BindGUIControl for each
// entry to describe a real Lua member; they are all filed under the "Controls" group.
static bool Described = AddScriptDocs("Controls", {
    {"GUIControl", "What every control shares: a rectangle, a tag, an action and a key."},
    {"GUIControl:GetKeyEquivalent", "The key that works it, as a key code."},
    {"GUIControl:GetTag", "Its tag number."},
    {"GUIControl:IsEnabled", "Whether it takes input."},
    {"GUIControl:SetAction", "Names the global function its action calls, with an optional argument."},
    {"GUIControl:SetActionSound", "Names the sound its action plays."},
    {"GUIControl:SetAttribute", "Sets an attribute of the control by name."},
    {"GUIControl:SetEnabled", "Lets it take input (true) or not."},
    {"GUIControl:SetKeyEquivalent", "Sets the key that works it, as a key code: 27 Escape, 13 Enter, 65 to 90 the letters (docs/scenes.md lists the numbers)."},
    {"GUIControl:SetRect", "Sets its rectangle: left, top, width, height."},
    {"GUIControl:SetTag", "Sets its tag number."},
    {"GUIControl:TestPoint", "Whether the screen point hits it."},
    {"RefCounter", "Counts the holders of a shared object."},
});
