// The Lua class "Text" and the factory "CreateTextField".
#include "Brackwen/Core/BindingOrder.h"
#include "Brackwen/Core/DeferredCallQueue.h"
#include "Brackwen/Core/ScriptArgs.h"
#include "Brackwen/Core/ScriptDocs/ScriptDocs.h"
#include "Brackwen/Core/ScriptHost.h"
#include "Brackwen/Core/ScriptRefConverter.h"
#include "Brackwen/GUI/TextField/TextField.h"

#include <luabind/luabind.hpp>

#include <cstdint>
#include <limits>

namespace Brackwen {

namespace {

// -1 is no limit; a count no int holds would become another limit on its way to one.
void SetMaxLengthForScript(CTextField& self, double maxLength)
{
    // CheckScriptInteger yields a value only for numbers from -1 to the int32 maximum, so the cast
    // below cannot narrow. Anything else, such as 2^32, -2 or 0/0 in the tests, leaves the current
    // limit in place, and the tests expect one warning for each.
    if (auto length = CheckScriptInteger(maxLength, -1, std::numeric_limits<std::int32_t>::max(), "Text:SetMaxLength"))
        self.SetMaxLength(static_cast<std::int32_t>(*length));
}

// Turns the refusal into the strings the script docs promise, so Lua compares plain strings rather
// than enum values.
const char* RefusalForScript(const CTextField& self)
{
    switch (self.GetRefusal())
    {
    case CTextField::ERefusal::NotInClasses:
        return "class";
    case CTextField::ERefusal::NotInFont:
        return "font";
    case CTextField::ERefusal::None:
        break;
    }
    // Reached through None's break, giving the empty string that tells a script nothing was
    // dropped this frame.
    return "";
}

// No constructor: scripts get text fields from CreateTextField, and the entity manager owns them.
bool BindTextField()
{
    // Text is bound with CGUIControl as its base, so scripts reach base methods such as SetRect
    // and SetAttribute on it. SetMaxLength and GetRefusal go through the free functions above,
    // which take the field as their first argument so that they bind as methods. Every other name
    // maps straight onto the member.
    luabind::module(GetScriptHost()->GetState())[
        luabind::class_<CTextField, CGUIControl>("Text")
            .def("GetText", &CTextField::GetText)
            .def("SetText", &CTextField::SetText)
            .def("IsEditable", &CTextField::IsEditable)
            .def("SetEditable", &CTextField::SetEditable)
            .def("GetMaxLength", &CTextField::GetMaxLength)
            .def("SetMaxLength", &SetMaxLengthForScript)
            .def("SetTracking", &CTextField::SetTracking)
            .def("GetRefusal", &RefusalForScript)
            .def("GetRefusedCharacter", &CTextField::GetRefusedCharacter)
            .def("GetAcceptsSeparatorCharacters", &CTextField::GetAcceptsSeparatorCharacters)
            .def("SetAcceptsSeparatorCharacters", &CTextField::SetAcceptsSeparatorCharacters)
            .def("GetAcceptsEuropeanCharacters", &CTextField::GetAcceptsEuropeanCharacters)
            .def("SetAcceptsEuropeanCharacters", &CTextField::SetAcceptsEuropeanCharacters)
            .def("GetAcceptsCyrillicCharacters", &CTextField::GetAcceptsCyrillicCharacters)
            .def("SetAcceptsCyrillicCharacters", &CTextField::SetAcceptsCyrillicCharacters)
            .def("GetAcceptsInternationalCharacters", &CTextField::GetAcceptsInternationalCharacters)
            .def("SetAcceptsInternationalCharacters", &CTextField::SetAcceptsInternationalCharacters),
        luabind::def("CreateTextField", &CreateTextField)
    ];
    return true;
}

// At static initialization this only queues the binding. The binding runs when the deferred-call
// queue does, placed among the other bindings by EBindingOrder::TextField.
static bool ScriptBindingRegistration = AddDeferredCall(EBindingOrder::TextField, &BindTextField);

} // namespace

} // namespace Brackwen

// Script documentation under Controls, keyed by a global name or by Class:Method. An entry
// describes only the bound name it matches, so a renamed binding needs its entry renamed too.
static bool Described = AddScriptDocs("Controls", {
    {"CreateTextField", "A new text field."},
    {"Text", "A field the player types a line into."},
    {"Text:GetAcceptsCyrillicCharacters", "Whether it takes Cyrillic letters."},
    {"Text:GetAcceptsEuropeanCharacters", "Whether it takes accented Latin letters."},
    {"Text:GetAcceptsInternationalCharacters", "Whether it takes printable letters of every script."},
    {"Text:SetAcceptsInternationalCharacters", "Lets it take printable letters of every script."},
    {"Text:GetAcceptsSeparatorCharacters", "Whether it takes spaces and punctuation."},
    {"Text:GetMaxLength", "The most characters it takes."},
    {"Text:GetRefusal", "Why it dropped the visible character typed this frame: \"class\" (no character of a kind it takes), \"font\" (its font cannot draw it), or \"\" (none dropped)."},
    {"Text:GetRefusedCharacter", "The character it dropped this frame, as GetRefusal tells; \"\" when none."},
    {"Text:GetText", "Its text, in UTF-8."},
    {"Text:IsEditable", "Whether the player can type into it."},
    {"Text:SetAcceptsCyrillicCharacters", "Lets it take Cyrillic letters."},
    {"Text:SetAcceptsEuropeanCharacters", "Lets it take accented Latin letters."},
    {"Text:SetAcceptsSeparatorCharacters", "Lets it take spaces and punctuation."},
    {"Text:SetEditable", "Lets the player type into it."},
    {"Text:SetMaxLength", "Sets the most characters (not bytes) it takes; -1 for no limit."},
    {"Text:SetText", "Sets its text."},
    {"Text:SetTracking", "Sets the extra space between its letters."},
});
