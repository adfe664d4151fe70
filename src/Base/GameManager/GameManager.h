// CGameManager: the game's screen controller, keeper of the player profiles and the current
// player, owner of the game-wide Timer; the scripts' global "GM".
#pragma once

#include "Brackwen/Core/ScriptRef.h"
#include "Brackwen/Core/Timer/Timer.h"
#include "Brackwen/Core/XMLDocument.h"
#include "Brackwen/Engine/ResourceCache/CResourceManager.h"
#include "Brackwen/GUI/ScreenController/ScreenController.h"
#include "Brackwen/Saving/Player/Player.h"

#include <memory>
#include <string>
#include <vector>

namespace Brackwen {
class CApplication;
}

// Names of game-state values of the collector's edition; the scripts set and test them.
extern const char* const COLLECTORS_EDITION_OPENED;     // "CollectorsEditionOpened"
extern const char* const CE_EXTRAS_OPENED;              // "CEExtrasOpened"
extern const char* const COLLECTORS_EDITION_COMPLETED;  // "CollectorsEditionCompleted"
extern const char* const COMPLETE_QUEST;                // "CompleteMainQuest"

// The game's fonts, shared by the manager's Lua globals, the game application and the credits.
extern const char* const FONT_DEFAULT;    // "data/Font/default.fnt"
extern const char* const FONT_COMICS;     // "data/Font/comics.fnt"
extern const char* const FONT_ITEMS;      // "data/Font/items.fnt"
extern const char* const FONT_NOTES;      // "data/Font/notes.fnt"
extern const char* const FONT_NOTES1;     // "data/Font/notes1.fnt"
extern const char* const FONT_NOTES2;     // "data/Font/notes2.fnt"
extern const char* const FONT_TUTORIAL;   // "data/Font/tutorial.fnt"
extern const char* const FONT_GUI;        // "data/Font/gui.fnt"
extern const char* const FONT_GUI_LIGHT;  // "data/Font/gui_light.fnt"
extern const char* const FONT_NOTE;       // "data/Font/note.fnt"

// Main thread only. Owns its players; the current player is borrowed from that list.
class CGameManager : public Brackwen::CScreenController
{
public:
    // The players in creation order (the order of the profile list file).
    using PlayerList = std::vector<std::unique_ptr<Brackwen::SPlayer>>;

    // The process-wide manager, made on the first call over the running application (the
    // engine, when it is a Brackwen::CApplication) and destroyed at process exit.
    static CGameManager* Instance();

    // `application` is the only thing the manager needs of the game application: the window
    // mode, widescreen and cursor switches. It is borrowed and may be null (the switches are
    // then skipped, the preferences still stored). Publishes "GM", runs
    // data/Scripts/GameInit.lua, then publishes the font and flag globals.
    // Once destroyed at exit there is none: Instance() then throws CScriptObjectGone, which a
    // script sees as a Lua error.
    static bool DestroyedAtExit();

    explicit CGameManager(Brackwen::CApplication* application);
    ~CGameManager() override;

    // The scripts' "GM" names the manager through this token (ScriptRef.h): a call through it
    // once the manager is destroyed (from a finalizer at exit) is a Lua error.
    const std::shared_ptr<bool>& GetLifeToken() const { return m_life.Token(); }

    Brackwen::Timer& GetTimer() { return m_timer; }

    // The cached texture of that name (no extra reference); when a ".png" fails to load, the
    // ".dds" of the same name instead. A handle whose value is 0 when neither loads.
    static Brackwen::CResourceManager::TexturePointer GetTextureWithDdsFallback(const std::string& name);

    // --- Player profiles ---
    // users file path = the engine's save folder + `relativePath` (e.g. "data\\users.xml").
    void SetUsersFilePath(const std::string& relativePath);
    const std::string& GetUsersFilePath() const { return m_usersFilePath; }
    // A player whose state file is missing or damaged stays listed with fresh progress; a damaged
    // list is set aside and rebuilt from the state files that pass their check. GetLoadNotice
    // tells the player what was repaired or kept aside.
    bool LoadPlayers();
    // False when a file could not be written; the first failure after a good save is shown to
    // the player (the application's message), every one is logged.
    bool SavePlayers();
    // Says in the log, and in the load notice the first screen shows, that nothing will be saved
    // (the save folder cannot be written); the saves that then fail add no message of their own.
    // After LoadPlayers, which starts a new notice.
    void ReportUnwritableSaveFolder(const std::string& folder);
    // Refuses a name that another player has, ignoring letter case (in every script) and how
    // accents were typed (platform::ComposeNfc), and a name the save folder cannot hold in its
    // state file's name (a NUL, too many bytes), with a warning in the game log. The name is kept
    // in the composed form.
    bool AddPlayer(const std::string& name);
    bool DeletePlayer(const std::string& name);
    // The player of exactly that name, else the first whose name matches ignoring letter case
    // (platform::FoldCase) and how accents were typed; null when none. Selecting and deleting
    // find players the same way.
    Brackwen::SPlayer* GetPlayer(const std::string& name) const;
    Brackwen::SPlayer* GetCurrPlayer() const { return m_currentPlayer; }
    bool SetCurrPlayer(const std::string& name);
    int GetProfilesCount() const { return static_cast<int>(m_players.size()); }
    PlayerList& GetPlayers() { return m_players; }
    // Always false, as scripts expect; an empty name, or one no player has, leaves none current.
    bool SelectPlayer(const std::string& name, bool silent);

    static bool VerifyChecksum(const Brackwen::XMLDocument& document, const std::string& elementName);
    static int ComputeChecksum(const Brackwen::XMLDocument::XMLElement* element);

    // Lua property "last_players_load_result_": empty after a clean load.
    std::string last_players_load_result_;
    // Lua "GetLoadNotice": for the player, one line per thing the last LoadPlayers repaired or set
    // aside (texts from the string table, followed by the players' names), after a line saying
    // that the save folder cannot be written when so reported; empty when none.
    std::string GetLoadNotice() const;

    // --- Settings of the current player (defaults without one: volumes 0.5, switches true) ---
    float GetMusicVolume() const;
    float GetSoundVolume() const;
    float GetVoiceVolume() const;
    void SetMusicVolume(float volume);
    void SetSoundVolume(float volume);
    void SetVoiceVolume(float volume);
    // The window's real mode while there is an application; the wish is what SetFullScreen stores.
    bool GetFullScreen() const;
    void SetFullScreen(bool fullScreen);
    bool GetWidescreen() const;
    void SetWidescreen(bool widescreen);
    bool GetShowCustomCursor() const;
    void SetShowCustomCursor(bool show);

private:
    // What the last LoadPlayers repaired or set aside.
    struct SLoadReport
    {
        bool saveFolderUnwritable = false;
        bool linkInSaveFolder = false;  // where a folder of the players' files must be
        bool listRebuilt = false;
        std::vector<std::string> progressSetAside;  // state files that failed and were renamed
        std::vector<std::string> progressMissing;   // listed players without a state file
    };

    std::string MakeStatePath(const std::string& name) const;
    // False, with the reason in the game log, when the name cannot be a state file's name.
    bool CanHoldStateFile(const std::string& name) const;
    Brackwen::SPlayer* FindPlayer(const std::string& name) const;
    // A player of that name with an empty game state and default preferences.
    std::unique_ptr<Brackwen::SPlayer> MakeFreshPlayer(const std::string& name) const;
    void RebuildPlayersFromStateFiles();
    // `tooLarge`: a file was not written as it would be too large to read back.
    void ReportSaveResult(bool saved, bool tooLarge);
    void ApplyNoPlayerDefaults();
    void PublishGlobals();

    PlayerList m_players;
    Brackwen::SPlayer* m_currentPlayer = nullptr;
    std::string m_usersFilePath;
    SLoadReport m_loadReport;
    bool m_saveFailureShown = false;
    Brackwen::Timer m_timer;
    Brackwen::CApplication* m_application;
    CScriptLife m_life;
};

// Saves the players of the process-wide manager; the play field calls it when it goes.
void SaveGame();
