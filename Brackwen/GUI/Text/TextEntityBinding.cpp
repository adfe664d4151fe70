// The Lua class "CTextEntity" and the factories "CreateTextEntity" and "CreateTextEntityWOLocalization".
#include "Brackwen/Core/BindingOrder.h"
#include "Brackwen/Core/DeferredCallQueue.h"
#include "Brackwen/Core/ScriptDocs/ScriptDocs.h"
#include "Brackwen/Core/ScriptHost.h"
#include "Brackwen/Core/ScriptRefConverter.h"
#include "Brackwen/Core/StringHelpers.h"
#include "Brackwen/GUI/Text/TextEntity.h"

#include <luabind/luabind.hpp>

namespace Brackwen {

namespace {

void SetFontForScript(CTextEntity& self, const std::string& fileName)
{
    // Unlike the factories, which use SetFontByName, this goes through SetFont, so a script's
    // entity takes the font's colour into all three colours.
    self.SetFont(GetResourceManager()->GetFont(fileName, true));
}

void SetColorForScript(CTextEntity& self, const std::string& hex)
{
    // The script passes "AARRGGBB" without a prefix; for example, "80112233" becomes 0x80112233.
    self.SetColorValue(ParseHexUInt(hex));
}

void SetHighlightColorForScript(CTextEntity& self, const std::string& hex)
{
    self.SetHighlightColorValue(ParseHexUInt(hex));
}

void EnableClippingForScript(CTextEntity& self, float x, float y, float width, float height)
{
    // A refused call leaves any earlier clipping in place; the test still reads x2 = 31 after the
    // NaN call.
    if (CheckScriptClipNumbers({x, y, width, height}, "CTextEntity:EnableClipping"))
        self.EnableClipping(x, y, width, height);
}

// GetWidth is overloaded, so a bare &CTextEntity::GetWidth is ambiguous. These typed pointers pick
// each overload, and both are bound under the one Lua name "GetWidth", distinguished by their
// arguments.
float (CTextEntity::*const GetBoxOrTextWidth)() const = &CTextEntity::GetWidth;
float (CTextEntity::*const GetStringWidth)(const std::string&) const = &CTextEntity::GetWidth;

// What the constructor makes belongs to its Lua value; what the factories return belongs to the
// entity manager. "SetScale" and "GetScale" are the text scale, not the entity's.
bool BindTextEntity()
{
    // Listing both bases makes their bound methods callable on this class; the test calls SetRect
    // this way.
    luabind::module(GetScriptHost()->GetState())[
        luabind::class_<CTextEntity, luabind::bases<CGUIControl, CRenderClipper>, CScriptRef<CTextEntity>>("CTextEntity")
            .def(luabind::constructor<const std::string&>())
            .def("SetFont", &SetFontForScript)
            .def("SetText", &CTextEntity::SetText)
            .def("GetText", &CTextEntity::GetText)
            .def("EnableClipping", &EnableClippingForScript)
            .def("SetTextAlignment", &CTextEntity::SetTextAlignment)
            .def("GetHeight", &CTextEntity::GetHeight)
            .def("GetTextHeight", &CTextEntity::GetTextHeight)
            .def("GetWidth", GetBoxOrTextWidth)
            .def("GetWidth", GetStringWidth)
            .def("SetTracking", &CTextEntity::SetTracking)
            .def("GetTracking", &CTextEntity::GetTracking)
            .def("SetBorderSize", &CTextEntity::SetBorderSize)
            .def("SetColor", &SetColorForScript)
            .def("SetScale", &CTextEntity::SetScale)
            .def("GetScale", &CTextEntity::GetScale)
            .def("SetVisible", &ZemtaFramework::CEntity::SetVisible)
            .def("SetSpacing", &CTextEntity::SetSpacing)
            .def("GetSpacing", &CTextEntity::GetSpacing)
            .def("ExplodeText", &CTextEntity::ExplodeText)
            .def("SetAutoScale", &CTextEntity::SetAutoScale)
            .def("SetHighlightColor", &SetHighlightColorForScript),
        luabind::def("CreateTextEntity", &CreateTextEntity),
        luabind::def("CreateTextEntityWOLocalization", &CreateTextEntityWOLocalization)
    ];
    // The result becomes the value of ScriptBindingRegistration.
    return true;
}

// The static initialiser only queues BindTextEntity through AddDeferredCall with its EBindingOrder
// slot. The flag gives the call something to initialise.
static bool ScriptBindingRegistration = AddDeferredCall(EBindingOrder::TextEntity, &BindTextEntity);

} // namespace

} // namespace Brackwen

// The keys are the Lua names, "Class:Method" for methods, each paired with the help text shown for
// it.
static bool Described = AddScriptDocs("Text", {
    {"CreateTextEntity", "A text of the font (first) showing the string table's text of the key (second)."},
    {"CreateTextEntityWOLocalization", "A text of the font (first) showing the second as it is."},
    {"CTextEntity", "A text drawn with a bitmap font."},
    {"CTextEntity:CTextEntity", "A new text of the font."},
    {"CTextEntity:EnableClipping", "Clips it to the rectangle left, top, right, bottom."},
    {"CTextEntity:ExplodeText", "The text split into lines that fit the width, in the font at the scale."},
    {"CTextEntity:GetHeight", "Its height in pixels."},
    {"CTextEntity:GetScale", "Its scale."},
    {"CTextEntity:GetSpacing", "The extra space between its lines."},
    {"CTextEntity:GetText", "Its text."},
    {"CTextEntity:GetTextHeight", "The height of its text in pixels."},
    {"CTextEntity:GetTracking", "The extra space between its letters."},
    {"CTextEntity:GetWidth", "Its width, or the width of the string in its font, in pixels."},
    {"CTextEntity:SetAutoScale", "Shrinks it to fit its border."},
    {"CTextEntity:SetBorderSize", "Sets the width and height it must fit."},
    {"CTextEntity:SetColor", "Sets its colour, \"AARRGGBB\"."},
    {"CTextEntity:SetFont", "Sets its font."},
    {"CTextEntity:SetHighlightColor", "Sets the colour of highlighted words."},
    {"CTextEntity:SetScale", "Sets its scale."},
    {"CTextEntity:SetSpacing", "Sets the extra space between its lines."},
    {"CTextEntity:SetText", "Shows this text as it is."},
    {"CTextEntity:SetTextAlignment", "Aligns it on its place: 0 left, 1 right, 2 centred (the start), plus 4 above it, 8 centred upright (2 + 8 centres both ways)."},
    {"CTextEntity:SetTracking", "Sets the extra space between its letters."},
    {"CTextEntity:SetVisible", "Shows or hides it."},
});
