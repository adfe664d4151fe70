// The engine's named sound, music, ambient and voice tracks on one audio
// device, with the user volumes and the fade speed the tracks read.
#pragma once

#include "platform/audio/AudioDevice.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ZemtaFramework {
class CSoundTrack;
class CVoiceTrack;
class CMusicTrack;
class CAmbientSoundTrack;
} // namespace ZemtaFramework

// Without a device (no sound card) every load succeeds without loading, every
// lookup finds nothing, and play, stop and update do nothing.
//
// Sound and voice tracks are shared: the lists hold one reference and every
// holder given a track by GetSound or GetVoice another, so removing a track,
// or clearing the lists, never deletes a track a holder still owns; it goes
// with its last reference. A holder is the last one besides the list while
// its use count is 2. Music and ambient tracks belong to their lists and are
// lent out as plain pointers.
//
// Names need not be unique: lookups take the first match in load order.
class CAudioManager
{
public:
    using SoundPtr = std::shared_ptr<ZemtaFramework::CSoundTrack>;
    using VoicePtr = std::shared_ptr<ZemtaFramework::CVoiceTrack>;
    using FinishCallback = std::function<void()>;

    // `device` may be null: the game then runs silent.
    explicit CAudioManager(platform::audio::AudioDevicePtr device);
    ~CAudioManager();

    CAudioManager(const CAudioManager&) = delete;
    CAudioManager& operator=(const CAudioManager&) = delete;

    // Inline, like the volume getters: the tracks read them without linking
    // the manager.
    platform::audio::AudioDevicePtr GetDevice() const { return m_device; }

    // A file that cannot be opened is a warning in the game log and false. A
    // sound not opened now is opened at first use.
    bool LoadSound(const std::string& name, const std::string& file, bool openNow, float volume);
    bool LoadMusic(const std::string& name, const std::string& file, float volume);
    bool LoadAmbient(const std::string& name, const std::string& file, float volume);
    bool LoadVoice(const std::string& name, const std::string& file, float volume);

    bool HasSound(const std::string& name) const;
    bool HasMusic(const std::string& name) const;
    bool HasAmbient(const std::string& name) const;
    bool HasVoice(const std::string& name) const;

    SoundPtr GetSound(const std::string& name);
    VoicePtr GetVoice(const std::string& name);
    ZemtaFramework::CMusicTrack* GetMusic(const std::string& name) const;
    ZemtaFramework::CMusicTrack* GetMusicTrack(const std::string& name) const { return GetMusic(name); }
    ZemtaFramework::CAmbientSoundTrack* GetAmbient(const std::string& name) const;

    // The first track of that name leaves its list; false when there is none.
    bool RemoveSound(const std::string& name);
    bool RemoveVoice(const std::string& name);
    // Every track of that name is deleted; the current one is forgotten.
    void RemoveMusic(const std::string& name);
    void RemoveAmbient(const std::string& name);

    void PlaySound(const std::string& name, bool loop = false);
    void StopSound(const std::string& name);

    // Stops the current music and makes the named one current. Without a
    // callback it repeats; with one it plays once and calls it near its end.
    void PlayMusic(const std::string& name, bool fade);
    void PlayMusic(const std::string& name, bool fade, FinishCallback onFinish);
    // Every music of that name, fading or not; the current music is forgotten
    // when it is one of them.
    void StopMusic(const std::string& name, bool fade);
    // The first music of that name, at once.
    void StopMusic(const std::string& name);
    void PlayAmbient(const std::string& name, bool fade);
    void StopAmbient(const std::string& name, bool fade);
    // The first ambient of that name, at once; the current ambient stays set.
    void StopAmbient(const std::string& name);

    void PauseCurrentMusic();
    void ResumeCurrentMusic();
    ZemtaFramework::CMusicTrack* GetCurrentMusic() const { return m_currentMusic; }
    ZemtaFramework::CAmbientSoundTrack* GetCurrentAmbient() const { return m_currentAmbient; }
    std::string GetCurrentMusicName() const;
    std::string GetCurrentAmbientName() const;

    // Clamped to 0..1. The sound volume applies to sounds and ambients.
    void SetSoundVolume(float volume);
    void SetMusicVolume(float volume);
    void SetVoiceVolume(float volume);
    float GetSoundVolume() const { return m_soundVolume; }
    float GetMusicVolume() const { return m_musicVolume; }
    float GetVoiceVolume() const { return m_voiceVolume; }
    // Fade-level change per second before a track's own rate; at least 0.01.
    void SetFadeSpeed(float speed);
    float GetFadeSpeed() const { return m_fadeSpeed; }

    // Once a frame: fades, volumes, finished music.
    void Update(float dt);
    // Stops every track and empties the lists.
    void Clear();

private:
    platform::audio::OutputStreamPtr OpenFile(const std::string& file, const std::string& failure,
                                              int& sampleRate) const;
    static void SetUserVolume(float& stored, float volume);
    void RememberHandedOut(const SoundPtr& track);

    platform::audio::AudioDevicePtr m_device;
    std::vector<SoundPtr> m_sounds;
    std::vector<std::unique_ptr<ZemtaFramework::CMusicTrack>> m_music;
    std::vector<std::unique_ptr<ZemtaFramework::CAmbientSoundTrack>> m_ambients;
    std::vector<VoicePtr> m_voices;
    // Tracks given to holders, so that the ones still held when the manager
    // goes can be told not to reach it any more.
    std::vector<std::weak_ptr<ZemtaFramework::CSoundTrack>> m_handedOut;
    float m_soundVolume = 1.0f;
    float m_musicVolume = 0.8f;
    float m_voiceVolume = 1.0f;
    float m_fadeSpeed = 0.2f;
    ZemtaFramework::CMusicTrack* m_currentMusic = nullptr;
    ZemtaFramework::CAmbientSoundTrack* m_currentAmbient = nullptr;
};
