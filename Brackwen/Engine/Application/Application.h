// CApplication: the application shell over the engine: display checks and mode choice, the
// cursor modes, pausing media while out of focus, player messages, the factory and the loop.
#pragma once

#include "Brackwen/Engine/Application/FactoryBase.h"
#include "Brackwen/GUI/MouseHolder/Cursor.h"
#include "ZemtaFramework/Engine/Engine.h"

#include <memory>
#include <string>
#include <vector>

namespace ZemtaFramework {
class CEntity;
class CMusicTrack;
} // namespace ZemtaFramework

namespace Brackwen {

class CRenderContext;
class CResourcePreloadManager;
class CApplication;

// Shows a message to the player and returns when it is closed; where no box can be shown the
// text goes to the engine core's log.
void ShowMessageBox(CApplication& application, const std::string& caption, const std::string& text);

class CApplication : public ZemtaFramework::CEngine
{
public:
    CApplication();
    // Deletes the render-state stack, stops and joins the preloader's worker, then releases the
    // factory and the cursor, all before the engine tears down.
    ~CApplication() override;

    bool Update(float dt) override;
    bool Render() override;
    bool FocusLost() override;
    bool FocusGain() override;
    bool OnSessionUnlock() override;

    // Decides whether and how the game can run on this display, then starts the engine; false
    // means the game must not start.
    virtual bool Init();
    // Ends the game; the game's override sets the quit flag.
    virtual void PerformExit();
    // Texts are already localized.
    virtual void ShowMessage(const std::string& caption, const std::string& text);
    virtual void OnWindowModeChanged();

    // Seeds the random numbers from the clock and runs the frame loop until the quit flag.
    bool Run();

    bool IsFullScreen() const;
    bool IsWidescreen() const;
    void SetWidescreen(bool widescreen);
    bool GetDontSuspend() const;
    void SetDontSuspend(bool dontSuspend);
    // A refused switch is announced unless silent and leaves the mode as it is.
    void SetFullScreen(bool fullScreen, bool silent);
    void Minimize();
    // Opens the address on the first line of the text file; a missing file is ignored.
    void OpenUrlFromFile(const std::string& fileName);

    CCursor* GetCursor() const { return m_cursor.get(); }
    void SetCursor(const std::shared_ptr<CCursor>& cursor);
    void SetCursorMode(ECursorDisplayMode mode);
    ECursorDisplayMode GetCursorMode() const { return m_cursorMode; }
    void SetTrackMouseNotOverWindow(bool track) { m_trackMouseOutsideWindow = track; }
    // The font of the word shown while the game stands still out of focus, and its scale; the
    // built-in font (three times its size) until the game names its own, and where that one
    // cannot be loaded.
    void SetPauseSignFont(const std::string& fontName, float scale);

    std::shared_ptr<CFactoryBase> GetFactory() const { return m_factory; }
    void SetFactory(const std::shared_ptr<CFactoryBase>& factory) { m_factory = factory; }

    // A display mode exists for the screen size or for the device (widescreen) size.
    bool IsFullScreenModeSupported() const;
    // A display mode exists for the screen size: plain full screen switches the display to it,
    // where otherwise it shows the widescreen picture, scaled and centred on the desktop.
    bool HasScreenSizeMode() const;
    // The screen fits the desktop or some full-screen mode exists; logs an error otherwise.
    bool CheckResolution();
    // Asked before every window-mode switch; refuses to leave full screen while it is required.
    bool CanLeaveFullScreen();

    static bool BeforeWindowModeChangeThunk();
    static bool AfterWindowModeChangeThunk();

protected:
    // Frames paced by the display: vertical sync where the driver offers it, otherwise no more
    // frames than the display refreshes. Programs that measure raw speed turn it off before Init.
    bool m_framesPacedByDisplay = true;

    // The display as the checks see it; tests script it. The work area is the size a maximized
    // window's client area can have; 0 x 0 when the display cannot be asked.
    virtual void GetWorkArea(int& width, int& height) const;
    // Some display mode has exactly this size, at any depth or refresh rate.
    virtual bool DisplayModeExists(int width, int height) const;

private:
    void ReadWorkArea();
    bool FitsDesktop() const;
    bool HasDisplayMode(float width, float height) const;
    void ForceFullScreenIfNeeded();
    void SelectWideModeIfNeeded();
    void SelectNormalModeIfNeeded();
    void ForceWindowIfNeeded();
    // Looks both keys up in the string table; the box is the shell's own, the message the
    // game's override may take over.
    void ShowLocalizedBox(const std::string& captionKey, const std::string& textKey);
    void ShowLocalizedMessage(const std::string& captionKey, const std::string& textKey);

    void ApplyCursorMode();
    // The picture dimmed, with the word, while the game stands still out of focus.
    void RenderPauseSign();
    void UpdateCursorOutsideWindow();
    void UpdateCursorOverFrame();
    void SetCursorHandle(HCURSOR cursor);
    // Stop or Go on every movie entity whose parent exists and is not paused.
    void ForEachRunningMovie(bool stop);

    bool m_fullScreenRequired = false;
    bool m_modeChangeInProgress = false;
    bool m_hasFocus = true;
    bool m_trackMouseOutsideWindow = true;
    int m_workAreaWidth = 0;
    int m_workAreaHeight = 0;
    bool m_skipNextFocusCheck = false;
    std::shared_ptr<CCursor> m_cursor;
    ECursorDisplayMode m_cursorMode = ECursorDisplayMode::Arrow;
    std::shared_ptr<CFactoryBase> m_factory;
    // Starts true so that no focus gain runs the checks before the first focus loss.
    bool m_deviceLostAtFocusLoss = true;

    std::unique_ptr<CRenderContext> m_renderContext;
    CResourcePreloadManager* m_preloader = nullptr;  // process-wide; borrowed once Init started it
    // What the last focus loss paused, so that a focus gain resumes only that. Compared, never
    // dereferenced, until found alive again.
    std::vector<const ZemtaFramework::CEntity*> m_moviesStoppedAtFocusLoss;
    ZemtaFramework::CMusicTrack* m_musicPausedAtFocusLoss = nullptr;
    bool m_modeCallbacksRegistered = false;
    bool m_cursorModeSaved = false;
    ECursorDisplayMode m_savedCursorMode = ECursorDisplayMode::Arrow;
    std::string m_pauseSignFont;
    float m_pauseSignScale = 1.0f;
};

} // namespace Brackwen
