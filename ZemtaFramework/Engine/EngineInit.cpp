// CEngine::Init: audio, the game log, the engine core, the pack, the resource script and the
// entity manager, in this order, every step logged.
#include "ZemtaFramework/Engine/Engine.h"

#include "Brackwen/Core/GameLog.h"
#include "Brackwen/Engine/Audio/AudioManager.h"
#include "ZemtaFramework/EntityManager/EntityManager.h"
#include "engine/Resource/orbResourceManager.h"
#include "engine/TextBuffer.h"
#include "platform/audio/AudioDevice.h"
#include "platform/files/Files.h"
#include "platform/window/Desktop.h"

namespace ZemtaFramework {

bool CEngine::Init()
{
    // Audio starts first, before the game log has its file and before the engine core is
    // initiated; its own failure goes only to app.log and a message box.
    StartAudio();

    // Log.html sits in the save folder, which ApplySettings has already ended with a separator.
    GetGameLog()->SetFile(m_saveFolder + "Log.html");
    std::string executable;
    int error = 0;
    // A path that cannot be found is not fatal: the error code is logged instead.
    if (platform::ExecutablePath(executable, error))
        GetGameLog()->Info("Executable file path: " + executable);
    else
        GetGameLog()->Info("Error GetModuleFileName(). GetLastError() returns " + std::to_string(error));
    WriteProductionName();

    // On failure neither the resource manager nor the entity manager is made, and the current
    // entity manager stays null.
    if (!m_orb->System_Initiate())
    {
        LogError("Error ORB creating.");
        return false;
    }
    LogHint("ORB is created.");

    if (m_audioManager)
    {
        LogHint("AudioManager is created.");
        // A null device means StartAudio could not open one; the manager still exists and the game
        // runs without sound.
        if (m_audioManager->GetDevice())
        {
            // Volumes come from the [SYSTEM] section, defaulting to 1.0 for sounds and 0.8 for
            // music.
            m_audioManager->SetSoundVolume(m_orb->Ini_GetFloat("SYSTEM", "SoundVolume", 1.0f));
            m_audioManager->SetMusicVolume(m_orb->Ini_GetFloat("SYSTEM", "MusicVolume", 0.8f));
            LogHint("Audio device is created.");
        }
        else
        {
            LogWarning("Audio device is NOT created.");
        }
    }

    // An empty pack name skips the pack; a pack that fails to attach ends the start-up before the
    // resource script is read.
    if (!m_resourcePackName.empty() &&
        !m_orb->Resource_AttachPack(m_resourcePackName.c_str(), m_resourcePackPassword.c_str()))
    {
        LogError("Error ResPack attaching.");
        return false;
    }

    LoadResourceScript();

    // Created last and made current at once, so entities made from now on find their manager; the
    // destructor clears it first.
    m_entityManager = std::make_unique<CEntityManager>();
    SetCurrentEntityManager(m_entityManager.get());
    LogHint("EntityManager is created.");
    return true;
}

void CEngine::StartAudio()
{
    std::string reason;
    // A failed open leaves device null and its cause in reason.
    platform::audio::AudioDevicePtr device = platform::audio::OpenDevice("", "global=false", &reason);
    if (!device)
    {
        // Before the window exists, so the box has no owner; the log keeps it where no box can show.
        ORB* orb = m_orb.get();
        orb->System_Log("The sound device did not open: %s", reason.c_str());
        platform::ShowMessageBox(nullptr, "Warning", "Sound Card not detected. The game will continue without audio.",
                                 [orb](const std::string& line) { orb->System_Log("%s", line.c_str()); });
    }
    // The manager is made even with a null device.
    m_audioManager = std::make_unique<CAudioManager>(std::move(device));
}

void CEngine::WriteProductionName()
{
    // The logs are UTF-8: a title with letters beyond ASCII stays readable there.
    const std::string title = Utf16ToUtf8(m_title.c_str());
    const std::string version = Utf16ToUtf8(m_version.c_str());
    GetGameLog()->Info("Production name: " + title + " " + "( version: " + version + " )");
    m_orb->System_Log("Production name: %s ( version: %s )", title.c_str(), version.c_str());
}

void CEngine::LoadResourceScript()
{
    if (m_resourceScriptName.empty())
    {
        LogWarning("Resource file is not used.");
        return;
    }
    m_resourceManager = std::make_unique<orbResourceManager>(m_resourceScriptName.c_str());
    m_orb->System_Log("----HINT: ResourceManager is created. Resource file: %s", m_resourceScriptName.c_str());
    GetGameLog()->Info("ResourceManager is created. Resource file: " + m_resourceScriptName);
    // Only group 1 is loaded here; a failure is a warning and the start-up goes on.
    if (m_resourceManager->Precache(1))
        LogHint("Init resource group is loaded.");
    else
        LogWarning("Init resource group is NOT loaded.");
}

} // namespace ZemtaFramework
