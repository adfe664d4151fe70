// CMusicEntity: an invisible entity through which scripts play, stop, pause and fade one music
// track of the audio manager, and hear when a piece has ended.
#pragma once

#include "Brackwen/Engine/Media/MusicTrackEntity.h"

namespace Brackwen {

// Playing through the entity does not make the track the audio manager's current music.
class CMusicEntity : public CMusicTrackEntity
{
public:
    explicit CMusicEntity(const std::string& name);

    // Repeats until stopped.
    void PlayMusic(bool fade);
    // Plays once and then calls the global Lua function of that name, without arguments.
    void PlayMusic(bool fade, const std::string& function);
    // Plays once and then calls `onFinish`, once: at the end without fading; with fading, when
    // less than the fade time is left and the piece still plays on.
    void PlayMusic(bool fade, ZemtaFramework::CMusicTrack::FinishCallback onFinish);
    // A pending finish callback is dropped, not called.
    void StopMusic(bool fade);
    // Playing again resumes where it paused.
    void PauseMusic();

    // Seconds; 0 without a track.
    float GetDuration() const;
};

// "CreateMusicEntity": a new music entity owned by the entity manager; the caller borrows it.
CMusicEntity* CreateMusicEntity(const std::string& name);

} // namespace Brackwen
