// The engine class: owns the engine core, the resource script manager, the entity manager and the
// audio manager, starts them in a fixed and logged order and drives them from the frame callbacks.
#pragma once

#include "Brackwen/Core/ScriptRef.h"
#include "engine/ORB.h"

#include <cstdint>
#include <memory>
#include <string>

class CAudioManager;
class CEntityManager;
class orbResourceManager;

namespace ZemtaFramework {

// One per process: the constructor makes it the process-wide engine (GetEngine), through which
// the engine core's plain-function callbacks find it. Derived classes (the application shell and
// the game) set the protected members before ApplySettings and Init. Main thread only.
class CEngine
{
public:
    CEngine();
    // Tears down in reverse order of Init, each step logged; see Engine.cpp.
    virtual ~CEngine();

    CEngine(const CEngine&) = delete;
    CEngine& operator=(const CEngine&) = delete;

    // The scripts' "App" and GetEngine() name the engine through this token (ScriptRef.h): a
    // call through them once it is destroyed (from a finalizer at exit) is a Lua error.
    const std::shared_ptr<bool>& GetLifeToken() const { return m_life.Token(); }

    // Registers the callbacks and turns the members and the settings file into engine states.
    void ApplySettings();
    // Brings the subsystems up; false ends the start-up.
    bool Init();

    bool FrameFunc();
    bool RenderFunc();

    // The engine core calls plain functions, so each callback reaches the process-wide engine
    // through one of these; without an engine they answer false.
    static bool FrameFuncThunk();
    static bool RenderFuncThunk();
    static bool GfxRestoreThunk();
    static bool FocusLostThunk();
    static bool FocusGainThunk();
    static bool ExitThunk();
    static bool SessionLockThunk();
    static bool SessionUnlockThunk();

    // Hooks for derived classes, in the engine's slot order.
    virtual bool Update(float dt);  // after the managers, every frame; the result is not used
    virtual bool Render();          // after the entity tree
    virtual bool OnGfxRestore();
    virtual bool FocusLost();
    virtual bool FocusGain();
    virtual bool Exit();            // true lets the window close
    virtual bool OnSessionLock();
    virtual bool OnSessionUnlock();

    // Borrowed: the engine owns them. The managers are null until Init creates them.
    ORB* GetORB() const { return m_orb.get(); }
    CEntityManager* GetEntityManager() const { return m_entityManager.get(); }
    CAudioManager* GetAudioManager() const { return m_audioManager.get(); }
    orbResourceManager* GetResourceManager() const { return m_resourceManager.get(); }

    float GetMouseX() const { return m_mouseX; }
    float GetMouseY() const { return m_mouseY; }
    // The mouse holder moves the mouse for the rest of the frame: later hit tests read this.
    void SetMousePos(float x, float y)
    {
        m_mouseX = x;
        m_mouseY = y;
    }
    float GetScreenWidth() const { return m_screenWidth; }
    float GetScreenHeight() const { return m_screenHeight; }
    float GetDeviceWidth() const { return m_deviceWidth; }
    float GetDeviceHeight() const { return m_deviceHeight; }

    bool GetQuitFlag() const { return m_quit; }
    void SetQuitFlag(bool quit) { m_quit = quit; }

    std::string GetSavePath() const { return m_saveFolder; }

    // The sprite resource drawn as the engine's own mouse cursor.
    void SetCursorSpriteName(const std::string& name) { m_cursorSpriteName = name; }
    const std::string& GetCursorSpriteName() const { return m_cursorSpriteName; }

protected:
    struct SReleaseORB
    {
        void operator()(ORB* orb) const { orb->Release(); }
    };

    std::uint16_t m_iconId = 0;
    std::string m_iniFileName = "app.ini";
    std::string m_logFileName = "app.log";
    std::string m_resourceScriptName;  // empty: no resource script
    std::string m_resourcePackName;    // empty: no pack
    std::string m_resourcePackPassword;
    std::string m_cursorSpriteName = "Cursor";
    std::u16string m_title = u"Tovrel Application";
    std::u16string m_version;
    std::string m_saveFolder;  // prefix of app.ini, app.log and Log.html
    bool m_quit = false;
    bool m_drawSpriteCursor = true;
    std::unique_ptr<ORB, SReleaseORB> m_orb;
    float m_frameRate = 300.0f;
    float m_safeWidth = -1.0f;
    float m_safeHeight = -1.0f;
    float m_screenWidth = 800.0f;
    float m_screenHeight = 600.0f;
    float m_deviceWidth = 800.0f;
    float m_deviceHeight = 600.0f;
    float m_mouseX = 0.0f;
    float m_mouseY = 0.0f;
    float m_timeScale = 1.0f;
    std::unique_ptr<orbResourceManager> m_resourceManager;
    std::unique_ptr<CEntityManager> m_entityManager;
    std::unique_ptr<CAudioManager> m_audioManager;

private:
    // A start-up or teardown step, written to app.log with its prefix and to Log.html as an
    // entry of the matching kind.
    void LogHint(const std::string& text);
    void LogWarning(const std::string& text);
    void LogError(const std::string& text);

    // Sets an integer state from one of the float members; a value that no int can hold
    // leaves the state as it was, with a warning.
    void SetIntState(orbIntState state, float value, const char* what);

    void StartAudio();
    void WriteProductionName();
    void LoadResourceScript();

    CScriptLife m_life;
};

} // namespace ZemtaFramework

// The process-wide engine: the last one constructed and not yet destroyed; null when none lives.
ZemtaFramework::CEngine* GetEngine();
