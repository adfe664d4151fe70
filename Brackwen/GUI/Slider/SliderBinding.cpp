// The Lua class "Slider" and the factory "CreateSlider".
#include "Brackwen/Core/BindingOrder.h"
#include "Brackwen/Core/DeferredCallQueue.h"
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
    return true;
}

static bool ScriptBindingRegistration = AddDeferredCall(EBindingOrder::Slider, &BindSlider);

} // namespace

} // namespace Brackwen
