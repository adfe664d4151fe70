// The engine's named sound, music, ambient and voice tracks.
#include "Brackwen/Engine/Audio/AudioManager.h"
#include "Brackwen/Core/GameLog.h"
#include "ZemtaFramework/Tracks/AmbientSoundTrack.h"
#include "ZemtaFramework/Tracks/MusicTrack.h"
#include "ZemtaFramework/Tracks/SoundTrack.h"
#include "ZemtaFramework/Tracks/VoiceTrack.h"

#include <algorithm>

using ZemtaFramework::CAmbientSoundTrack;
using ZemtaFramework::CMusicTrack;
using ZemtaFramework::CSoundTrack;
using ZemtaFramework::CVoiceTrack;

namespace {

// Returns an iterator to the first track whose name matches, in load order, or the list's end when
// none does. The `->` call works on both the shared and the unique pointers the lists hold.
template <class List>
auto FindFirst(const List& list, const std::string& name) -> decltype(list.begin())
{
    return std::find_if(list.begin(), list.end(), [&name](const auto& track) { return track->GetName() == name; });
}

// The first match as a raw pointer, or nullptr. The `auto*` return follows the list's element
// type, so the music list gives a CMusicTrack* and the sound list a CSoundTrack*.
template <class List>
auto* FirstNamed(const List& list, const std::string& name)
{
    auto found = FindFirst(list, name);
    return found == list.end() ? nullptr : found->get();
}

// Deletes every track of that name; forgets `current` when it was one of them.
template <class List, class Track>
void EraseNamed(List& list, const std::string& name, Track*& current)
{
    // The predicate also clears `current` when it meets that track, so the pointer is already null
    // before erase destroys the owned track.
    list.erase(std::remove_if(list.begin(), list.end(),
                              [&](const auto& track) {
                                  if (track->GetName() != name)
                                      return false;
                                  if (track.get() == current)
                                      current = nullptr;
                                  return true;
                              }),
               list.end());
}

// Switches the current track of a kind: the old one stops, the new one plays.
template <class Track>
void SwitchTo(Track* track, Track*& current, bool fade, CMusicTrack::FinishCallback onFinish)
{
    // An unknown name gives a null track: the current one stays set and keeps playing.
    if (!track)
        return;
    // The old track takes the new fade setting before it stops. When the named track is already
    // current, it is stopped and then played again.
    if (current)
    {
        current->SetFadeEnabled(fade);
        current->Stop();
    }
    track->SetFadeEnabled(fade);
    track->Play(std::move(onFinish));
    current = track;
}

// Stops every track of that name with that fading; forgets `current` when it
// was one of them, so that a later switch still stops a current track that
// goes on playing.
template <class List, class Track>
void StopNamed(const List& list, const std::string& name, bool fade, Track*& current)
{
    // Unlike EraseNamed, the tracks stay in the list and can be played again later.
    for (const auto& track : list)
    {
        if (track->GetName() != name)
            continue;
        track->SetFadeEnabled(fade);
        track->Stop();
        if (track.get() == current)
            current = nullptr;
    }
}

} // namespace

// Reserving only sets starting capacities; the lists still grow past them.
CAudioManager::CAudioManager(platform::audio::AudioDevicePtr device)
    : m_device(std::move(device))
{
    m_sounds.reserve(96);
    m_music.reserve(16);
    m_ambients.reserve(64);
    m_voices.reserve(32);
    m_handedOut.reserve(128);
}

CAudioManager::~CAudioManager()
{
    // Clear drops the lists' references first. After that, lock() succeeds only for tracks some
    // outside holder still owns, and those are detached so they do not reach this destroyed
    // manager.
    Clear();
    for (const std::weak_ptr<CSoundTrack>& handed : m_handedOut)
    {
        if (std::shared_ptr<CSoundTrack> track = handed.lock())
            track->DetachManager();
    }
}

// `sampleRate` is written only on success. A failed open logs `failure`, the file and the reason,
// and returns null.
platform::audio::OutputStreamPtr CAudioManager::OpenFile(const std::string& file, const std::string& failure,
                                                         int& sampleRate) const
{
    std::string reason;
    std::unique_ptr<platform::audio::SampleSource> source = platform::audio::OpenSampleSource(file, &reason);
    if (!source)
    {
        GetGameLog()->Warning(failure + ". file = " + file + ": " + reason);
        return nullptr;
    }
    sampleRate = source->GetSampleRate();
    return m_device->OpenStream(std::move(source), true);
}

// Without a device it reports success but adds no track, so HasSound stays false for the name.
bool CAudioManager::LoadSound(const std::string& name, const std::string& file, bool openNow, float volume)
{
    if (!m_device)
        return true;
    SoundPtr track;
    // An opened track gets its stream and rate now; otherwise it keeps only the file name.
    if (openNow)
    {
        int sampleRate = 0;
        platform::audio::OutputStreamPtr stream = OpenFile(file, "Can't load sound", sampleRate);
        if (!stream)
            return false;
        // The track gets `this` so it can read the manager's volumes and fade speed.
        track = std::make_shared<CSoundTrack>(name, std::move(stream), this, sampleRate);
    }
    else
        track = std::make_shared<CSoundTrack>(name, file, this);
    track->SetVolume(volume);
    m_sounds.push_back(std::move(track));
    return true;
}

bool CAudioManager::LoadMusic(const std::string& name, const std::string& file, float volume)
{
    if (!m_device)
        return true;
    int sampleRate = 0;
    platform::audio::OutputStreamPtr stream = OpenFile(file, "Can't load music", sampleRate);
    if (!stream)
        return false;
    // Music is owned by the list alone, so removing it deletes it.
    auto track = std::make_unique<CMusicTrack>(name, std::move(stream), this, sampleRate);
    track->SetVolume(volume);
    m_music.push_back(std::move(track));
    return true;
}

bool CAudioManager::LoadAmbient(const std::string& name, const std::string& file, float volume)
{
    if (!m_device)
        return true;
    int sampleRate = 0;
    platform::audio::OutputStreamPtr stream = OpenFile(file, "Can't load ambiend sound", sampleRate);
    if (!stream)
        return false;
    auto track = std::make_unique<CAmbientSoundTrack>(name, std::move(stream), this, sampleRate);
    track->SetVolume(volume);
    m_ambients.push_back(std::move(track));
    return true;
}

bool CAudioManager::LoadVoice(const std::string& name, const std::string& file, float volume)
{
    if (!m_device)
        return true;
    int sampleRate = 0;
    platform::audio::OutputStreamPtr stream = OpenFile(file, "Can't load voice", sampleRate);
    if (!stream)
        return false;
    // A voice is shared like a sound, so GetVoice can hand it out and RememberHandedOut can track
    // it.
    auto track = std::make_shared<CVoiceTrack>(name, std::move(stream), this, sampleRate);
    track->SetVolume(volume);
    m_voices.push_back(std::move(track));
    return true;
}

bool CAudioManager::HasSound(const std::string& name) const
{
    return FirstNamed(m_sounds, name) != nullptr;
}

bool CAudioManager::HasMusic(const std::string& name) const
{
    return FirstNamed(m_music, name) != nullptr;
}

bool CAudioManager::HasAmbient(const std::string& name) const
{
    return FirstNamed(m_ambients, name) != nullptr;
}

bool CAudioManager::HasVoice(const std::string& name) const
{
    return FirstNamed(m_voices, name) != nullptr;
}

CAudioManager::SoundPtr CAudioManager::GetSound(const std::string& name)
{
    auto found = FindFirst(m_sounds, name);
    if (found == m_sounds.end())
        return nullptr;
    // The track is recorded before the copy is returned, so the destructor can detach it if the
    // holder outlives the manager.
    RememberHandedOut(*found);
    return *found;
}

CAudioManager::VoicePtr CAudioManager::GetVoice(const std::string& name)
{
    auto found = FindFirst(m_voices, name);
    if (found == m_voices.end())
        return nullptr;
    RememberHandedOut(*found);
    return *found;
}

void CAudioManager::RememberHandedOut(const SoundPtr& track)
{
    // Expired entries are pruned first, so the list holds only tracks some holder still owns.
    m_handedOut.erase(std::remove_if(m_handedOut.begin(), m_handedOut.end(),
                                     [](const std::weak_ptr<CSoundTrack>& t) { return t.expired(); }),
                      m_handedOut.end());
    // The list's own reference keeps an entry alive while the track is
    // listed, so a track handed out again must not be entered again: a
    // script that makes an entity on one sound every frame would grow the
    // list without end.
    const bool known = std::any_of(m_handedOut.begin(), m_handedOut.end(),
                                   [&track](const std::weak_ptr<CSoundTrack>& t) {
                                       // Neither pointer orders before the other only when both
                                       // share one control block, which means the same track, even
                                       // across weak and shared pointers.
                                       return !t.owner_before(track) && !track.owner_before(t);
                                   });
    if (!known)
        m_handedOut.push_back(track);
}

CMusicTrack* CAudioManager::GetMusic(const std::string& name) const
{
    return FirstNamed(m_music, name);
}

CAmbientSoundTrack* CAudioManager::GetAmbient(const std::string& name) const
{
    return FirstNamed(m_ambients, name);
}

// Only the first match leaves the list. A holder's copy keeps the track alive, and its handed-out
// entry stays until it expires.
bool CAudioManager::RemoveSound(const std::string& name)
{
    auto found = FindFirst(m_sounds, name);
    if (found == m_sounds.end())
        return false;
    m_sounds.erase(found);
    return true;
}

bool CAudioManager::RemoveVoice(const std::string& name)
{
    auto found = FindFirst(m_voices, name);
    if (found == m_voices.end())
        return false;
    m_voices.erase(found);
    return true;
}

// Every music track of that name is deleted; m_currentMusic is nulled if it was one of them.
void CAudioManager::RemoveMusic(const std::string& name)
{
    EraseNamed(m_music, name, m_currentMusic);
}

void CAudioManager::RemoveAmbient(const std::string& name)
{
    EraseNamed(m_ambients, name, m_currentAmbient);
}

void CAudioManager::PlaySound(const std::string& name, bool loop)
{
    // Only the first sound of the name plays, while StopSound stops every sound of that name.
    if (CSoundTrack* track = FirstNamed(m_sounds, name))
        track->Play(loop);
}

void CAudioManager::StopSound(const std::string& name)
{
    for (const SoundPtr& track : m_sounds)
    {
        if (track->GetName() == name)
            track->Stop();
    }
}

void CAudioManager::PlayMusic(const std::string& name, bool fade)
{
    // An empty callback makes the music repeat rather than play once.
    PlayMusic(name, fade, FinishCallback());
}

void CAudioManager::PlayMusic(const std::string& name, bool fade, FinishCallback onFinish)
{
    SwitchTo(GetMusic(name), m_currentMusic, fade, std::move(onFinish));
}

void CAudioManager::StopMusic(const std::string& name, bool fade)
{
    StopNamed(m_music, name, fade, m_currentMusic);
}

// Only the first match stops, without a fade. The current music is forgotten only if it is that
// track.
void CAudioManager::StopMusic(const std::string& name)
{
    CMusicTrack* track = GetMusic(name);
    if (!track)
        return;
    track->SetFadeEnabled(false);
    track->Stop();
    if (track == m_currentMusic)
        m_currentMusic = nullptr;
}

void CAudioManager::PlayAmbient(const std::string& name, bool fade)
{
    SwitchTo(GetAmbient(name), m_currentAmbient, fade, FinishCallback());
}

void CAudioManager::StopAmbient(const std::string& name, bool fade)
{
    StopNamed(m_ambients, name, fade, m_currentAmbient);
}

// m_currentAmbient stays set, so the next PlayAmbient stops this track again before playing the
// new one.
void CAudioManager::StopAmbient(const std::string& name)
{
    if (CAmbientSoundTrack* track = GetAmbient(name))
    {
        track->SetFadeEnabled(false);
        track->Stop();
    }
}

void CAudioManager::PauseCurrentMusic()
{
    // Does nothing when no music is current, for example after a StopMusic of that track.
    if (m_currentMusic)
        m_currentMusic->Pause();
}

void CAudioManager::ResumeCurrentMusic()
{
    // Playing again with the stored callback keeps a play-once track's finish call; a repeating
    // track passes its empty one.
    if (m_currentMusic)
        m_currentMusic->Play(m_currentMusic->GetFinishCallback());
}

std::string CAudioManager::GetCurrentMusicName() const
{
    // With no current music the name is empty, so an empty string also means "none".
    return m_currentMusic ? m_currentMusic->GetName() : std::string();
}

std::string CAudioManager::GetCurrentAmbientName() const
{
    return m_currentAmbient ? m_currentAmbient->GetName() : std::string();
}

void CAudioManager::SetUserVolume(float& stored, float volume)
{
    // For example, 1.5 is stored as 1 and -0.2 as 0.
    stored = std::clamp(volume, 0.0f, 1.0f);
}

void CAudioManager::SetSoundVolume(float volume)
{
    SetUserVolume(m_soundVolume, volume);
}

void CAudioManager::SetMusicVolume(float volume)
{
    SetUserVolume(m_musicVolume, volume);
}

void CAudioManager::SetVoiceVolume(float volume)
{
    SetUserVolume(m_voiceVolume, volume);
}

void CAudioManager::SetFadeSpeed(float speed)
{
    // A zero or negative speed becomes 0.01, so fades always progress.
    m_fadeSpeed = std::max(speed, 0.01f);
}

void CAudioManager::Update(float dt)
{
    // With no device the lists are always empty, since no load adds a track.
    if (!m_device)
        return;
    // By index: a music track's finish callback may load or remove tracks.
    for (std::size_t i = 0; i < m_music.size(); ++i)
        m_music[i]->Update(dt);
    // Each loop reads size() on every pass, so tracks added by a callback are updated in the same
    // frame.
    for (std::size_t i = 0; i < m_ambients.size(); ++i)
        m_ambients[i]->Update(dt);
    for (std::size_t i = 0; i < m_sounds.size(); ++i)
        m_sounds[i]->Update(dt);
    for (std::size_t i = 0; i < m_voices.size(); ++i)
        m_voices[i]->Update(dt);
}

void CAudioManager::Clear()
{
    // Tracks are stopped before the lists let go, so shared sounds and voices that holders keep do
    // not go on playing.
    for (const SoundPtr& track : m_sounds)
        track->Stop();
    for (const VoicePtr& track : m_voices)
        track->Stop();
    for (const auto& track : m_music)
        track->Stop();
    for (const auto& track : m_ambients)
        track->Stop();
    // The current pointers are nulled before the owned music and ambients are deleted, so they
    // never point at freed tracks.
    m_currentMusic = nullptr;
    m_currentAmbient = nullptr;
    // m_handedOut is left intact, so the destructor can still detach the tracks holders keep.
    m_sounds.clear();
    m_voices.clear();
    m_music.clear();
    m_ambients.clear();
}
