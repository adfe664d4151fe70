// An ambient loop: a music track that takes the manager's sound volume.
#include "ZemtaFramework/Tracks/AmbientSoundTrack.h"
#include "Brackwen/Engine/Audio/AudioManager.h"

namespace ZemtaFramework {

CAmbientSoundTrack::CAmbientSoundTrack(const std::string& name, platform::audio::OutputStreamPtr stream,
                                       CAudioManager* manager, int sampleRate)
    : CMusicTrack(name, std::move(stream), manager, sampleRate)
{
}

void CAmbientSoundTrack::ApplyVolume()
{
    ApplyVolumeWith(m_manager ? m_manager->GetSoundVolume() : 1.0f);
}

} // namespace ZemtaFramework
