// The Lua class "CompositionSequence" and its factory "CreateCompositionSequence".
#include "Brackwen/Core/BindingOrder.h"
#include "Brackwen/Core/DeferredCallQueue.h"
#include "Brackwen/Core/ScriptDocs/ScriptDocs.h"
#include "Brackwen/Core/ScriptHost.h"
#include "Brackwen/Core/ScriptRefConverter.h"
#include "Brackwen/Engine/Composition/CompositionSequence.h"

#include <luabind/luabind.hpp>

namespace Brackwen {

namespace {

// luabind cannot see a C++ default argument, so each overload of PlayFrom gets its own wrapper
// with a fixed number of parameters, and Lua picks one by how many arguments the script passes.
void PlayFromWithPausePoint(CCompositionSequence& self, float time, float pausePoint)
{
    self.PlayFrom(time, pausePoint);
}

// One-argument form: the pause point takes its default of -1, so the sequence plays on from `time`
// with no pause point.
void PlayFrom(CCompositionSequence& self, float time)
{
    self.PlayFrom(time);
}

// The bool result is dropped, so in Lua a refused element (one that already has an owner) gives no
// return value; the refusal only shows in the game log.
void AddElement(CCompositionSequence& self, CCompositionElement* element)
{
    self.AddElement(element);
}

// Rewind is overloaded in C++, so `&CCompositionSequence::Rewind` alone would be ambiguous; each
// wrapper pins one overload. A number argument in Lua reaches this one.
void RewindToTime(CCompositionSequence& self, float time)
{
    self.Rewind(time);
}

// A boolean argument in Lua reaches this one: true goes to the end of the timeline, false to the
// start.
void RewindToEnd(CCompositionSequence& self, bool toEnd)
{
    self.Rewind(toEnd);
}

void SetEndAction(CCompositionSequence& self, const std::string& name)
{
    self.SetEndAction(name);
}

// The object is passed through unchanged; the sequence decides from it whether to call a global
// function or a method of that object.
void SetEndActionWithObject(CCompositionSequence& self, const std::string& name, const luabind::object& object)
{
    self.SetEndAction(name, object);
}

// Sequences are held by plain reference: the entity manager or an enclosing sequence owns them.
bool BindCompositionSequence()
{
    // Both bases are listed so scripts can call element and clipper methods on a sequence, and can
    // pass a sequence wherever an element is expected, as in `outer:AddElement(inner)`. Names
    // defined twice ("PlayFrom", "Rewind", "SetEndAction") become Lua overloads. The factory is
    // bound with no ownership policy, so Lua never deletes what it returns.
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
    // The result only fills the static flag below. This function returns true whether or not
    // anything was registered.
    return true;
}

// Runs during static initialisation and only queues the binding under its EBindingOrder key. The
// Lua state from GetScriptHost is read when the queue later calls BindCompositionSequence, not
// now.
static bool ScriptBindingRegistration = AddDeferredCall(EBindingOrder::CompositionSequence, &BindCompositionSequence);

} // namespace

} // namespace Brackwen

// Also runs during static initialisation. Each key is a bound name, written as "Class:Method" for
// methods, so the help text matches the names registered above.
static bool Described = AddScriptDocs("Compositions", {
    {"CreateCompositionSequence", "A new composition, owned by the entity manager."},
    {"CompositionSequence", "Elements that move together on one time line."},
    {"CompositionSequence:AddElement", "Adds the element."},
    {"CompositionSequence:GetCurrentTime", "The time reached, in seconds."},
    {"CompositionSequence:GetDuration", "Its length in seconds."},
    {"CompositionSequence:GetElementByName", "Its element of the name, or nil."},
    {"CompositionSequence:GetSpeed", "How fast its time runs (1 is real time)."},
    {"CompositionSequence:IsCyclic", "Whether it starts again at its end."},
    {"CompositionSequence:IsDestroysOnEnd", "Whether it is destroyed at its end."},
    {"CompositionSequence:Pause", "Stops its time where it is."},
    {"CompositionSequence:Play", "Plays it from the start."},
    {"CompositionSequence:PlayFrom", "Plays it from this time (and to that time) in seconds."},
    {"CompositionSequence:PlayWithDelay", "Plays it from the start after the delay in seconds."},
    {"CompositionSequence:RegisterParentInfo", "Makes the element named first move with the element named second."},
    {"CompositionSequence:RemoveElement", "Takes the element out."},
    {"CompositionSequence:Resume", "Lets its time run on."},
    {"CompositionSequence:Rewind", "Goes back to the start (true also plays) or to the time in seconds."},
    {"CompositionSequence:SetConsiderParentOpacity", "Whether its parent's opacity fades it too."},
    {"CompositionSequence:SetCyclic", "Makes it start again at its end."},
    {"CompositionSequence:SetDestroysOnEnd", "Makes it destroy itself at its end."},
    {"CompositionSequence:SetDuration", "Sets its length in seconds."},
    {"CompositionSequence:SetEndAction", "Names the global function called at its end, with an optional argument."},
    {"CompositionSequence:SetSpeed", "Sets how fast its time runs (1 is real time)."},
});
