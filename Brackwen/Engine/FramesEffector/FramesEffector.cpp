// CFramesEffector: starting, and walking the keys frame by frame at each segment's pace.
#include "Brackwen/Engine/FramesEffector/FramesEffector.h"

#include "Brackwen/Core/GameLog.h"
#include "Brackwen/Engine/GameObject/GameObjectBase.h"
#include "ZemtaFramework/EntityManager/EntityManager.h"

#include <cmath>
#include <cstdlib>
#include <string>

namespace Brackwen {

namespace {

// These bits are combined in `mode`. Only the combinations EndAction lists get anything but Stop
// at an end.
constexpr int kReverse = 1;
constexpr int kLoop = 4;
constexpr int kPingPong = 8;

enum class EEndAction { Stop, Restart, TurnBack };

// `forwardEnd` is true when the walk reached the last key going forwards, and false when it
// reached the first key going backwards. Any unlisted value, such as 0, 1 or 2, stops.
EEndAction EndAction(int mode, bool forwardEnd)
{
    switch (mode) {
    case kLoop:
        return forwardEnd ? EEndAction::Restart : EEndAction::Stop;
    case kLoop | kReverse:
        return forwardEnd ? EEndAction::Stop : EEndAction::Restart;
    case kPingPong:
        return forwardEnd ? EEndAction::TurnBack : EEndAction::Stop;
    case kPingPong | kReverse:
        return forwardEnd ? EEndAction::Stop : EEndAction::TurnBack;
    // With both loop and ping-pong set, the walk turns back at either end and never stops on its
    // own.
    case kPingPong | kLoop:
    case kPingPong | kLoop | kReverse:
        return EEndAction::TurnBack;
    default:
        return EEndAction::Stop;
    }
}

} // namespace

// `currentKey` points at the end of the still empty map until Play sets it. Update returns before
// reading it while not playing.
CFramesEffector::CFramesEffector() : currentKey(keys.end()) {}

CFramesEffector::~CFramesEffector() = default;

orbAnimation* CFramesEffector::Target() const
{
    // Null when there is no parent or the parent is not a CGameObjectBase.
    auto* object = dynamic_cast<CGameObjectBase*>(GetParent());
    return object ? object->GetAnimation() : nullptr;
}

void CFramesEffector::ShowStartFrame()
{
    // The reverse bit starts at the last frame, GetFrames() - 1. Otherwise it starts at frame 0.
    if (orbAnimation* target = Target())
        target->SetFrame((mode & kReverse) ? target->GetFrames() - 1 : 0);
}

void CFramesEffector::AttachToGameObject(CGameObjectBase* object)
{
    if (!object) {
        GetGameLog()->Warning("A frames effector cannot be attached to no game object.");
        return;
    }
    AttachTo(object);
    if (orbAnimation* target = Target()) {
        // Stopping the animation's own playback leaves the effector as the only thing changing its
        // frame.
        target->Stop();
        ShowStartFrame();
    }
}

void CFramesEffector::SetMode(int newMode)
{
    mode = newMode;
    // SetMode also resets the direction and shows the mode's start frame at once.
    direction = (mode & kReverse) ? -1 : 1;
    ShowStartFrame();
}

void CFramesEffector::SetKey(float time, int frame)
{
    // NaN has no place among the keys in time order; it would break the map's ordering.
    if (!std::isfinite(time)) {
        GetGameLog()->Warning("FramesEffector:SetKey: the time " + std::to_string(time) + " is not finite; no key set.");
        return;
    }
    keys[time] = frame;
}

void CFramesEffector::SetSegment(TKeys::const_iterator from, TKeys::const_iterator to)
{
    // Example: from (0, 0) to (1, 8) gives a delay of 1 / 8 = 0.125 s and a step of +1. Equal
    // frames give a step of 0, which holds the frame for the whole segment time.
    const int frames = to->second - from->second;
    const float time = to->first - from->first;
    if (frames != 0) {
        frameDelay = std::fabs(time / static_cast<float>(frames));
        frameStep = frames / std::abs(frames);
    } else {
        frameDelay = std::fabs(time);
        frameStep = 0;
    }
}

bool CFramesEffector::Play()
{
    if (playing)
        return true;
    orbAnimation* target = Target();
    // Only the parent is required here; without a game-object target, `d` below is 0.
    if (keys.empty() || !GetParent())
        return false;
    if (mode & kReverse) {
        direction = -1;
        currentKey = std::prev(keys.end());
    } else {
        direction = 1;
        currentKey = keys.begin();
    }
    ShowStartFrame();
    // `d` is the frame distance from the shown start frame to the starting key. Example: start
    // frame 0, key (0, 7) gives a delay of 0 / 7 = 0 and a step of +1.
    const int d = target ? currentKey->second - target->GetFrame() : 0;
    if (d != 0) {
        frameDelay = std::fabs(currentKey->first / static_cast<float>(d));
        frameStep = d / std::abs(d);
    } else {
        frameStep = 0;
        // At d = 0 the start frame is held: in reverse for the last segment's time (keys (0, 0),
        // (1, 4) hold frame 4 for 1 s), otherwise for the key's own time.
        if ((mode & kReverse) && keys.size() >= 2)
            frameDelay = currentKey->first - std::prev(currentKey)->first;
        else
            frameDelay = currentKey->first;
    }
    // -1 marks that the clock has not started. The next Update sets it to 0 and ignores that
    // update's dt.
    accumulatedTime = -1.0f;
    playing = true;
    Go();
    return true;
}

bool CFramesEffector::ActAtEnd(bool forwardEnd)
{
    switch (EndAction(mode, forwardEnd)) {
    case EEndAction::Stop:
        Stop();
        return false;
    case EEndAction::Restart:
        // The restart waits for the next Update, which replays from the start key and drops that
        // update's time.
        restartRequested = true;
        return false;
    case EEndAction::TurnBack:
        // Returning true lets the walk go on toward the neighbouring key in the new direction.
        direction = -direction;
        return true;
    }
    return false;
}

void CFramesEffector::Update(float dt)
{
    if (!playing)
        return;
    if (restartRequested) {
        restartRequested = false;
        // Clearing `playing` keeps Play from returning at once.
        playing = false;
        Play();
    }
    orbAnimation* target = Target();
    if (!target)
        return;
    accumulatedTime = accumulatedTime == -1.0f ? 0.0f : accumulatedTime + dt;

    // A key whose frame the animation cannot show is never reached; at a zero delay that would
    // step for ever within one update, so the walk ends once a whole lap has missed it.
    int stepsSinceKey = 0;
    // One long update can step several frames and keep the remainder. At a 0.125 s delay, 0.3125 s
    // steps two frames and keeps 0.0625 s.
    while (frameDelay <= accumulatedTime) {
        accumulatedTime -= frameDelay;
        target->SetFrame(target->GetFrame() + frameStep);
        if (target->GetFrame() != currentKey->second) {
            // Only a zero delay can loop without limit. After more steps than the animation has
            // frames, the key is treated as unreachable.
            if (frameDelay <= 0.0f && ++stepsSinceKey > target->GetFrames()) {
                Stop();
                return;
            }
            continue;
        }
        stepsSinceKey = 0;
        const bool atLast = direction == 1 && std::next(currentKey) == keys.end();
        const bool atFirst = direction == -1 && currentKey == keys.begin();
        if ((atLast || atFirst) && !ActAtEnd(atLast))
            return;
        // Reached with one key only after a turn back; stepping on would run off the map.
        if (keys.size() < 2) {
            Stop();
            return;
        }
        const TKeys::const_iterator previous = currentKey;
        currentKey = direction == 1 ? std::next(currentKey) : std::prev(currentKey);
        SetSegment(previous, currentKey);
    }
}

// Returns null and logs an error when no manager is current. Otherwise the manager holds the new
// effector.
CFramesEffector* CreateFramesEffector()
{
    CEntityManager* manager = GetCurrentEntityManager();
    if (!manager) {
        GetGameLog()->Error("A frames effector was asked for without an entity manager.");
        return nullptr;
    }
    auto* effector = new CFramesEffector();
    manager->AddEntity(effector);
    return effector;
}

} // namespace Brackwen
