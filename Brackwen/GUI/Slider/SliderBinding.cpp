// The Lua class "Slider" and the factory "CreateSlider".
#include "Brackwen/Core/BindingOrder.h"
#include "Brackwen/Core/DeferredCallQueue.h"
#include "Brackwen/Core/ScriptDocs/ScriptDocs.h"
#include "Brackwen/Core/ScriptHost.h"
#include "Brackwen/Core/ScriptRefConverter.h"
#include "Brackwen/GUI/Slider/Slider.h"

#include <luabind/luabind.hpp>

namespace Brackwen {

namespace {

// The factory's slider belongs to the entity manager, and the numbers animation to the slider;
// Lua only borrows both.
bool BindSlider()
{
    // The bound base CGUIControl gives Lua the control methods such as SetRect and SetAction. The
    // drag value, shown value, knob position and picture getters other than the numbers animation
    // stay reachable from C++ only.
    luabind::module(GetScriptHost()->GetState())[
        luabind::class_<CSlider, CGUIControl>("Slider")
            .def("GetValue", &CSlider::GetValue)
            .def("SetValue", &CSlider::SetValue)
            .def("GetKnobSize", &CSlider::GetKnobSize)
            .def("SetKnobSize", &CSlider::SetKnobSize)
            .def("IsContinuous", &CSlider::IsContinuous)
            .def("SetContinuous", &CSlider::SetContinuous)
            .def("IsDragging", &CSlider::IsDragging)
            .def("SetBackgroundTexture", &CSlider::SetBackgroundTexture)
            .def("SetFillTexture", &CSlider::SetFillTexture)
            .def("SetKnobTexture", &CSlider::SetKnobTexture)
            .def("SetNumbersTexture", &CSlider::SetNumbersTexture)
            .def("GetNumbersAnimation", &CSlider::GetNumbersAnimation),
        luabind::def("CreateSlider", &CreateSlider)
    ];
    // The result only initialises the registration flag below.
    return true;
}

// Runs at static initialisation and only queues BindSlider. The script state is bound later, in
// the order that EBindingOrder::Slider gives among the other deferred bindings.
static bool ScriptBindingRegistration = AddDeferredCall(EBindingOrder::Slider, &BindSlider);

} // namespace

} // namespace Brackwen

// The descriptions are registered at static initialisation under "Controls". Their keys name the
// Lua class, its bound methods and the factory.
static bool Described = AddScriptDocs("Controls", {
    {"CreateSlider", "A new slider."},
    {"Slider", "A bar with a knob that sets a value from 0 to 1."},
    {"Slider:GetKnobSize", "The knob's width in pixels."},
    {"Slider:GetNumbersAnimation", "The animation of the digits it shows."},
    {"Slider:GetValue", "Its value, 0 to 1."},
    {"Slider:IsContinuous", "Whether its value changes while the knob is dragged."},
    {"Slider:IsDragging", "Whether the knob is being dragged."},
    {"Slider:SetBackgroundTexture", "Sets the bar's picture."},
    {"Slider:SetContinuous", "Makes its value change while the knob is dragged."},
    {"Slider:SetFillTexture", "Sets the picture of the filled part."},
    {"Slider:SetKnobSize", "Sets the knob's width in pixels."},
    {"Slider:SetKnobTexture", "Sets the knob's picture."},
    {"Slider:SetNumbersTexture", "Shows its value with digits from the picture, of this width and height."},
    {"Slider:SetValue", "Sets its value, 0 to 1."},
});
