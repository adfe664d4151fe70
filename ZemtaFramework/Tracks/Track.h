// A named piece of audio on an output stream, with its own volume and a fade
// level that the audio manager advances every frame.
#pragma once

#include "platform/audio/OutputStream.h"

#include <string>

class CAudioManager;

namespace ZemtaFramework {

class CTrack
{
public:
    // On a stream already open, read at `sampleRate` frames per second; the
    // length is known at once.
    CTrack(const std::string& name, platform::audio::OutputStreamPtr stream, CAudioManager* manager,
           int sampleRate);
    // On a file, opened at first use on the manager's device.
    CTrack(const std::string& name, const std::string& filePath, CAudioManager* manager);
    virtual ~CTrack();

    CTrack(const CTrack&) = delete;
    CTrack& operator=(const CTrack&) = delete;

    // Advances fades by `dt` seconds and applies the volumes.
    virtual void Update(float dt) = 0;
    // Stream volume = floor(volume x fade level x user volume x 100) / 100.
    virtual void ApplyVolume() = 0;

    const std::string& GetName() const { return m_name; }

    void SetVolume(float volume);  // clamped to 0..1
    float GetVolume() const { return m_volume; }
    void SetFadeLevel(float level);  // clamped to 0.001..0.999
    float GetFadeLevel() const { return m_fadeLevel; }
    void SetFadeRate(float rate);  // at least 0.01
    float GetFadeRate() const { return m_fadeRate; }
    void SetFadeEnabled(bool enabled) { m_fadeEnabled = enabled; }
    bool IsFadeEnabled() const { return m_fadeEnabled; }
    void SetFadeInOnPlay(bool fade) { m_fadeInOnPlay = fade; }
    bool IsFadeInOnPlay() const { return m_fadeInOnPlay; }
    void SetFadeOutOnStop(bool fade) { m_fadeOutOnStop = fade; }
    bool IsFadeOutOnStop() const { return m_fadeOutOnStop; }
    // The sound and voice entities stop a track their own way and set these
    // and the sound's loop flag themselves.
    void SetFadingIn(bool fading) { m_fadingIn = fading; }
    bool IsFadingIn() const { return m_fadingIn; }
    void SetFadingOut(bool fading) { m_fadingOut = fading; }
    bool IsFadingOut() const { return m_fadingOut; }
    bool IsPaused() const { return m_paused; }
    int GetSampleRate() const { return m_sampleRate; }

    // The stream, opened first when there is none (null when it cannot be).
    platform::audio::OutputStreamPtr AcquireStream();
    // The stream as it is: never opens one.
    platform::audio::OutputStreamPtr GetStream() const { return m_stream; }
    // The lazy open of a track made on a file. A file that failed to open is
    // not tried again, so its warning is written once, not every frame.
    bool OpenStream();

    // In seconds; -1 while it cannot be known (a file not opened yet, or one
    // that failed to open).
    float GetLength();
    // In seconds of this track's own sample rate; 0 without a stream.
    float GetPosition() const;
    // Does nothing without a stream or on one that cannot seek.
    void SetPosition(float seconds);

    // The manager calls this when it goes away while the track still has
    // holders: the track then plays at full user volume and opens nothing.
    void DetachManager() { m_manager = nullptr; }

    // Tracks alive in the process, which the engine reports at shutdown.
    static int GetLiveCount();

protected:
    static constexpr float kFadeMin = 0.001f;
    static constexpr float kFadeMax = 0.999f;

    // One step of the fade in or out. True when a fade-out reached the
    // bottom: the stream has then stopped and rewound.
    bool FadeStep(float dt);
    void ApplyVolumeWith(float userVolume);
    float GetFadeSpeed() const;
    void StopAndRewind();

    CAudioManager* m_manager;
    platform::audio::OutputStreamPtr m_stream;
    float m_fadeLevel = kFadeMax;
    float m_volume = 1.0f;
    bool m_fadeEnabled = false;
    float m_fadeRate = 1.0f;
    bool m_fadingIn = false;
    bool m_fadingOut = false;
    bool m_fadeInOnPlay = true;
    bool m_fadeOutOnStop = true;
    bool m_paused = false;
    int m_sampleRate = 0;
    float m_length = -1.0f;

private:
    std::string m_name;
    std::string m_file_path;
    bool m_openFailed = false;
};

} // namespace ZemtaFramework
