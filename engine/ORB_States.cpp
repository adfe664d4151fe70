// The state table: boolean, callback, window-handle, integer and string
// states, set and read by their ids.
#include "engine/ORB_Impl.h"

#include "engine/DisplayModeSwitch.h"
#include "engine/TextBuffer.h"
#include "platform/files/Files.h"
#include "platform/ini/IniFile.h"

#include <cstdio>

// States that touch the device are stored, then pushed with _ApplyDeviceState only when a device
// exists; before that they are only recorded and take effect when the device is made.
void ORB_Impl::System_SetStateBool(orbBoolState state, bool value)
{
    switch (state)
    {
    case ORB_WINDOWED:
        // The window mode is frozen while a scene is open and in child-window mode.
        if (_IsSceneOpen() || m_hwndParent)
            return;
        if (!_HasDevice())
        {
            m_windowed = value;
            return;
        }
        // An unchanged value or a mode the display cannot give is ignored, and m_windowed keeps
        // its old value.
        if (value == m_windowed || !Gfx_IsModeAvailable(value, m_widescreen))
            return;
        SwitchDisplayMode(m_windowed, value, [this] { return _ApplyDisplayMode(); });
        return;
    case ORB_ZBUFFER:
        if (value != m_zBuffer)
        {
            m_zBuffer = value;
            if (_HasDevice())
                _ApplyDeviceState(state);
        }
        return;
    // Unlike the z-buffer, clamp and stencil states, the filter is reapplied even when the value
    // is unchanged.
    case ORB_TEXTUREFILTER:
        m_textureFilter = value;
        if (_HasDevice())
            _ApplyDeviceState(state);
        return;
    case ORB_USESOUND:
        if (value == m_useSound)
            return;
        m_useSound = value;
        // Sound is only started or stopped once the window exists, because System_Initiate calls
        // _SoundInit itself. Enabling it then posts the load error, but m_useSound stays true.
        if (m_hwnd)
        {
            if (value)
                _SoundInit();
            else
                _SoundDone();
        }
        return;
    case ORB_DONTSUSPEND:
        m_dontSuspend = value;
        return;
    case ORB_HIDEMOUSE:
        m_hideMouse = value;
        return;
    case ORB_WIDESCREEN:
        // In full screen with a device, a change switches the mode, and an unavailable mode leaves
        // m_widescreen unchanged. In windowed mode, before a device exists, or when the value is
        // unchanged, the value is only stored.
        if (_HasDevice() && !m_windowed && value != m_widescreen)
        {
            if (Gfx_IsModeAvailable(false, value))
                SwitchDisplayMode(m_widescreen, value, [this] { return _ApplyDisplayMode(); });
            return;
        }
        m_widescreen = value;
        return;
    case ORB_TEXTURECLAMP:
        if (value != m_textureClamp)
        {
            m_textureClamp = value;
            if (_HasDevice())
                _ApplyDeviceState(state);
        }
        return;
    case ORB_FRAMEPACING:
        m_framePacing = value;
        // Turning pacing off drops the last computed delay, so the frame loop stops waiting for
        // it.
        if (!value)
            m_pacingDelayMs = 0;
        return;
    case ORB_STENCIL:
        if (value != m_stencil)
        {
            m_stencil = value;
            if (_HasDevice())
                _ApplyDeviceState(state);
        }
        return;
    }
}

bool ORB_Impl::System_GetStateBool(orbBoolState state)
{
    switch (state)
    {
    case ORB_WINDOWED: return m_windowed;
    case ORB_ZBUFFER: return m_zBuffer;
    case ORB_TEXTUREFILTER: return m_textureFilter;
    case ORB_USESOUND: return m_useSound;
    case ORB_DONTSUSPEND: return m_dontSuspend;
    case ORB_HIDEMOUSE: return m_hideMouse;
    case ORB_WIDESCREEN: return m_widescreen;
    case ORB_TEXTURECLAMP: return m_textureClamp;
    case ORB_STENCIL: return m_stencil;
    // Frame pacing is set but never read back, as callers have always seen it.
    case ORB_FRAMEPACING: return false;
    }
    // Ids not listed read as false.
    return false;
}

void ORB_Impl::System_SetStateFunc(orbFuncState state, orbCallback value)
{
    switch (state)
    {
    case ORB_FRAMEFUNC: m_frameFunc = value; return;
    case ORB_RENDERFUNC: m_renderFunc = value; return;
    case ORB_FOCUSLOSTFUNC: m_focusLostFunc = value; return;
    case ORB_FOCUSGAINFUNC: m_focusGainFunc = value; return;
    case ORB_GFXRESTOREFUNC: m_gfxRestoreFunc = value; return;
    case ORB_EXITFUNC: m_exitFunc = value; return;
    case ORB_FULLSCREENCHANGEDFUNC: m_fullscreenChangedFunc = value; return;
    case ORB_FULLSCREENREQUESTFUNC: m_fullscreenRequestFunc = value; return;
    case ORB_SESSIONLOCKFUNC: m_sessionLockFunc = value; return;
    case ORB_SESSIONUNLOCKFUNC: m_sessionUnlockFunc = value; return;
    }
}

orbCallback ORB_Impl::System_GetStateFunc(orbFuncState state)
{
    // Only these callbacks can be read back.
    switch (state)
    {
    case ORB_FRAMEFUNC: return m_frameFunc;
    case ORB_RENDERFUNC: return m_renderFunc;
    case ORB_FOCUSLOSTFUNC: return m_focusLostFunc;
    case ORB_FOCUSGAINFUNC: return m_focusGainFunc;
    case ORB_EXITFUNC: return m_exitFunc;
    default: return nullptr;
    }
}

void ORB_Impl::System_SetStateHwnd(orbHwndState state, HWND value)
{
    // The parent selects child-window mode, so it can only be chosen before the window exists.
    if (state == ORB_HWNDPARENT && !m_hwnd)
        m_hwndParent = value;
}

HWND ORB_Impl::System_GetStateHwnd(orbHwndState state)
{
    switch (state)
    {
    case ORB_HWND: return m_hwnd;
    case ORB_HWNDPARENT: return m_hwndParent;
    }
    return nullptr;
}

void ORB_Impl::System_SetStateInt(orbIntState state, int value)
{
    switch (state)
    {
    // Screen, desktop and safe-area sizes can only be set before the device exists; later writes
    // are ignored.
    case ORB_SCREENWIDTH: if (!_HasDevice()) m_screenWidth = value; return;
    case ORB_SCREENHEIGHT: if (!_HasDevice()) m_screenHeight = value; return;
    case ORB_SCREENBPP: if (!_HasDevice()) m_screenBPP = value; return;
    case ORB_DESKTOPWIDTH: if (!_HasDevice()) m_desktopWidth = value; return;
    case ORB_DESKTOPHEIGHT: if (!_HasDevice()) m_desktopHeight = value; return;
    case ORB_SAFEWIDTH: if (!_HasDevice()) m_safeWidth = value; return;
    case ORB_SAFEHEIGHT: if (!_HasDevice()) m_safeHeight = value; return;
    // The engine's own sound library is never loaded (see ORB_Sound.cpp), so
    // the rate and the volumes are only stored.
    case ORB_SAMPLERATE: m_sampleRate = value; return;
    case ORB_FXVOLUME: m_fxVolume = value; return;
    case ORB_MUSVOLUME: m_musVolume = value; return;
    case ORB_STREAMVOLUME: m_streamVolume = value; return;
    case ORB_FPS:
    {
        // The frame rate cannot change while a scene is open.
        if (_IsSceneOpen())
            return;
        // Frame sync is reapplied only when the value crosses between -1 and the non-negative
        // rates. For example, 60 to -1 reapplies it, while 60 to 30 changes only the fixed frame
        // time.
        bool syncChanged = (m_fps < 0) != (value < 0);
        m_fps = value;
        if (_HasDevice() && syncChanged)
            _ApplyFrameSync();
        m_fixedFrameMs = CFrameTimer::FixedFrameMs(value);
        return;
    }
    // These are read-only values, so writes are ignored.
    case ORB_POWERSTATUS:
    case ORB_FRAMEPACE:
        return;
    case ORB_STENCILMODE:
        // The stencil mode is applied only with a device and only when it changes; before a device
        // exists the value is dropped.
        if (!_HasDevice() || value == m_stencilMode)
            return;
        m_stencilMode = value;
        _ApplyStencilMode();
        return;
    }
}

int ORB_Impl::System_GetStateInt(orbIntState state)
{
    switch (state)
    {
    case ORB_SCREENWIDTH: return m_screenWidth;
    case ORB_SCREENHEIGHT: return m_screenHeight;
    case ORB_SCREENBPP: return m_screenBPP;
    case ORB_SAMPLERATE: return m_sampleRate;
    case ORB_FXVOLUME: return m_fxVolume;
    case ORB_MUSVOLUME: return m_musVolume;
    case ORB_STREAMVOLUME: return m_streamVolume;
    case ORB_FPS: return m_fps;
    case ORB_POWERSTATUS: return m_powerStatus;
    case ORB_DESKTOPWIDTH: return m_desktopWidth;
    case ORB_DESKTOPHEIGHT: return m_desktopHeight;
    case ORB_SAFEWIDTH: return m_safeWidth;
    case ORB_SAFEHEIGHT: return m_safeHeight;
    // The stencil mode is write-only.
    case ORB_STENCILMODE: return 0;
    // -1 reports the display's refresh rate, a positive rate reports itself, and 0 or any other
    // negative value reports 0.
    case ORB_FRAMEPACE: return m_fps == -1 ? m_displayPacer.RefreshRate() : m_fps > 0 ? m_fps : 0;
    }
    return 0;
}

void ORB_Impl::System_SetStateString(orbStringState state, const char* value)
{
    switch (state)
    {
    case ORB_ICON:
        // Kept as given: it may be an integer resource id rather than text.
        m_icon = value;
        _ApplyWindowIcon();
        return;
    case ORB_TITLE:
        // The char pointer is taken to hold UTF-16 text, and the getter hands the same UTF-16
        // buffer back through a char pointer.
        _SetTitle(reinterpret_cast<const char16_t*>(value));
        return;
    case ORB_INIFILE:
        _SetIniFile(value);
        return;
    case ORB_LOGFILE:
        _SetLogFile(value);
        return;
    }
}

const char* ORB_Impl::System_GetStateString(orbStringState state)
{
    switch (state)
    {
    case ORB_ICON: return m_icon;
    case ORB_TITLE: return reinterpret_cast<const char*>(m_title);
    // An empty buffer is reported as null, i.e. no file set.
    case ORB_INIFILE: return m_iniFile[0] ? m_iniFile : nullptr;
    case ORB_LOGFILE: return m_logFile[0] ? m_logFile : nullptr;
    }
    return nullptr;
}

void ORB_Impl::_SetTitle(const char16_t* title)
{
    // A null title becomes empty; a longer one is cut to kTitleSize.
    CopyCut(m_title, kTitleSize, title ? title : u"");
    if (m_hwnd)
        _ApplyWindowTitle();
}

void ORB_Impl::_SetIniFile(const char* name)
{
    // The previous ini file is dropped first, so an empty, null or too-long name leaves no ini
    // file in use.
    m_iniFile[0] = '\0';
    m_ini.reset();
    if (!name || !*name)
        return;
    std::string path = _MakePath(name);
    // A cut path would name another file; the settings are then not used.
    if (!CopyCut(m_iniFile, kPathSize, path))
    {
        m_iniFile[0] = '\0';
        System_Log("Ini file path too long: %s", path.c_str());
        return;
    }
    m_ini = std::make_unique<platform::IniFile>(path);
}

void ORB_Impl::_SetLogFile(const char* name)
{
    // The path is made before the lock is taken; only the log state is guarded.
    std::string path = name && *name ? _MakePath(name) : std::string();
    std::lock_guard<std::mutex> lock(m_logMutex);
    m_logFile[0] = '\0';
    // m_logUnwritable ends up true only when a path was given but could not be used. Clearing the
    // name clears it too.
    m_logUnwritable = !path.empty();
    // A cut path would name another file, which must not be emptied.
    if (path.empty() || path.size() >= kPathSize)
        return;
    // Each run's log starts empty.
    FILE* file = platform::OpenFileForWriting(path, platform::WriteOpen::Replace, platform::PathMatch::Exact);
    if (!file)
        return;
    m_logUnwritable = false;
    std::fclose(file);
    // m_logFile is only set after the file was opened, so logging never targets a path that failed
    // to open.
    CopyCut(m_logFile, kPathSize, path);
}
