// A voice-over: a sound track that takes the manager's voice volume.
#include "ZemtaFramework/Tracks/VoiceTrack.h"
#include "Brackwen/Engine/Audio/AudioManager.h"

namespace ZemtaFramework {

CVoiceTrack::CVoiceTrack(const std::string& name, platform::audio::OutputStreamPtr stream,
                         CAudioManager* manager, int sampleRate)
    : CSoundTrack(name, std::move(stream), manager, sampleRate)
{
}

void CVoiceTrack::ApplyVolume()
{
    ApplyVolumeWith(m_manager ? m_manager->GetVoiceVolume() : 1.0f);
}

} // namespace ZemtaFramework
