// CAnimationEffectorEx: delay and life time over the key-frame effector, and the Lua classes
// "ZemtaAnimationEffector" and "AnimationEffector".
#include "Brackwen/Engine/Effector/AnimationEffectorEx.h"

#include "Brackwen/Core/BindingOrder.h"
#include "Brackwen/Core/DeferredCallQueue.h"
#include "Brackwen/Core/ScriptDocs/ScriptDocs.h"
#include "Brackwen/Core/ScriptHost.h"
#include "Brackwen/Core/ScriptRefConverter.h"

#include <luabind/luabind.hpp>

namespace Brackwen {

// Starts false, so every check uses the plain visible-flag rule unless a caller sets it around its
// own step and clears it afterwards, as the composition test does. Being one global, it applies to
// whichever effector runs a check while it is set.
bool CompositionUpdateFlag = false;

void CAnimationEffectorEx::Update(float dt)
{
    // Example: a delay of 0.5 with steps of 0.2 leaves 0.3, then 0.1, and returns both times. The
    // third step takes it to -0.1, clears the flag and passes the full 0.2 to the base, so the
    // clock reads 0.2 rather than 0.1. A delay of zero ends in the first step.
    if (delayActive) {
        delay -= dt;
        if (delay > 0.0f)
            return;
        delayActive = false;
    }
    // The base step runs only once the delay is over, and the life-time check follows it so
    // visibility matches the new time.
    CAnimationEffector::Update(dt);
    CheckLifeTime();
}

void CAnimationEffectorEx::PlayAt(float delaySeconds)
{
    // The delay is stored and armed even without a target, so a later Go and Update still count it
    // down first.
    delay = delaySeconds;
    delayActive = true;
    // Without a target nothing is rewound and Go is not called, so a paused effector stays paused.
    if (!GetParent())
        return;
    PrepareKeys();
    // The reverse bit decides which end is shown during the delay: reverse rewinds to the finish,
    // otherwise to the start. The base jumps are called directly, so no life-time check happens
    // here, and visibility waits for the first step after the delay.
    if (GetMode() & ModeReverse)
        CAnimationEffector::SetToFinish();
    else
        CAnimationEffector::SetToStart();
    // Go lets the base run, yet Update keeps holding it back while the delay is active.
    Go();
}

void CAnimationEffectorEx::SetLifeTime(float start, float end)
{
    lifeTimeSet = true;
    lifeStart = start;
    lifeEnd = end;
    // The animation time only grows: with keys ending at 1, SetLifeTime(1, 2) makes it 2, and a
    // later SetLifeTime(0.5, 1.5) leaves it at 2.
    if (end > GetAnimationTime())
        SetAnimationTime(end);
}

void CAnimationEffectorEx::SetToStart()
{
    CAnimationEffector::SetToStart();
    // Checking right after the jump makes the target's visibility match the start time at once,
    // without waiting for a step.
    CheckLifeTime();
}

void CAnimationEffectorEx::SetToFinish()
{
    CAnimationEffector::SetToFinish();
    // With a window of 0 to 0.5 and keys ending at 1, this jump hides the target immediately.
    CheckLifeTime();
}

void CAnimationEffectorEx::CheckLifeTime()
{
    CEntity* target = GetParent();
    // Before any SetLifeTime, or without a target, visibility is left alone.
    if (!lifeTimeSet || !target)
        return;
    const float now = GetCurrentTime();
    // Both ends count: for the window 1 to 2, times 1, 1.5 and 2 are inside and 0.99 and 2.01
    // outside. A window whose start lies after its end has no inside time.
    const bool inside = lifeStart <= now && now <= lifeEnd;
    if (CompositionUpdateFlag) {
        // Set for nothing but a composition element's own effector; another target falls
        // back to the plain rule rather than being taken for one.
        if (auto* element = dynamic_cast<ICompositionVisibility*>(target)) {
            element->SetVisible(inside);
            return;
        }
    }
    // Writing only on a change still undoes a script's SetVisible(true) outside the window at the
    // next check. Only the visible flag is written, so a target hidden through Hide stays hidden
    // inside the window.
    if (inside != target->IsVisible())
        target->SetVisible(inside);
}

namespace {

using ZemtaFramework::CAnimationEffector;
using ZemtaFramework::CEntity;

// The entity operations reach the effector through these: its Lua classes have no entity
// base, so the binding library could not pass it to a member of CEntity. Stop and Go are
// virtual, so an override still runs.
void AttachTo(CAnimationEffectorEx& self, CEntity* target)
{
    self.AttachTo(target);
}

void Stop(CAnimationEffectorEx& self)
{
    self.Stop();
}

void Go(CAnimationEffectorEx& self)
{
    self.Go();
}

bool IsPaused(const CAnimationEffectorEx& self)
{
    return self.IsPaused();
}

void Destroy(CAnimationEffectorEx& self)
{
    self.Destroy();
}

// An effector a script constructs belongs to its Lua value and is never handed to the
// entity manager, so the manager never updates it.
bool BindAnimationEffector()
{
    // ZemtaAnimationEffector is listed before AnimationEffector, which names it as its Lua base.
    // The entity-operation wrappers above stand in for CEntity members here.
    luabind::module(GetScriptHost()->GetState())[
        luabind::class_<CAnimationEffector>("ZemtaAnimationEffector")
            .def("SetAnimationTime", &CAnimationEffector::SetAnimationTime),
        luabind::class_<CAnimationEffectorEx, CAnimationEffector, CScriptRef<CAnimationEffectorEx>>("AnimationEffector")
            .def(luabind::constructor<>())
            .def("AttachTo", &AttachTo)
            .def("SetMode", &CAnimationEffector::SetMode)
            .def("SetKey", &CAnimationEffector::SetKey)
            .def("Play", &CAnimationEffector::Play)
            .def("Resume", &CAnimationEffector::Resume)
            .def("Stop", &Stop)
            .def("Go", &Go)
            .def("IsPaused", &IsPaused)
            .def("Destroy", &Destroy)
            .def("SetLifeTime", &CAnimationEffectorEx::SetLifeTime)
            .def("GetAnimationTime", &CAnimationEffector::GetAnimationTime)
            .def("SetAnimationTime", &CAnimationEffector::SetAnimationTime)
            .def("PlayAt", &CAnimationEffectorEx::PlayAt)
            .def("SetToStart", &CAnimationEffectorEx::SetToStart)
            .def("SetToFinish", &CAnimationEffectorEx::SetToFinish)
            .def("EraseAllKeys", &CAnimationEffector::EraseAllKeys)
            .def("SetCurrentTime", &CAnimationEffector::SetCurrentTime)
            .def("IsSmoothMode", &CAnimationEffector::IsSmoothMode)
            .def("SetSmoothMode", &CAnimationEffector::SetSmoothMode)
            .def("IsDestroysOnEnd", &CAnimationEffector::IsDestroysOnEnd)
            .def("SetDestroysOnEnd", &CAnimationEffector::SetDestroysOnEnd)
            .def("SetKeysMode", &CAnimationEffector::SetKeysMode)
    ];
    return true;
}

// The static's initializer only queues the binding, which runs later in EBindingOrder order. The
// AutoRegAnimationEffector binding names this class as its base, so its order key has to come
// after this one.
static bool ScriptBindingRegistration = AddDeferredCall(EBindingOrder::AnimationEffector, &BindAnimationEffector);

} // namespace

} // namespace Brackwen

// Entries are keyed "Class:Method" under the Effectors group. The texts describe the Lua-facing
// behaviour and are not read by the code here.
static bool Described = AddScriptDocs("Effectors", {
    {"AnimationEffector", "Moves, turns, scales, fades and tints an entity along keys in time."},
    {"AnimationEffector:AnimationEffector", "A new effector, owned by the script until it is attached."},
    {"AnimationEffector:AttachTo", "Attaches it to the entity, which it then moves."},
    {"AnimationEffector:Destroy", "Destroys it at the next sweep."},
    {"AnimationEffector:EraseAllKeys", "Removes every key."},
    {"AnimationEffector:GetAnimationTime", "The length of its keys in seconds."},
    {"AnimationEffector:Go", "Lets it run."},
    {"AnimationEffector:IsDestroysOnEnd", "Whether it is destroyed at its end."},
    {"AnimationEffector:IsPaused", "Whether it is paused."},
    {"AnimationEffector:IsSmoothMode", "Whether the track (1 x, 2 y, 3 angle, 4 opacity, 5 both scales, 6 x scale, 7 y scale) runs on a line between its keys; false when it jumps at each key."},
    {"AnimationEffector:Play", "Plays its keys from the start."},
    {"AnimationEffector:PlayAt", "Plays its keys from this time in seconds."},
    {"AnimationEffector:Resume", "Plays on from where it paused."},
    {"AnimationEffector:SetAnimationTime", "Sets the length of its keys in seconds."},
    {"AnimationEffector:SetCurrentTime", "Jumps to this time in seconds."},
    {"AnimationEffector:SetDestroysOnEnd", "Makes it destroy itself at its end."},
    {"AnimationEffector:SetKey", "Sets a key: the track (1 x, 2 y in pixels, 3 angle in radians, 4 opacity, 5 both scales, 6 x scale, 7 y scale), the time in seconds and the value. Another track number changes nothing."},
    {"AnimationEffector:SetKeysMode", "1 makes the x and y tracks the entity's place on screen; 0 (the start) its place relative to its parent."},
    {"AnimationEffector:SetLifeTime", "Sets the time it starts and how long it lives, in seconds."},
    {"AnimationEffector:SetMode", "Sets how it plays: 2 forwards once (the start), plus 1 backwards, 4 over and over, 8 back and forth."},
    {"AnimationEffector:SetSmoothMode", "Makes the track run on a line between its keys (true) or jump at each key (false)."},
    {"AnimationEffector:SetToFinish", "Puts its entity where the last keys say."},
    {"AnimationEffector:SetToStart", "Puts its entity where the first keys say."},
    {"AnimationEffector:Stop", "Stops it."},
    {"ZemtaAnimationEffector", "The base of the animation effectors."},
    {"ZemtaAnimationEffector:SetAnimationTime", "Sets the length of its keys in seconds."},
});
