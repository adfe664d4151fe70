// The Lua class "CompositionElement" and its factory "CreateCompositionElement".
#include "Brackwen/Core/BindingOrder.h"
#include "Brackwen/Core/DeferredCallQueue.h"
#include "Brackwen/Core/ScriptArgs.h"
#include "Brackwen/Core/ScriptDocs/ScriptDocs.h"
#include "Brackwen/Core/ScriptHost.h"
#include "Brackwen/Core/ScriptRefConverter.h"
#include "Brackwen/Engine/Composition/CompositionElement.h"

#include <luabind/luabind.hpp>

#include <cstdint>
#include <limits>

namespace Brackwen {

namespace {

// Lua's numbers reach the colour as doubles; above 0x7FFFFFFF they do not fit a signed int, and
// negative ones are the colour's bits as a signed int. Any other is refused before the cast.
void SetBlendColor(CCompositionElement& self, double color)
{
    if (auto bits = CheckScriptInteger(color, std::numeric_limits<std::int32_t>::min(),
                                       std::numeric_limits<std::uint32_t>::max(), "CompositionElement:SetBlendColor"))
        self.SetBlendColor(static_cast<std::uint32_t>(*bits));
}

// Through the virtual operation, so that a sequence's own version runs.
void SetVisible(CCompositionElement& self, bool shown)
{
    self.SetVisible(shown);
}

// Elements are held by plain reference: a sequence owns them once they are added.
bool BindCompositionElement()
{
    luabind::module(GetScriptHost()->GetState())[
        luabind::class_<CCompositionElement, ZemtaFramework::CEntity>("CompositionElement")
            .def("GetTexture", &CCompositionElement::GetAnimation)
            .def("GetEffector", &CCompositionElement::GetEffector)
            .def("GetParentElement", &CCompositionElement::GetParentElement)
            .def("SetParentElement", &CCompositionElement::SetParentElement)
            .def("SetHotSpot", &CCompositionElement::SetHotSpot)
            .def("GetHotX", &CCompositionElement::GetHotX)
            .def("GetHotY", &CCompositionElement::GetHotY)
            .def("SetVisible", &SetVisible)
            .def("SetBlendColor", &SetBlendColor)
            .def("SetFrameSynchronizationActive", &CCompositionElement::SetFrameSynchronizationActive),
        luabind::def("CreateCompositionElement", &CreateCompositionElement)
    ];
    return true;
}

static bool ScriptBindingRegistration = AddDeferredCall(EBindingOrder::CompositionElement, &BindCompositionElement);

} // namespace

} // namespace Brackwen

static bool Described = AddScriptDocs("Compositions", {
    {"CreateCompositionElement", "A new element of a composition, named by the string."},
    {"CompositionElement", "One moving part of a composition: an animation with its own effector."},
    {"CompositionElement:GetEffector", "The effector that moves it."},
    {"CompositionElement:GetHotX", "The x of its hot spot."},
    {"CompositionElement:GetHotY", "The y of its hot spot."},
    {"CompositionElement:GetParentElement", "The element it moves with, or nil."},
    {"CompositionElement:GetTexture", "The animation it draws."},
    {"CompositionElement:SetBlendColor", "Tints it with a colour given as a number."},
    {"CompositionElement:SetFrameSynchronizationActive", "Whether its frames follow the composition's time."},
    {"CompositionElement:SetHotSpot", "Sets its hot spot, in pixels."},
    {"CompositionElement:SetParentElement", "Makes it move with the element; false when that would make a cycle."},
    {"CompositionElement:SetVisible", "Shows or hides it."},
});
