// CMusicTrackEntity: play, stop, pause, volume and fades of a borrowed music track.
#include "Brackwen/Engine/Media/MusicTrackEntity.h"

namespace Brackwen {

// The entity only drives audio, so it is hidden from the start; `borrowed` is stored as is and may
// be null.
CMusicTrackEntity::CMusicTrackEntity(const std::string& name, ZemtaFramework::CMusicTrack* borrowed)
    : trackName(name), track(borrowed)
{
    SetVisible(false);
}

CMusicTrackEntity::~CMusicTrackEntity()
{
    // Fading stays off on the track afterwards, for whoever plays it next.
    StopTrack(false);
}

void CMusicTrackEntity::PlayTrack(bool fade, ZemtaFramework::CMusicTrack::FinishCallback onFinish)
{
    if (!track)
        return;
    // The flag is set before Play so that this play fades in or not by `fade`, whatever an earlier
    // call left.
    track->SetFadeEnabled(fade);
    track->Play(std::move(onFinish));
}

void CMusicTrackEntity::StopTrack(bool fade)
{
    if (!track)
        return;
    // Set before Stop, so a true `fade` makes this stop a fade-out and a false one stops at once.
    track->SetFadeEnabled(fade);
    track->Stop();
}

void CMusicTrackEntity::PauseTrack()
{
    if (track)
        track->Pause();
}

void CMusicTrackEntity::SetVolume(float volume)
{
    if (track)
        track->SetVolume(volume);
}

void CMusicTrackEntity::SetFadingRate(float rate)
{
    if (track)
        track->SetFadeRate(rate);
}

float CMusicTrackEntity::GetFadingRate() const
{
    return track ? track->GetFadeRate() : 1.0f;
}

bool CMusicTrackEntity::IsFading() const
{
    // Reports the track's fading flag, not whether a fade is under way right now.
    return track && track->IsFadeEnabled();
}

bool CMusicTrackEntity::IsPlaying() const
{
    platform::audio::OutputStreamPtr stream = track ? track->GetStream() : nullptr;
    return stream && stream->IsPlaying();
}

} // namespace Brackwen
