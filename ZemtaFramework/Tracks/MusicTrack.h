// A music piece: repeats until stopped, or plays once and calls back near its
// end; fades by default and takes the manager's music volume.
#pragma once

#include "ZemtaFramework/Tracks/Track.h"

#include <functional>

namespace ZemtaFramework {

class CMusicTrack : public CTrack
{
public:
    using FinishCallback = std::function<void()>;

    // Music is always made on an open stream; fading is enabled.
    CMusicTrack(const std::string& name, platform::audio::OutputStreamPtr stream, CAudioManager* manager,
                int sampleRate);
    ~CMusicTrack() override;

    void Update(float dt) override;
    void ApplyVolume() override;

    // Replaces the callback. Without one the stream repeats; with one it
    // plays once and the callback runs once, from Update: with fading, when
    // less than fade rate x fade speed seconds remain; without, after the
    // end, with the stream rewound. A paused track resumes where it stopped.
    void Play(FinishCallback onFinish);
    void Play();
    // Drops the callback; fades out with fading enabled, else stops and
    // rewinds at once.
    void Stop();
    void Pause();

    const FinishCallback& GetFinishCallback() const { return m_finishCallback; }

private:
    // Whether the callback is due now; rewinds a stream that has ended.
    bool CheckFinished();

    FinishCallback m_finishCallback;
};

} // namespace ZemtaFramework
