// CVoiceEntity: a sound entity over a shared voice track.
#include "Brackwen/Engine/Media/VoiceEntity.h"

#include "Brackwen/Engine/Audio/AudioManager.h"
#include "Brackwen/Engine/Media/MediaAudio.h"
#include "ZemtaFramework/Tracks/VoiceTrack.h"

#include <algorithm>

namespace Brackwen {

CVoiceEntity::CVoiceEntity(const std::string& name) : CSoundEntity(name, SNoTrack())
{
    CAudioManager* audio = GetEngineAudio();
    if (name.empty() || !audio || !audio->HasVoice(name))
        return;
    voiceHolder = audio->GetVoice(name);
    track = voiceHolder.get();
    track->SetVolume(std::clamp(GetVolume(), 0.0f, 1.0f));
}

CVoiceEntity::~CVoiceEntity()
{
    CAudioManager* audio = GetEngineAudio();
    if (!track || !audio || !audio->HasVoice(GetSoundName()))
        return;
    StopTrack();
    track = nullptr;
    // The manager's list holds a reference of its own while it lists the voice.
    if (voiceHolder.use_count() == 2)
        audio->RemoveVoice(GetSoundName());
}

void CVoiceEntity::Update(float)
{
    RestartWhenEnded();
}

void CVoiceEntity::SetVolume(float value)
{
    CAudioManager* audio = GetEngineAudio();
    StoreVolume(value, audio ? audio->GetVoiceVolume() : 1.0f);
}

CVoiceEntity* CreateVoiceEntity(const std::string& name)
{
    return CreateManagedMediaEntity<CVoiceEntity>("CreateVoiceEntity", name);
}

} // namespace Brackwen
