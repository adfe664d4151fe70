// CMusicEntity: a music track of the audio manager, played with or without a finish callback.
#include "Brackwen/Engine/Media/MusicEntity.h"

#include "Brackwen/Core/ScriptHost.h"
#include "Brackwen/Engine/Audio/AudioManager.h"
#include "Brackwen/Engine/Media/MediaAudio.h"

#include <algorithm>

namespace Brackwen {

namespace {

// An empty name or a missing audio manager gives null without a lookup; the entity then has no
// track, so its operations do nothing.
ZemtaFramework::CMusicTrack* FindMusic(const std::string& name)
{
    CAudioManager* audio = GetEngineAudio();
    return name.empty() || !audio ? nullptr : audio->GetMusic(name);
}

} // namespace

// The track is looked up once, here; a track the audio manager gets later under that name is not
// picked up.
CMusicEntity::CMusicEntity(const std::string& name) : CMusicTrackEntity(name, FindMusic(name))
{
}

void CMusicEntity::PlayMusic(bool fade)
{
    PlayTrack(fade, nullptr);
}

void CMusicEntity::PlayMusic(bool fade, const std::string& function)
{
    // The name is copied into the callback, so it outlives the caller's string, and the function
    // is looked up by that name only when the track calls back.
    PlayTrack(fade, [function] { GetScriptHost()->CallFunction(function); });
}

void CMusicEntity::PlayMusic(bool fade, ZemtaFramework::CMusicTrack::FinishCallback onFinish)
{
    PlayTrack(fade, std::move(onFinish));
}

void CMusicEntity::StopMusic(bool fade)
{
    StopTrack(fade);
}

void CMusicEntity::PauseMusic()
{
    PauseTrack();
}

float CMusicEntity::GetDuration() const
{
    // A negative length from the track comes out as 0.
    return GetMusicTrack() ? std::max(GetMusicTrack()->GetLength(), 0.0f) : 0.0f;
}

CMusicEntity* CreateMusicEntity(const std::string& name)
{
    return CreateManagedMediaEntity<CMusicEntity>("CreateMusicEntity", name);
}

} // namespace Brackwen
