// CEngine::ApplySettings: the callbacks, the settings file and the members as engine states.
#include "ZemtaFramework/Engine/Engine.h"

#include "Brackwen/Core/GameLog.h"
#include "Brackwen/Core/PathHelpers.h"
#include "platform/files/Files.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace {

// Installs the shipped settings on the first start only: a player's settings are never replaced,
// and without a shipped file there is none (every key then takes its default).
void CopySettingsIfAbsent(const std::string& source, const std::string& target)
{
    if (IsFileExists(target))
        return;
    std::string bytes;
    if (platform::ReadWholeFile(source, bytes, platform::ReadLimit::Settings))
        platform::WriteFileAtomically(target, bytes);
}

bool FitsInt(float value)
{
    // Converting a float that no int can hold (or NaN) is undefined, so it is caught first.
    const double truncated = std::trunc(static_cast<double>(value));
    return truncated >= static_cast<double>(std::numeric_limits<int>::min()) &&
           truncated <= static_cast<double>(std::numeric_limits<int>::max());
}

} // namespace

namespace ZemtaFramework {

void CEngine::ApplySettings()
{
    ORB* orb = m_orb.get();
    orb->System_SetStateFunc(ORB_FRAMEFUNC, &CEngine::FrameFuncThunk);
    orb->System_SetStateFunc(ORB_RENDERFUNC, &CEngine::RenderFuncThunk);
    orb->System_SetStateFunc(ORB_GFXRESTOREFUNC, &CEngine::GfxRestoreThunk);
    orb->System_SetStateFunc(ORB_FOCUSLOSTFUNC, &CEngine::FocusLostThunk);
    orb->System_SetStateFunc(ORB_FOCUSGAINFUNC, &CEngine::FocusGainThunk);
    orb->System_SetStateFunc(ORB_EXITFUNC, &CEngine::ExitThunk);
    orb->System_SetStateFunc(ORB_SESSIONLOCKFUNC, &CEngine::SessionLockThunk);
    orb->System_SetStateFunc(ORB_SESSIONUNLOCKFUNC, &CEngine::SessionUnlockThunk);

    // The save folder is a prefix; the save-folder search falls back to "." without a separator,
    // which would otherwise put ".app.ini" into the working folder.
    if (!m_saveFolder.empty() && m_saveFolder.back() != '\\' && m_saveFolder.back() != '/')
        m_saveFolder += '\\';
    const std::string settingsPath = m_saveFolder + m_iniFileName;
    const std::string logPath = m_saveFolder + m_logFileName;
    GetGameLog()->SetSaveFolder(m_saveFolder);

    // The copy goes where the engine core will read the settings from.
    CopySettingsIfAbsent(m_iniFileName, orb->Resource_MakePath(settingsPath.c_str()));

    orb->System_SetStateString(ORB_INIFILE, settingsPath.c_str());
    // From here on app.log holds this run.
    orb->System_SetStateString(ORB_LOGFILE, logPath.c_str());
    // An integer resource id travels as the name pointer itself.
    orb->System_SetStateString(ORB_ICON, reinterpret_cast<const char*>(static_cast<std::uintptr_t>(m_iconId)));
    orb->System_SetStateString(ORB_TITLE, reinterpret_cast<const char*>(m_title.c_str()));

    SetIntState(ORB_SCREENWIDTH, m_screenWidth, "Screen width");
    SetIntState(ORB_SCREENHEIGHT, m_screenHeight, "Screen height");
    SetIntState(ORB_DESKTOPWIDTH, m_deviceWidth, "Device width");
    SetIntState(ORB_DESKTOPHEIGHT, m_deviceHeight, "Device height");
    SetIntState(ORB_SAFEWIDTH, m_safeWidth, "Safe width");
    SetIntState(ORB_SAFEHEIGHT, m_safeHeight, "Safe height");

    orb->System_SetStateBool(ORB_WINDOWED, orb->Ini_GetInt("SYSTEM", "Windowed", 0) != 0);
    orb->System_SetStateBool(ORB_WIDESCREEN, orb->Ini_GetInt("SYSTEM", "Widescreen", 0) != 0);
    orb->System_SetStateBool(ORB_HIDEMOUSE, orb->Ini_GetInt("SYSTEM", "SysCursor", 0) == 0);

    SetIntState(ORB_FPS, m_frameRate, "Frame rate");
    // All audio goes through the audio manager; the engine core's own sound stays off.
    orb->System_SetStateBool(ORB_USESOUND, false);
    orb->System_SetStateBool(ORB_ZBUFFER, true);
}

void CEngine::SetIntState(orbIntState state, float value, const char* what)
{
    if (!FitsInt(value))
    {
        LogWarning(std::string(what) + " " + std::to_string(value) + " is out of range; " +
                   std::to_string(m_orb->System_GetStateInt(state)) + " is kept.");
        return;
    }
    m_orb->System_SetStateInt(state, static_cast<int>(value));
}

} // namespace ZemtaFramework
