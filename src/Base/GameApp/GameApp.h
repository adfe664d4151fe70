// GameApp: the application shell made into this game: screen size, edition, save folder, title,
// factory, custom cursors, the start-up scripts and the Lua callbacks of the application.
#pragma once

#include "Brackwen/Engine/Application/Application.h"
#include "platform/files/FileLock.h"

#include <map>
#include <memory>
#include <string>

class CScriptErrorWatch;

// One per process, on the entry point's stack. Main thread only.
class GameApp : public Brackwen::CApplication
{
public:
    // Runs data/Scripts/Constants.lua and decides the edition, the save folder and the title.
    GameApp();
    // Lets the game manager's screens go before the shell and the engine tear down.
    ~GameApp() override;

    bool Update(float dt) override;
    bool Render() override;
    bool FocusLost() override;
    bool FocusGain() override;
    // Never lets the engine stop by itself: the game ends through PerformExit's quit flag.
    bool Exit() override;

    // The string table, the save folder's lock, the shell's Init, then the game manager, the Lua
    // side and the scripts' "InitResources" and "StartApplication". False, with the reason on
    // standard error (and in a message box where one can be shown), when another copy of the game
    // runs on the same save folder, the shell's Init fails, or a start-up script fails (from
    // data/Scripts/Constants.lua to "StartApplication": a game whose scripts broke off would show
    // a black window for ever).
    bool Init() override;
    void PerformExit() override;
    // Through the scripts' "DisplayMessage" while they run, else (before they are ready, and once
    // the game is closing) in the shell's message box.
    void ShowMessage(const std::string& caption, const std::string& text) override;
    void OnWindowModeChanged() override;

    void SetCustomCursor(const std::string& name);
    // Applied by the first Update in which the delay has run out; replaces an earlier pending one.
    void SetCustomCursor(const std::string& name, float delay);
    void PushDebugInfoString(const std::string& text);

    bool IsCollectorsEdition() const { return m_collectorsEdition; }
    bool AreScriptsReady() const { return m_scriptsReady; }
    const std::u16string& GetTitle() const { return m_title; }
    const std::string& GetDebugInfo() const { return m_debugInfo; }
    // Null for a name never set: the cursors built so far, each kept for reuse.
    Brackwen::CCursor* GetCachedCursor(const std::string& name) const;

private:
    // One running game per save folder: with the folder's lock held, removes the temporary files
    // of writers that died. False, with the reason said, when another copy holds the lock or no
    // folder of the player's own was found.
    bool TakeSaveFolder();
    std::shared_ptr<Brackwen::CCursor> MakeCursor(const std::string& name);
    void KeepRunningOneSecondUnfocused();
    // Connects the game manager's timers and texture fallback to the script API.
    static void ConnectScriptSeams();
    // True, with the first error said as the reason of a failed start, when a start-up script
    // has failed so far.
    bool StartUpScriptsFailed(const CScriptErrorWatch& errors) const;

    std::string m_pendingCursorName;
    float m_pendingCursorDelay = 0.0f;
    bool m_scriptsReady = false;
    std::string m_debugInfo;
    std::map<std::string, std::shared_ptr<Brackwen::CCursor>> m_cursorCache;
    bool m_collectorsEdition = false;
    // Taken by the save folder's search, before anything is written there, and held until the
    // game is gone; the system drops it if the process dies.
    std::unique_ptr<platform::FileLock> m_saveFolderLock;
    std::string m_saveFolderProblem;  // why there is no save folder
    bool m_saveFolderWritable = false;  // as the search found it: one write test a start
    // The script errors from the first start-up script on, until Init has ended.
    std::unique_ptr<CScriptErrorWatch> m_startUpErrors;
};

// The one GameApp, null before it is made and after it is gone.
GameApp* GetGameApp();

// Lua: the global "App" (the class "GameApp", "GetGameApp" and the bitwise functions are bound
// with every other binding).
void PublishGameApp(GameApp& app);
// The truthiness of a Lua global.
bool IsLuaGlobalTrue(const std::string& name);
void SetLuaGlobalNumber(const std::string& name, double value);
void PublishMouseHolder();
// Calls the global function of that name with the two texts, when there is one.
void CallDisplayMessage(const std::string& caption, const std::string& text);
