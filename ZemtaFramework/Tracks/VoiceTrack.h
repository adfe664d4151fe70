// A voice-over: a sound track that takes the manager's voice volume.
#pragma once

#include "ZemtaFramework/Tracks/SoundTrack.h"

namespace ZemtaFramework {

class CVoiceTrack : public CSoundTrack
{
public:
    CVoiceTrack(const std::string& name, platform::audio::OutputStreamPtr stream, CAudioManager* manager,
                int sampleRate);

    void ApplyVolume() override;
};

} // namespace ZemtaFramework
