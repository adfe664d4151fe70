// CMusicTrackEntity: what the music and ambient-sound entities share, an invisible entity that
// drives one music track of the audio manager borrowed by name.
#pragma once

#include "ZemtaFramework/Entity/Entity.h"
#include "ZemtaFramework/Tracks/MusicTrack.h"

#include <string>

namespace Brackwen {

// The audio manager owns the track and keeps it loaded after the entity goes. Without a track
// (an unknown name or no audio device) every operation does nothing and the getters answer
// their defaults.
class CMusicTrackEntity : public ZemtaFramework::CEntity
{
public:
    // Stops the track at once, dropping a pending finish callback, and leaves its fading off.
    ~CMusicTrackEntity() override;

    // Clamped to 0..1; the track scales it by its user volume.
    void SetVolume(float volume);
    // At least 0.01.
    void SetFadingRate(float rate);
    float GetFadingRate() const;
    bool IsFading() const;
    // Never opens the stream.
    bool IsPlaying() const;

    const std::string& GetTrackName() const { return trackName; }

protected:
    // Borrows `track`, which may be null.
    CMusicTrackEntity(const std::string& name, ZemtaFramework::CMusicTrack* track);

    // The track's fading flag becomes `fade` first. Without a callback the track repeats; with
    // one it plays once and calls it near its end. A paused track resumes.
    void PlayTrack(bool fade, ZemtaFramework::CMusicTrack::FinishCallback onFinish);
    // Drops any finish callback; fades out with `fade`, else stops and rewinds at once.
    void StopTrack(bool fade);
    // Keeps the position for the next play.
    void PauseTrack();

    ZemtaFramework::CMusicTrack* GetMusicTrack() const { return track; }

private:
    std::string trackName;
    ZemtaFramework::CMusicTrack* track;
};

} // namespace Brackwen
