// CAnimationEffector: key bookkeeping, the per-frame step in both directions and the track writers.
#include "ZemtaFramework/Effector/AnimationEffector.h"

#include <algorithm>
#include <cmath>

namespace ZemtaFramework {

// Slot k serves track number k + 1, as FindTrack maps it; Apply calls through these pointers. Stop
// leaves a new effector paused until Play, Resume or Go.
CAnimationEffector::CAnimationEffector()
{
    tracks[0].apply = &CAnimationEffector::ApplyX;
    tracks[1].apply = &CAnimationEffector::ApplyY;
    tracks[2].apply = &CAnimationEffector::ApplyAngle;
    tracks[3].apply = &CAnimationEffector::ApplyOpacity;
    tracks[4].apply = &CAnimationEffector::ApplyScale;
    tracks[5].apply = &CAnimationEffector::ApplyScaleX;
    tracks[6].apply = &CAnimationEffector::ApplyScaleY;
    Stop();
}

// Without a parent even the clock stands still, not only the writes. Only the reverse bit picks
// the direction.
void CAnimationEffector::Update(float dt)
{
    if (!GetParent())
        return;
    if (mode & ModeReverse)
        StepBackward(dt);
    else
        StepForward(dt);
}

// A track passes at most one key per step. Crossing a key applies that key's value after the
// interpolated one, so a long step ends on the key it crossed; scripts are timed by that.
void CAnimationEffector::StepForward(float dt)
{
    // The end test is <=, so with keys (0, 0) and (1, 10) steps of 0.25, 0.25 and 0.5 land on time
    // 1 with x = 10 still running; only the next step ends the run.
    currentTime += dt;
    if (currentTime <= totalTime) {
        for (SAnimationTrack& track : tracks) {
            const int count = static_cast<int>(track.keys.size());
            // Index -1, as SetToStart leaves it, turns to key 0 once the clock reaches that key's
            // time.
            if (track.keyIndex < 0 && count > 0 && track.keys.front().time <= currentTime)
                track.keyIndex = 0;
            const int i = track.keyIndex;
            // On the last key there is no next one, so nothing is written; a track with one key is
            // written only by the jumps to an end.
            if (i < 0 || i >= count - 1)
                continue;
            // Copies: a target's notification may reach back into this effector.
            const SAnimationKey key = track.keys[i];
            const SAnimationKey next = track.keys[i + 1];
            float value = key.value;
            // At time 0.25 between (0, 0) and (1, 10) this gives 0 + 0.25 * 10 / 1 = 2.5. A
            // stepped track holds key.value until the next key is crossed.
            if (track.smooth)
                value += (currentTime - key.time) * (next.value - key.value) / (next.time - key.time);
            Apply(track, value);
            // With keys at 0, 1, 2 valued 0, 10, 20, a step of 0.6 from 0.9 interpolates 15,
            // crosses key 1 and ends on 10.
            if (next.time <= currentTime) {
                track.keyIndex = i + 1;
                Apply(track, next.value);
            }
        }
        return;
    }

    // The time beyond the end is dropped at every restart.
    if (mode & ModePingPong) {
        mode = ModeReverse | ModePingPong;
        SetToFinish();
        Go();
    } else if (mode & ModeLoop) {
        SetToStart();
        Go();
    } else {
        for (SAnimationTrack& track : tracks)
            if (!track.keys.empty())
                Apply(track, track.keys.back().value);
        currentTime = totalTime;
        Stop();
        if (destroysOnEnd)
            Destroy();
    }
}

void CAnimationEffector::StepBackward(float dt)
{
    currentTime -= dt;
    if (currentTime >= 0.0f) {
        for (SAnimationTrack& track : tracks) {
            const int count = static_cast<int>(track.keys.size());
            // From the past-the-end index SetToFinish leaves, a track enters at its last key once
            // the clock is at or before that key's time.
            if (count > 0 && track.keyIndex == count && track.keys.back().time >= currentTime)
                track.keyIndex = count - 1;
            const int i = track.keyIndex;
            // Key 0 has no earlier key and -1 is skipped as well, so such tracks wait for an end
            // to be written.
            if (i <= 0 || i >= count)
                continue;
            const SAnimationKey key = track.keys[i];
            const SAnimationKey previous = track.keys[i - 1];
            float value = key.value;
            // Rewinding to 0.75 between (0, 0) and (1, 10) gives 10 + (0.75 - 1) * (0 - 10) / (0 -
            // 1) = 7.5.
            if (track.smooth)
                value += (currentTime - key.time) * (previous.value - key.value) / (previous.time - key.time);
            Apply(track, value);
            if (previous.time >= currentTime) {
                track.keyIndex = i - 1;
                Apply(track, previous.value);
            }
        }
        return;
    }

    if (mode & ModePingPong) {
        // Only the ping-pong bit survives the turn, so the next run goes forwards.
        mode = ModePingPong;
        SetToStart();
        Go();
    } else if (mode & ModeLoop) {
        SetToFinish();
        Go();
    } else {
        for (SAnimationTrack& track : tracks)
            if (!track.keys.empty())
                Apply(track, track.keys.front().value);
        currentTime = 0.0f;
        Stop();
        if (destroysOnEnd)
            Destroy();
    }
}

void CAnimationEffector::Play()
{
    if (!GetParent())
        return;
    // Keys are sorted first, since both jumps read the front or back of each track.
    PrepareKeys();
    if (mode & ModeReverse)
        SetToFinish();
    else
        SetToStart();
    Go();
}

void CAnimationEffector::Resume()
{
    if (!GetParent())
        return;
    // Unlike Play, the clock and key indices are kept.
    PrepareKeys();
    Go();
}

void CAnimationEffector::SetToStart()
{
    for (SAnimationTrack& track : tracks) {
        // -1 is the before-the-first-key mark; without a parent only the clock and indices change.
        track.keyIndex = -1;
        if (!track.keys.empty())
            Apply(track, track.keys.front().value);
    }
    currentTime = 0.0f;
    Stop();
}

void CAnimationEffector::SetToFinish()
{
    for (SAnimationTrack& track : tracks) {
        // The key count is the past-the-end mark StepBackward looks for.
        track.keyIndex = static_cast<int>(track.keys.size());
        if (!track.keys.empty())
            Apply(track, track.keys.back().value);
    }
    currentTime = totalTime;
    Stop();
}

void CAnimationEffector::SetKey(int track, float time, float value)
{
    SAnimationTrack* keyed = FindTrack(track);
    if (!keyed || !std::isfinite(time))
        return;
    // Replacing by exact time keeps the times of a track distinct. totalTime only grows: keys at
    // 2, 1, then 2 again leave two keys and an animation time of 2.
    RemoveKeyAt(track, time);
    keyed->keys.push_back({time, value});
    if (time > totalTime)
        totalTime = time;
}

bool CAnimationEffector::RemoveKeyAt(int track, float time)
{
    SAnimationTrack* keyed = FindTrack(track);
    if (!keyed)
        return false;
    auto it = std::find_if(keyed->keys.begin(), keyed->keys.end(),
                           [time](const SAnimationKey& key) { return key.time == time; });
    if (it == keyed->keys.end())
        return false;
    keyed->keys.erase(it);
    return true;
}

void CAnimationEffector::EraseAllKeys()
{
    for (SAnimationTrack& track : tracks) {
        track.keys.clear();
        track.keyIndex = -1;
    }
}

void CAnimationEffector::PrepareKeys()
{
    for (SAnimationTrack& track : tracks) {
        std::vector<SAnimationKey>& keys = track.keys;
        if (keys.empty())
            continue;
        std::sort(keys.begin(), keys.end(), [](const SAnimationKey& a, const SAnimationKey& b) {
            // Equal times fall back to value, so keys of one time sort the same way whatever order
            // they were set in.
            return a.time < b.time || (a.time == b.time && a.value < b.value);
        });
        if (keys.front().time >= 0.0f)
            continue;
        auto first = std::find_if(keys.begin(), keys.end(),
                                  [](const SAnimationKey& key) { return key.time >= 0.0f; });
        // Every key lies before 0: the track stays whole.
        if (first == keys.end())
            continue;
        // With (-1, 0) and (1, 10) the earlier key moves to 0 with 0 + 10 * 1 / 2 = 5. The front
        // key is below 0 here, so first - 1 is a real key.
        if (first->time > 0.0f) {
            auto before = first - 1;
            before->value += (first->value - before->value) * (0.0f - before->time) / (first->time - before->time);
            before->time = 0.0f;
            first = before;
        }
        // A key exactly at 0 stays unchanged; all before it go.
        keys.erase(keys.begin(), first);
    }
}

void CAnimationEffector::SetSmoothMode(int track, bool smooth)
{
    if (SAnimationTrack* keyed = FindTrack(track))
        keyed->smooth = smooth;
}

bool CAnimationEffector::IsSmoothMode(int track) const
{
    const SAnimationTrack* keyed = FindTrack(track);
    return keyed && keyed->smooth;
}

const std::vector<CAnimationEffector::SAnimationKey>& CAnimationEffector::GetKeys(int track) const
{
    // Static, so an invalid track still gets a reference that outlives the call.
    static const std::vector<SAnimationKey> none;
    const SAnimationTrack* keyed = FindTrack(track);
    return keyed ? keyed->keys : none;
}

CAnimationEffector::SAnimationTrack* CAnimationEffector::FindTrack(int track)
{
    // 0, 8 and -1 all give null.
    return track >= 1 && track <= TrackCount ? &tracks[track - 1] : nullptr;
}

const CAnimationEffector::SAnimationTrack* CAnimationEffector::FindTrack(int track) const
{
    return track >= 1 && track <= TrackCount ? &tracks[track - 1] : nullptr;
}

// The parent is looked up at every write: a target's notification may detach the effector.
void CAnimationEffector::Apply(SAnimationTrack& track, float value)
{
    if (CEntity* target = GetParent())
        (this->*track.apply)(*target, value);
}

void CAnimationEffector::ApplyX(CEntity& target, float value)
{
    // Keeps the current screen y; track 1 is written before track 2 in every loop over the tracks.
    if (keysMode & KeysModeScreen)
        target.SetScrXY(value, target.GetScrY());
    else
        target.SetX(value);
}

void CAnimationEffector::ApplyY(CEntity& target, float value)
{
    if (keysMode & KeysModeScreen)
        target.SetScrXY(target.GetScrX(), value);
    else
        target.SetY(value);
}

void CAnimationEffector::ApplyAngle(CEntity& target, float value)
{
    target.SetAngle(value);
}

void CAnimationEffector::ApplyOpacity(CEntity& target, float value)
{
    target.SetOpacity(value);
}

void CAnimationEffector::ApplyScale(CEntity& target, float value)
{
    target.SetScale(value);
}

void CAnimationEffector::ApplyScaleX(CEntity& target, float value)
{
    target.SetScaleX(value);
}

void CAnimationEffector::ApplyScaleY(CEntity& target, float value)
{
    target.SetScaleY(value);
}

} // namespace ZemtaFramework
