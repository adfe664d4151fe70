// An ambient loop: a music track that takes the manager's sound volume.
#pragma once

#include "ZemtaFramework/Tracks/MusicTrack.h"

namespace ZemtaFramework {

class CAmbientSoundTrack : public CMusicTrack
{
public:
    CAmbientSoundTrack(const std::string& name, platform::audio::OutputStreamPtr stream,
                       CAudioManager* manager, int sampleRate);

    void ApplyVolume() override;
};

} // namespace ZemtaFramework
