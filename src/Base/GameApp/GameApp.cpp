// GameApp's start-up, per-frame work, focus, exit and messages.
#include "src/Base/GameApp/GameApp.h"

#include "Brackwen/Core/GameLog.h"
#include "Brackwen/Core/ScriptDocs/ScriptDocs.h"
#include "Brackwen/Core/ScriptErrorContext.h"
#include "Brackwen/Core/ScriptHost.h"
#include "Brackwen/Core/StringHelpers.h"
#include "Brackwen/Engine/ResourceCache/CResourceManager.h"
#include "Brackwen/Engine/StringTable/StringTable.h"
#include "Brackwen/GUI/Console/Console.h"
#include "ZemtaFramework/Display/DisplayModes.h"
#include "ZemtaFramework/Display/SaveFolder.h"
#include "engine/Font/orbFont.h"
#include "src/Base/GameBindings/GameTimers.h"
#include "src/Base/GameBindings/ScriptAnimation.h"
#include "src/Base/GameManager/GameManager.h"
#include "src/GameObject/Factory.h"
#include "src/Screens/Scripted/ScriptedGameScreen.h"
#include "src/Base/StartUp/StartUp.h"
#include "platform/files/FileLock.h"
#include "platform/system/TerminationSignals.h"
#include "platform/settings/SettingsKey.h"

#include <utf8cpp/utf8.h>

#include <iterator>

namespace {

const char16_t* const BuildDate = u"Oct 16 2012";
const char16_t* const BuiltInTitle = u"Quendral: Velmarch";
const char16_t* const EditionSuffix = u" Collector's Edition";

// Nothing reads the debug information; keeping only its tail stops the one line per screen and
// frame that scripted screens append from growing without end.
const std::size_t DebugInfoLimit = 64 * 1024;

GameApp* TheGameApp = nullptr;

std::u16string ToUtf16(const std::string& text)
{
    std::string valid;
    utf8::replace_invalid(text.begin(), text.end(), std::back_inserter(valid), 0xFFFD);
    std::u16string wide;
    utf8::utf8to16(valid.begin(), valid.end(), std::back_inserter(wide));
    return wide;
}

void CallScriptFunctionIfPresent(const std::string& name)
{
    CScriptHost* host = GetScriptHost();
    if (host->FunctionExists(name))
        host->CallFunction(name);
}

} // namespace

GameApp* GetGameApp()
{
    return TheGameApp;
}

GameApp::GameApp()
{
    TheGameApp = this;
    m_screenWidth = 1024.0f;
    m_screenHeight = 768.0f;
    ChooseDisplayMode(m_screenWidth, m_screenHeight, m_deviceWidth, m_deviceHeight, false);

    SetLuaGlobalNumber("SCR_W", m_screenWidth);
    SetLuaGlobalNumber("SCR_H", m_screenHeight);
    m_startUpErrors = std::make_unique<CScriptErrorWatch>();
    GetScriptHost()->DoFile("data/Scripts/Constants.lua");
    m_collectorsEdition = IsLuaGlobalTrue("IS_COLLECTORS_EDITION");

    // The fallback is the game's own folder, the working folder by now.
    m_saveFolder = FindSaveFolder(m_collectorsEdition ? "Tovrel Game Studios\\Quendral - Velmarch\\CE\\"
                                                      : "Tovrel Game Studios\\Quendral - Velmarch\\SE\\",
                                  ".");
    SSaveFolderFindings saves = TakeSaveFolderFindings();
    m_saveFolderLock = std::move(saves.lock);
    m_saveFolderProblem = saves.problem;
    m_saveFolderWritable = saves.writable;
    m_iconId = 101;
    m_version = std::u16string(u"build ") + BuildDate;
    m_title = BuiltInTitle;
    if (m_collectorsEdition)
        m_title += EditionSuffix;
    m_resourceScriptName = "data\\Resource\\main.res";
    SetFactory(std::make_shared<Brackwen::CFactory>());
    CScriptedGameScreen::SetDebugInfoSink([](const std::string& text) {
        if (TheGameApp)
            TheGameApp->PushDebugInfoString(text);
    });
}

GameApp::~GameApp()
{
    CScriptedGameScreen::SetDebugInfoSink(nullptr);
    // The manager exists only once Init got that far; asking for it otherwise would make it.
    if (m_scriptsReady)
        CGameManager::Instance()->ReleaseScreens();
    m_cursorCache.clear();
    TheGameApp = nullptr;
}

bool GameApp::Init()
{
    // Errors after the start are reported and the game goes on; these end it.
    const std::unique_ptr<CScriptErrorWatch> startUpErrors = std::move(m_startUpErrors);
    CStringTable* strings = GetStringTable();
    strings->Load("data\\text\\strings.txt");
    if (startUpErrors && StartUpScriptsFailed(*startUpErrors))
        return false;
    const std::string titleKey = IsLuaGlobalTrue("IS_COLLECTORS_EDITION") ? "TITLE_CE" : "TITLE_SE";
    if (strings->Has(titleKey))
        m_title = ToUtf16(strings->Get(titleKey));

    if (!TakeSaveFolder())
        return false;
    if (!CApplication::Init())
    {
        ReportFailedStart(strings->Get("ERRORS"), "The game could not start; its log in " + m_saveFolder + " says why.");
        return false;
    }

    SetCursorMode(Brackwen::ECursorDisplayMode::Sprite);
    // The word over the paused game in the letters of the game's own titles.
    SetPauseSignFont(FONT_NOTE, 1.0f);
    CGameManager* manager = CGameManager::Instance();
    if (startUpErrors && StartUpScriptsFailed(*startUpErrors))
        return false;
    ConnectScriptSeams();
    manager->SetUsersFilePath("data\\users.xml");
    manager->LoadPlayers();
    // A save folder kept although it cannot be written (it holds the players' saves): the player
    // hears of it as the game starts, not at the first save that fails.
    if (!m_saveFolderWritable)
        manager->ReportUnwritableSaveFolder(m_saveFolder);
    m_scriptsReady = true;

    PublishGameApp(*this);
    Brackwen::CConsole::GetInstance()->Hide();
    PublishMouseHolder();

    Brackwen::CResourceManager::FontPointer font = Brackwen::GetResourceManager()->GetFont(FONT_DEFAULT, true);
    if (orbFont* shared = font.Get())
    {
        shared->SetScale(0.7f);
        shared->SetTracking(-9.0f);
    }

    CallScriptFunctionIfPresent("InitResources");
    if (startUpErrors && StartUpScriptsFailed(*startUpErrors))
        return false;
    GetORB()->System_SetStateBool(ORB_DONTSUSPEND, true);
    GetORB()->System_SetStateBool(ORB_TEXTURECLAMP, false);
    m_drawSpriteCursor = false;
    SetCustomCursor("CursorDefault");
    CallScriptFunctionIfPresent("StartApplication");
    return !(startUpErrors && StartUpScriptsFailed(*startUpErrors));
}

bool GameApp::StartUpScriptsFailed(const CScriptErrorWatch& errors) const
{
    if (!errors.Failed())
        return false;
    // Standard error has had the whole report (and the log has it too): this says what it meant.
    ReportFailedStart(GetStringTable()->Get("ERRORS"),
                      "The game cannot start: a start-up script failed.\n" + errors.FirstError());
    return true;
}

bool GameApp::TakeSaveFolder()
{
    // A start without a folder of the player's own would write the saves where others can reach them.
    if (!m_saveFolderLock)
    {
        ReportFailedStart(GetStringTable()->Get("ERRORS"), m_saveFolderProblem);
        return false;
    }
    switch (m_saveFolderLock->GetState())
    {
    case platform::FileLock::State::HeldElsewhere:
        // Before anything is written: the running copy's saves, settings and logs stay its own.
        ReportFailedStart(GetStringTable()->Get("ERRORS"), GetStringTable()->Get("ALREADY_RUNNING"));
        return false;
    case platform::FileLock::State::Failed:
        // A folder that cannot hold the lock cannot hold saves either; the game still plays.
        GetGameLog()->Warning("The save folder " + EscapeHtml(m_saveFolder) +
                              " cannot be locked against a second copy of the game.");
        break;
    case platform::FileLock::State::Held:
        break;
    }
    // Files that a copy killed while writing left behind (the players' files go with their folder).
    platform::RemoveStaleTemporaryFiles(m_saveFolder);
    const std::string settings = platform::SettingsFilePath();
    if (!settings.empty())
        platform::RemoveStaleTemporaryFiles(settings.substr(0, settings.find_last_of('/') + 1));
    return true;
}

void GameApp::ConnectScriptSeams()
{
    GameBindings::SetGameTimerSource([] { return &CGameManager::Instance()->GetTimer(); });
    GameBindings::SetCurrentScreenTimerSource([]() -> Brackwen::Timer* {
        Brackwen::CScreenEx* screen = CGameManager::Instance()->GetCurrentScreen();
        return screen ? &screen->GetTimer() : nullptr;
    });
    GameBindings::SetAnimationTextureSource(&CGameManager::GetTextureWithDdsFallback);
}

bool GameApp::Update(float dt)
{
    if (!m_pendingCursorName.empty())
    {
        const float rest = m_pendingCursorDelay - dt;
        if (rest <= 0.0f)
        {
            m_pendingCursorDelay = 0.0f;
            const std::string name = m_pendingCursorName;
            m_pendingCursorName.clear();
            SetCustomCursor(name);
        }
        else
            m_pendingCursorDelay = rest;
    }
    if (m_scriptsReady)
    {
        Brackwen::Timer& timer = CGameManager::Instance()->GetTimer();
        if (!timer.IsPaused())
            timer.Update(dt);
    }
    return CApplication::Update(dt);
}

bool GameApp::Render()
{
    CApplication::Render();
    return false;
}

bool GameApp::FocusLost()
{
    CApplication::FocusLost();
    if (m_scriptsReady)
    {
        CallScriptFunctionIfPresent("AppFocusLost");
        KeepRunningOneSecondUnfocused();
    }
    return false;
}

void GameApp::KeepRunningOneSecondUnfocused()
{
    GetORB()->System_SetStateBool(ORB_DONTSUSPEND, true);
    // The engine is looked up when the action runs: the timer outlives this application.
    CGameManager::Instance()->GetTimer().Add(
        [] {
            if (ZemtaFramework::CEngine* engine = GetEngine())
                engine->GetORB()->System_SetStateBool(ORB_DONTSUSPEND, false);
        },
        1.0f, "SuspendAfterFocusLost", false, 0.0f, -1.0f, false);
}

bool GameApp::FocusGain()
{
    CApplication::FocusGain();
    if (m_scriptsReady)
        CallScriptFunctionIfPresent("AppFocusGain");
    return false;
}

bool GameApp::Exit()
{
    PerformExit();
    return false;
}

void GameApp::PerformExit()
{
    SetQuitFlag(true);
    // The loop ends in the frame that reads the flag, and a window that is minimized or out of
    // focus runs no frames: closed from the taskbar, the game would stay on, hidden, until the
    // player brought the window back.
    SetDontSuspend(true);
    // The settings and the players' files are one save with one bound, whatever asked the end: the
    // backstop waits for all of it, so that they never disagree, and no longer than the bound.
    const platform::ExitSave saving;
    GetORB()->Ini_SetInt("SYSTEM", "Windowed", GetORB()->System_GetStateBool(ORB_WINDOWED) ? 1 : 0);
    CGameManager::Instance()->SavePlayers();
}

void GameApp::ShowMessage(const std::string& caption, const std::string& text)
{
    // A game that is closing draws no more frames, so its scripts could not show it.
    if (m_scriptsReady && !GetQuitFlag())
        CallDisplayMessage(caption, text);
    else
        CApplication::ShowMessage(caption, text);
}

void GameApp::OnWindowModeChanged()
{
    if (m_scriptsReady)
        CallScriptFunctionIfPresent("FullScreenChange");
    CApplication::OnWindowModeChanged();
    if (!m_scriptsReady)
        return;
    if (Brackwen::SPlayer* player = CGameManager::Instance()->GetCurrPlayer())
        player->preferences.fullscreen = IsFullScreen();
}

void GameApp::PushDebugInfoString(const std::string& text)
{
    m_debugInfo += text;
    if (m_debugInfo.size() > DebugInfoLimit)
        m_debugInfo.erase(0, m_debugInfo.size() - DebugInfoLimit);
}

static bool DescribedGlobals = AddScriptRuntimeGlobalDocs("Application", {
    {"App", "GameApp", "The application, once it is made."},
    {"SCR_W", "number", "The width of the game's screen, 1024."},
    {"SCR_H", "number", "The height of the game's screen, 768."},
    {"MouseHolder", "CMouseHolder", "What the mouse drags."},
});

static bool DescribedCallbacks = AddScriptCallbackDocs("Application", {
    {"InitResources", "", "Once at start, after \"data/Scripts/GameInit.lua\" ran: loads sounds, string tables and the like."},
    {"StartApplication", "", "Once at start, after InitResources: shows the first screen."},
    {"AppFocusLost", "", "When the window loses the keyboard focus."},
    {"AppFocusGain", "", "When the window gets the focus back."},
    {"FullScreenChange", "", "After the game went full screen or back into a window."},
});

static bool DescribedFiles = AddScriptFileDocs("Application", {
    {"app.ini", "The settings of the installation, beside the program: [System] CheatsEnabled and the engine's settings."},
    {"data/Scripts/Constants.lua", "Run first, before the save folder is chosen: IS_COLLECTORS_EDITION and the game's constants."},
    {"data/Resource/main.res", "The resource script: pictures, animations and sounds by name, and their groups."},
    {"data/text/strings.txt", "The string table: every text the game shows, by key."},
    {"data/users.xml", "Named in the save folder: the list of players and the current one."},
});
