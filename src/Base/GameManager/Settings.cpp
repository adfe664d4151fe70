// The settings of the current player: applied to the audio, the window and the cursor, stored
// in the player's preferences and, for the display, in app.ini.
#include "src/Base/GameManager/GameManager.h"

#include "Brackwen/Engine/Application/Application.h"
#include "Brackwen/Engine/Audio/AudioManager.h"
#include "ZemtaFramework/Engine/Engine.h"

#include <algorithm>
#include <cmath>

namespace {

CAudioManager* Audio()
{
    return GetEngine() ? GetEngine()->GetAudioManager() : nullptr;
}

// With no player current: the volume a new player starts with, as app.ini's [SYSTEM] says it
// (SoundVolume, MusicVolume), within 0..1; 0.5 where it says nothing or no number.
float StartingVolume(const char* name)
{
    ORB* orb = GetEngine() ? GetEngine()->GetORB() : nullptr;
    const float volume = orb ? orb->Ini_GetFloat("SYSTEM", name, 0.5f) : 0.5f;
    return std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.5f;
}

void WriteSystemSetting(const char* name, int value)
{
    if (GetEngine() && GetEngine()->GetORB())
        GetEngine()->GetORB()->Ini_SetInt("SYSTEM", name, value);
}

} // namespace

float CGameManager::GetMusicVolume() const
{
    return m_currentPlayer ? m_currentPlayer->preferences.musicVolume : StartingVolume("MusicVolume");
}

float CGameManager::GetSoundVolume() const
{
    return m_currentPlayer ? m_currentPlayer->preferences.soundVolume : StartingVolume("SoundVolume");
}

float CGameManager::GetVoiceVolume() const
{
    return m_currentPlayer ? m_currentPlayer->preferences.voiceVolume : 0.5f;
}

// The audio manager clamps; the player keeps the value as given, which scripts read back.
void CGameManager::SetMusicVolume(float volume)
{
    if (CAudioManager* audio = Audio())
        audio->SetMusicVolume(volume);
    if (m_currentPlayer)
        m_currentPlayer->preferences.musicVolume = volume;
}

void CGameManager::SetSoundVolume(float volume)
{
    if (CAudioManager* audio = Audio())
        audio->SetSoundVolume(volume);
    if (m_currentPlayer)
        m_currentPlayer->preferences.soundVolume = volume;
}

void CGameManager::SetVoiceVolume(float volume)
{
    if (CAudioManager* audio = Audio())
        audio->SetVoiceVolume(volume);
    if (m_currentPlayer)
        m_currentPlayer->preferences.voiceVolume = volume;
}

bool CGameManager::GetFullScreen() const
{
    if (!m_currentPlayer)
        return true;
    // What the options show is the window as it is: a switch the application refused keeps the
    // wish in the preferences, for the next start, but not on screen.
    return m_application ? m_application->IsFullScreen() : m_currentPlayer->preferences.fullscreen;
}

// The wish is stored even when the application refuses the switch.
void CGameManager::SetFullScreen(bool fullScreen)
{
    WriteSystemSetting("Windowed", fullScreen ? 0 : 1);
    if (m_application)
        m_application->SetFullScreen(fullScreen, false);
    if (m_currentPlayer)
        m_currentPlayer->preferences.fullscreen = fullScreen;
}

bool CGameManager::GetWidescreen() const
{
    return m_currentPlayer ? m_currentPlayer->preferences.widescreen : true;
}

void CGameManager::SetWidescreen(bool widescreen)
{
    WriteSystemSetting("Widescreen", widescreen ? 1 : 0);
    if (m_application)
        m_application->SetWidescreen(widescreen);
    if (m_currentPlayer)
        m_currentPlayer->preferences.widescreen = widescreen;
}

bool CGameManager::GetShowCustomCursor() const
{
    return m_currentPlayer ? m_currentPlayer->preferences.customCursor : true;
}

void CGameManager::SetShowCustomCursor(bool show)
{
    if (m_application)
        m_application->SetCursorMode(show ? Brackwen::ECursorDisplayMode::Sprite
                                          : Brackwen::ECursorDisplayMode::SystemCursor);
    if (m_currentPlayer)
        m_currentPlayer->preferences.customCursor = show;
}
