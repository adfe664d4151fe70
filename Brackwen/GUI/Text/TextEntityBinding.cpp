// The Lua class "CTextEntity" and the factories "CreateTextEntity" and "CreateTextEntityWOLocalization".
#include "Brackwen/Core/BindingOrder.h"
#include "Brackwen/Core/DeferredCallQueue.h"
#include "Brackwen/Core/ScriptHost.h"
#include "Brackwen/Core/ScriptRefConverter.h"
#include "Brackwen/Core/StringHelpers.h"
#include "Brackwen/GUI/Text/TextEntity.h"

#include <luabind/luabind.hpp>

namespace Brackwen {

namespace {

void SetFontForScript(CTextEntity& self, const std::string& fileName)
{
    self.SetFont(GetResourceManager()->GetFont(fileName, true));
}

void SetColorForScript(CTextEntity& self, const std::string& hex)
{
    self.SetColorValue(ParseHexUInt(hex));
}

void SetHighlightColorForScript(CTextEntity& self, const std::string& hex)
{
    self.SetHighlightColorValue(ParseHexUInt(hex));
}

float (CTextEntity::*const GetBoxOrTextWidth)() const = &CTextEntity::GetWidth;
float (CTextEntity::*const GetStringWidth)(const std::string&) const = &CTextEntity::GetWidth;

// What the constructor makes belongs to its Lua value; what the factories return belongs to the
// entity manager. "SetScale" and "GetScale" are the text scale, not the entity's.
bool BindTextEntity()
{
    luabind::module(GetScriptHost()->GetState())[
        luabind::class_<CTextEntity, luabind::bases<CGUIControl, CRenderClipper>, CScriptRef<CTextEntity>>("CTextEntity")
            .def(luabind::constructor<const std::string&>())
            .def("SetFont", &SetFontForScript)
            .def("SetText", &CTextEntity::SetText)
            .def("GetText", &CTextEntity::GetText)
            .def("EnableClipping", &CTextEntity::EnableClipping)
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
    return true;
}

static bool ScriptBindingRegistration = AddDeferredCall(EBindingOrder::TextEntity, &BindTextEntity);

} // namespace

} // namespace Brackwen
