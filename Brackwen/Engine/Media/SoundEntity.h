// CSoundEntity: an invisible entity that plays, loops, pauses and fades one sound track of the
// audio manager by name.
#pragma once

#include "ZemtaFramework/Entity/Entity.h"

#include <memory>
#include <string>

namespace ZemtaFramework {
class CSoundTrack;
}

namespace Brackwen {

// The track belongs to the audio manager's shared handles; the entity holds one of them, so the
// track outlives the entity's use of it. Without a track (an unknown name, no audio device, or
// after ReleaseTrack) every operation does nothing and the getters answer their defaults.
class CSoundEntity : public ZemtaFramework::CEntity
{
public:
    // A sound already playing under that name is stopped (or starts its fade-out).
    explicit CSoundEntity(const std::string& soundName);
    // The last holder of a sound the manager still lists stops it and removes it from the manager.
    ~CSoundEntity() override;

    // Restarts a cyclic sound whose stream has ended and refreshes the track's volume.
    void Update(float dt) override;
    // The entity's own pause: freezes the stream where it is. The entity base's paused flag is
    // left alone.
    void Stop() override;
    // Resumes a paused entity unless it was stopped meanwhile.
    void Go() override;
    // Kept within 0.001..0.999; the track gets it times the manager's sound volume.
    virtual void SetVolume(float value);

    void PlaySound(bool cyclic);
    void StopSound();
    void PauseSound();
    void SetCyclic(bool value) { cyclic = value; }

    void SetFading(bool fading);
    bool IsFading() const;
    void SetFadeOnPlay(bool fade);
    bool IsFadeOnPlay() const;
    void SetFadeOnStop(bool fade);
    bool IsFadeOnStop() const;
    void SetFadingRate(float rate);
    float GetFadingRate() const;
    void SetStreamResetOnPlay(bool reset);

    // Seconds; 0 when the length cannot be known.
    float GetDuration() const;
    // Seconds at the sound's own sample rate.
    float GetPosition() const;
    void SetPosition(float seconds);
    // Never opens the stream: a sound not played yet is not playing.
    bool IsPlaying() const;

    // Forgets the track without touching it: the sound plays on and stays loaded.
    void ReleaseTrack() { track = nullptr; }

    bool IsCyclic() const { return cyclic; }
    bool IsSoundPaused() const { return soundPaused; }
    bool IsStopped() const { return stopped; }
    float GetVolume() const { return volume; }
    const std::string& GetSoundName() const { return soundName; }
    ZemtaFramework::CSoundTrack* GetTrack() const { return track; }

protected:
    // The name and the invisibility only, for entities that take their track elsewhere.
    struct SNoTrack
    {
    };
    CSoundEntity(const std::string& name, SNoTrack);

    // Steps of Update that voices share: false when there is nothing to do; else restarts a
    // cyclic sound whose stream has ended and returns true.
    bool RestartWhenEnded();
    // Stops the stream at once, or starts the track's fade-out when it fades on stop.
    void StopTrack();
    void StoreVolume(float value, float userVolume);

    ZemtaFramework::CSoundTrack* track = nullptr;

private:
    bool cyclic = false;
    bool soundPaused = false;
    bool stopped = true;
    float volume = 1.0f;
    std::string soundName;
    std::shared_ptr<ZemtaFramework::CSoundTrack> soundHolder;
};

// "CreateSoundEntity": a new sound entity owned by the entity manager; the caller borrows it.
CSoundEntity* CreateSoundEntity(const std::string& name);

} // namespace Brackwen
