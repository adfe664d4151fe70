// CAnimationEffector: the key-frame effector that moves, turns, fades and scales its parent
// along seven tracks of time-keyed values.
#pragma once

#include "ZemtaFramework/Effector/Effector.h"

#include <array>
#include <vector>

namespace ZemtaFramework {

// Track numbers are 1-based for every caller:
// 1 x, 2 y, 3 angle, 4 opacity, 5 both scales, 6 x scale, 7 y scale.
// A track number outside 1..7 is refused: setters change nothing, getters answer false or
// no keys.
class CAnimationEffector : public CEffector
{
public:
    static constexpr int TrackCount = 7;

    // Mode bits. Every other bit (the initial mode is 2) plays forwards once.
    static constexpr int ModeReverse = 1;
    static constexpr int ModeLoop = 4;
    static constexpr int ModePingPong = 8;
    // Keys-mode bit: tracks 1 and 2 set the target's screen position instead of its local one.
    static constexpr int KeysModeScreen = 1;

    struct SAnimationKey
    {
        float time;
        float value;
    };

    // Paused, so that the entity manager leaves it alone until Play, Resume or Go.
    CAnimationEffector();

    // Advances (or, with the reverse bit, rewinds) the clock, writes every track into the
    // target and handles the end of a run as the mode says. Nothing without a target.
    void Update(float dt) override;

    // Prepares the keys, rewinds to the start (to the finish with the reverse bit) and goes.
    void Play();
    // Prepares the keys and goes on from where the effector stands.
    void Resume();
    // Both jump to an end of the time line, show that end's keys and pause. Without a target
    // the clock and key indices move all the same; only the values have nowhere to go.
    void SetToStart();
    void SetToFinish();

    // Replaces a key of the same time, appends, and stretches the animation time to reach it.
    // Keys stay in setting order until the next Play or Resume. A time that is not a finite
    // number is refused: it would leave the keys without an order to sort them by.
    void SetKey(int track, float time, float value);
    // Removes the track's first key of exactly this time; false when there is none.
    bool RemoveKeyAt(int track, float time);
    // Every track loses its keys; the animation time stays.
    void EraseAllKeys();
    // Sorts each track by time and cuts keys before time 0 at time 0, where the key just
    // before 0 moves to 0 with the value on the line to the next key.
    void PrepareKeys();

    // Sets the clock only; nothing is applied until the next update.
    void SetCurrentTime(float seconds) { currentTime = seconds; }
    float GetCurrentTime() const { return currentTime; }
    // The length of the time line; it may be set shorter than the keys.
    void SetAnimationTime(float seconds) { totalTime = seconds; }
    float GetAnimationTime() const { return totalTime; }
    void SetMode(int value) { mode = value; }
    int GetMode() const { return mode; }
    void SetKeysMode(int value) { keysMode = value; }
    int GetKeysMode() const { return keysMode; }
    void SetDestroysOnEnd(bool value) { destroysOnEnd = value; }
    bool IsDestroysOnEnd() const { return destroysOnEnd; }
    // Smooth tracks interpolate linearly between keys; the others step at each key's time.
    void SetSmoothMode(int track, bool smooth);
    bool IsSmoothMode(int track) const;

    const std::vector<SAnimationKey>& GetKeys(int track) const;

private:
    struct SAnimationTrack
    {
        void (CAnimationEffector::*apply)(CEntity& target, float value) = nullptr;
        std::vector<SAnimationKey> keys;
        // -1: before the first key; the key count: past the last one.
        int keyIndex = -1;
        bool smooth = true;
    };

    SAnimationTrack* FindTrack(int track);
    const SAnimationTrack* FindTrack(int track) const;
    void Apply(SAnimationTrack& track, float value);
    void StepForward(float dt);
    void StepBackward(float dt);

    void ApplyX(CEntity& target, float value);
    void ApplyY(CEntity& target, float value);
    void ApplyAngle(CEntity& target, float value);
    void ApplyOpacity(CEntity& target, float value);
    void ApplyScale(CEntity& target, float value);
    void ApplyScaleX(CEntity& target, float value);
    void ApplyScaleY(CEntity& target, float value);

    std::array<SAnimationTrack, TrackCount> tracks;
    float totalTime = 0.0f;
    float currentTime = 0.0f;
    int mode = 2;
    int keysMode = 0;
    bool destroysOnEnd = false;
};

} // namespace ZemtaFramework
