// CAmbientSoundEntity: an ambient loop of the audio manager, played, stopped and paused.
#include "Brackwen/Engine/Media/AmbientSoundEntity.h"

#include "Brackwen/Engine/Audio/AudioManager.h"
#include "Brackwen/Engine/Media/MediaAudio.h"
#include "ZemtaFramework/Tracks/AmbientSoundTrack.h"

namespace Brackwen {

namespace {

// Null for an empty name or when there is no audio manager; otherwise whatever GetAmbient gives
// for the name.
ZemtaFramework::CMusicTrack* FindAmbient(const std::string& name)
{
    CAudioManager* audio = GetEngineAudio();
    return name.empty() || !audio ? nullptr : audio->GetAmbient(name);
}

} // namespace

// The track is looked up once, here; the entity then plays it through the base class, and may hold
// no track at all.
CAmbientSoundEntity::CAmbientSoundEntity(const std::string& name) : CMusicTrackEntity(name, FindAmbient(name))
{
}

void CAmbientSoundEntity::PlayAmbientSound(bool fade)
{
    PlayTrack(fade, nullptr);
}

void CAmbientSoundEntity::StopAmbientSound(bool fade)
{
    StopTrack(fade);
}

void CAmbientSoundEntity::PauseAmbientSound()
{
    PauseTrack();
}

float CAmbientSoundEntity::GetVolume() const
{
    return GetMusicTrack() ? GetMusicTrack()->GetVolume() : 0.0f;
}

CAmbientSoundEntity* CreateAmbientSoundEntity(const std::string& name)
{
    return CreateManagedMediaEntity<CAmbientSoundEntity>("CreateAmbientSoundEntity", name);
}

} // namespace Brackwen
