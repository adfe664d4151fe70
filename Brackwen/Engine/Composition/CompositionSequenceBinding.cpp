// The Lua class "CompositionSequence" and its factory "CreateCompositionSequence".
#include "Brackwen/Core/BindingOrder.h"
#include "Brackwen/Core/DeferredCallQueue.h"
#include "Brackwen/Core/ScriptHost.h"
#include "Brackwen/Core/ScriptRefConverter.h"
#include "Brackwen/Engine/Composition/CompositionSequence.h"

#include <luabind/luabind.hpp>

namespace Brackwen {

namespace {

void PlayFromWithPausePoint(CCompositionSequence& self, float time, float pausePoint)
{
    self.PlayFrom(time, pausePoint);
}

void PlayFrom(CCompositionSequence& self, float time)
{
    self.PlayFrom(time);
}

void AddElement(CCompositionSequence& self, CCompositionElement* element)
{
    self.AddElement(element);
}

void RewindToTime(CCompositionSequence& self, float time)
{
    self.Rewind(time);
}

void RewindToEnd(CCompositionSequence& self, bool toEnd)
{
    self.Rewind(toEnd);
}

void SetEndAction(CCompositionSequence& self, const std::string& name)
{
    self.SetEndAction(name);
}

void SetEndActionWithObject(CCompositionSequence& self, const std::string& name, const luabind::object& object)
{
    self.SetEndAction(name, object);
}

// Sequences are held by plain reference: the entity manager or an enclosing sequence owns them.
bool BindCompositionSequence()
{
    luabind::module(GetScriptHost()->GetState())[
        luabind::class_<CCompositionSequence, luabind::bases<CCompositionElement, CRenderClipper>>(
            "CompositionSequence")
            .def("Play", &CCompositionSequence::Play)
            .def("PlayWithDelay", &CCompositionSequence::PlayWithDelay)
            .def("PlayFrom", &PlayFromWithPausePoint)
            .def("PlayFrom", &PlayFrom)
            .def("AddElement", &AddElement)
            .def("RemoveElement", &CCompositionSequence::RemoveElement)
            .def("RegisterParentInfo", &CCompositionSequence::RegisterParentInfo)
            .def("GetDuration", &CCompositionSequence::GetDuration)
            .def("SetDuration", &CCompositionSequence::SetDuration)
            .def("GetSpeed", &CCompositionSequence::GetSpeed)
            .def("SetSpeed", &CCompositionSequence::SetSpeed)
            .def("IsCyclic", &CCompositionSequence::IsCyclic)
            .def("SetCyclic", &CCompositionSequence::SetCyclic)
            .def("Rewind", &RewindToTime)
            .def("Rewind", &RewindToEnd)
            .def("IsDestroysOnEnd", &CCompositionSequence::IsDestroysOnEnd)
            .def("SetDestroysOnEnd", &CCompositionSequence::SetDestroysOnEnd)
            .def("Pause", &CCompositionSequence::Pause)
            .def("Resume", &CCompositionSequence::Resume)
            .def("SetConsiderParentOpacity", &CCompositionSequence::SetConsiderParentOpacity)
            .def("GetCurrentTime", &CCompositionSequence::GetCurrentTime)
            .def("SetEndAction", &SetEndAction)
            .def("SetEndAction", &SetEndActionWithObject)
            .def("GetElementByName", &CCompositionSequence::GetElementByName),
        luabind::def("CreateCompositionSequence", &CreateCompositionSequence)
    ];
    return true;
}

static bool ScriptBindingRegistration = AddDeferredCall(EBindingOrder::CompositionSequence, &BindCompositionSequence);

} // namespace

} // namespace Brackwen
