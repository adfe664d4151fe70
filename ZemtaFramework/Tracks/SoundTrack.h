// A sound effect: plays once or loops, fades when fading is enabled, and
// takes the manager's sound volume.
#pragma once

#include "ZemtaFramework/Tracks/Track.h"

namespace ZemtaFramework {

class CSoundTrack : public CTrack
{
public:
    CSoundTrack(const std::string& name, platform::audio::OutputStreamPtr stream, CAudioManager* manager,
                int sampleRate);
    CSoundTrack(const std::string& name, const std::string& filePath, CAudioManager* manager);

    void Update(float dt) override;
    void ApplyVolume() override;

    // Opens the stream when needed. A paused sound resumes where it stopped.
    void Play(bool loop);
    // With fading enabled, fades out (when fade-out-on-stop is set, else the
    // sound goes on); without, stops and rewinds at once.
    void Stop();
    // Stops the stream and keeps its position for the next Play.
    void Pause();

    void SetLooping(bool loop) { m_loop = loop; }
    bool IsLooping() const { return m_loop; }
    void SetRewindOnPlay(bool rewind) { m_rewindOnPlay = rewind; }
    bool IsRewindOnPlay() const { return m_rewindOnPlay; }

protected:
    bool m_loop = false;
    bool m_rewindOnPlay = false;
};

} // namespace ZemtaFramework
