// CSoundEntity: play, loop, pause, fade and the lifetime of one shared sound track.
#include "Brackwen/Engine/Media/SoundEntity.h"

#include "Brackwen/Engine/Audio/AudioManager.h"
#include "Brackwen/Engine/Media/MediaAudio.h"
#include "ZemtaFramework/Tracks/SoundTrack.h"

#include <algorithm>

namespace Brackwen {

namespace {

float SoundVolume()
{
    CAudioManager* audio = GetEngineAudio();
    return audio ? audio->GetSoundVolume() : 1.0f;
}

} // namespace

CSoundEntity::CSoundEntity(const std::string& name, SNoTrack) : soundName(name)
{
    SetVisible(false);
}

CSoundEntity::CSoundEntity(const std::string& name) : CSoundEntity(name, SNoTrack())
{
    CAudioManager* audio = GetEngineAudio();
    if (name.empty() || !audio || !audio->HasSound(name))
        return;
    soundHolder = audio->GetSound(name);
    track = soundHolder.get();
    StopSound();
}

CSoundEntity::~CSoundEntity()
{
    // While the manager lists the sound its list holds a reference of its own, so a count of 2
    // means no other entity plays it any more. A sound the manager no longer lists goes with the
    // holder without a stop: its stream is released with it.
    CAudioManager* audio = GetEngineAudio();
    if (track && audio && soundHolder.use_count() == 2 && audio->HasSound(soundName))
    {
        StopTrack();
        audio->RemoveSound(soundName);
    }
}

bool CSoundEntity::RestartWhenEnded()
{
    if (!track || soundPaused || stopped)
        return false;
    // A sound loaded for lazy opening whose file cannot be read has no stream to look at.
    const platform::audio::OutputStreamPtr stream = track->AcquireStream();
    if (!stream)
        return false;
    if (cyclic && !stream->IsPlaying())
        track->Play(false);
    return true;
}

void CSoundEntity::Update(float)
{
    if (RestartWhenEnded())
        track->SetVolume(SoundVolume() * volume);
}

void CSoundEntity::Stop()
{
    if (!track)
        return;
    if (platform::audio::OutputStreamPtr stream = track->GetStream())
    {
        stream->Stop();
        soundPaused = true;
    }
}

void CSoundEntity::Go()
{
    if (track && soundPaused && !stopped)
    {
        track->Play(false);
        soundPaused = false;
    }
}

void CSoundEntity::SetVolume(float value)
{
    StoreVolume(value, SoundVolume());
}

void CSoundEntity::StoreVolume(float value, float userVolume)
{
    // Exactly the stored value: scripts that set the same volume every frame change nothing.
    if (value == volume)
        return;
    volume = std::min(std::max(value, 0.001f), 0.999f);
    if (track)
        track->SetVolume(volume * userVolume);
}

void CSoundEntity::StopTrack()
{
    platform::audio::OutputStreamPtr stream = track->GetStream();
    if (!stream)
        return;
    if (!track->IsFadeEnabled() || track->IsFadeOutOnStop())
    {
        // The track's own stop fades out, or stops at once when it does not fade or is paused
        // (and so silent already).
        track->Stop();
        return;
    }
    // Unlike the track's own stop, which lets such a sound play on, a fading sound that does not
    // fade on stop stops at once.
    stream->Stop();
    stream->Reset();
    track->SetLooping(false);
}

void CSoundEntity::PlaySound(bool cyclicValue)
{
    if (!track)
        return;
    track->Play(false);
    stopped = false;
    cyclic = cyclicValue;
}

void CSoundEntity::StopSound()
{
    if (!track)
        return;
    StopTrack();
    stopped = true;
}

void CSoundEntity::PauseSound()
{
    if (!track)
        return;
    track->Pause();
    stopped = true;
}

void CSoundEntity::SetFading(bool fading)
{
    if (track)
        track->SetFadeEnabled(fading);
}

bool CSoundEntity::IsFading() const
{
    return track && track->IsFadeEnabled();
}

void CSoundEntity::SetFadeOnPlay(bool fade)
{
    if (track)
        track->SetFadeInOnPlay(fade);
}

bool CSoundEntity::IsFadeOnPlay() const
{
    return !track || track->IsFadeInOnPlay();
}

void CSoundEntity::SetFadeOnStop(bool fade)
{
    if (track)
        track->SetFadeOutOnStop(fade);
}

bool CSoundEntity::IsFadeOnStop() const
{
    return !track || track->IsFadeOutOnStop();
}

void CSoundEntity::SetFadingRate(float rate)
{
    if (track)
        track->SetFadeRate(rate);
}

float CSoundEntity::GetFadingRate() const
{
    return track ? track->GetFadeRate() : 1.0f;
}

void CSoundEntity::SetStreamResetOnPlay(bool reset)
{
    if (track)
        track->SetRewindOnPlay(reset);
}

float CSoundEntity::GetDuration() const
{
    return track ? std::max(track->GetLength(), 0.0f) : 0.0f;
}

float CSoundEntity::GetPosition() const
{
    if (!track)
        return 0.0f;
    track->AcquireStream();
    return track->GetPosition();
}

void CSoundEntity::SetPosition(float seconds)
{
    if (!track)
        return;
    track->AcquireStream();
    track->SetPosition(seconds);
}

bool CSoundEntity::IsPlaying() const
{
    platform::audio::OutputStreamPtr stream = track ? track->GetStream() : nullptr;
    return stream && stream->IsPlaying();
}

CSoundEntity* CreateSoundEntity(const std::string& name)
{
    return CreateManagedMediaEntity<CSoundEntity>("CreateSoundEntity", name);
}

} // namespace Brackwen
