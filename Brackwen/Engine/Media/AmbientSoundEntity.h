// CAmbientSoundEntity: an invisible entity through which scripts play, stop, pause and fade one
// ambient loop of the audio manager.
#pragma once

#include "Brackwen/Engine/Media/MusicTrackEntity.h"

namespace Brackwen {

// Playing through the entity does not make the loop the audio manager's current ambient sound.
class CAmbientSoundEntity : public CMusicTrackEntity
{
public:
    explicit CAmbientSoundEntity(const std::string& name);

    // Repeats until stopped.
    void PlayAmbientSound(bool fade);
    void StopAmbientSound(bool fade);
    // Playing again resumes where it paused.
    void PauseAmbientSound();

    // The track's own volume; 0 without a track.
    float GetVolume() const;
};

// "CreateAmbientSoundEntity": a new ambient-sound entity owned by the entity manager; the caller
// borrows it.
CAmbientSoundEntity* CreateAmbientSoundEntity(const std::string& name);

} // namespace Brackwen
