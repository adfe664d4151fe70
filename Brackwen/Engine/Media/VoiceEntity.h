// CVoiceEntity: a sound entity over a voice-over track, whose volume follows the voice volume.
#pragma once

#include "Brackwen/Engine/Media/SoundEntity.h"

namespace ZemtaFramework {
class CVoiceTrack;
}

namespace Brackwen {

// The inherited track pointer points at the voice track this entity holds.
class CVoiceEntity : public CSoundEntity
{
public:
    // Unlike a sound entity, does not stop a voice that is already playing.
    explicit CVoiceEntity(const std::string& voiceName);
    // Always stops the voice, even when other voice entities still hold it; the last holder of a
    // voice the manager still lists also removes it from the manager.
    ~CVoiceEntity() override;

    // Restarts a cyclic voice; the track's volume is only touched by SetVolume.
    void Update(float dt) override;
    // As the sound entity's, with the manager's voice volume.
    void SetVolume(float value) override;

private:
    std::shared_ptr<ZemtaFramework::CVoiceTrack> voiceHolder;
};

// "CreateVoiceEntity": a new voice entity owned by the entity manager; the caller borrows it.
CVoiceEntity* CreateVoiceEntity(const std::string& name);

} // namespace Brackwen
