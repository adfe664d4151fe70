// The profile list file and the players' state files: written, read back, checked; and adding,
// deleting and selecting players.
#include "src/Base/GameManager/tests/GameManagerTestSupport.h"

#include "Brackwen/Core/GameLog.h"
#include "Brackwen/Core/XMLDocument.h"
#include "Brackwen/Engine/StringTable/StringTable.h"

#include <filesystem>
#include <functional>
#include <sys/stat.h>

namespace {

using Brackwen::XMLDocument;

// The check value of the Profiles element as the file holds it.
int ProfilesChecksum(const std::string& currentPlayer, const std::vector<std::string>& names)
{
    XMLDocument::XMLElement profiles("Profiles");
    if (!currentPlayer.empty())
        profiles.AddAttribute("CurrentPlayer", currentPlayer);
    for (const std::string& name : names)
    {
        auto player = std::make_shared<XMLDocument::XMLElement>("Player");
        player->AddAttribute("Name", name);
        profiles.AddElement(player);
    }
    return CGameManager::ComputeChecksum(&profiles);
}

using ProfilesFile = GameManagerFixture;

TEST_F(ProfilesFile, SavedPlayersAreWrittenInListOrderAndLoadBack)
{
    {
        auto manager = MakeManager();
        ASSERT_TRUE(manager->AddPlayer("Ann"));
        ASSERT_TRUE(manager->AddPlayer("Bob"));
        manager->GetPlayer("ann")->gameState.AddState("Level", "2");
        manager->SetCurrPlayer("Bob");
        manager->SetMusicVolume(0.25f);
        EXPECT_TRUE(manager->SavePlayers());
    }
    EXPECT_EQ("<Players>\n"
              "    <Profiles CurrentPlayer=\"Bob\">\n"
              "        <Player Name=\"Ann\"/>\n"
              "        <Player Name=\"Bob\"/>\n"
              "    </Profiles>\n"
              "    <Checksum Value=\"" + std::to_string(ProfilesChecksum("Bob", {"Ann", "Bob"})) + "\"/>\n"
              "</Players>",
              Read(UsersFile()));

    auto loaded = MakeManager();
    EXPECT_TRUE(loaded->LoadPlayers());
    EXPECT_EQ("", loaded->last_players_load_result_);
    EXPECT_EQ((std::vector<std::string>{"Ann", "Bob"}), Names(*loaded));
    EXPECT_EQ("Bob", CurrentName(*loaded));
    EXPECT_TRUE(loaded->GetPlayer("Ann")->gameState.HasState("Level"));
    EXPECT_FLOAT_EQ(0.25f, loaded->GetMusicVolume());
    EXPECT_FLOAT_EQ(0.25f, audio->GetMusicVolume()) << "the loaded current player's preferences apply";
}

TEST_F(ProfilesFile, NoPlayersSaveAnEmptyListThatLoadsWithTheDefaults)
{
    EXPECT_TRUE(MakeManager()->SavePlayers());
    EXPECT_EQ("<Players>\n    <Profiles/>\n    <Checksum Value=\"" + std::to_string(ProfilesChecksum("", {})) +
                  "\"/>\n</Players>",
              Read(UsersFile()));

    application->SetFullScreen(false, true);
    audio->SetMusicVolume(0.9f);
    audio->SetSoundVolume(0.9f);
    auto loaded = MakeManager();
    loaded->LoadPlayers();
    EXPECT_EQ("", loaded->last_players_load_result_);
    EXPECT_EQ(0, loaded->GetProfilesCount());
    EXPECT_EQ(nullptr, loaded->GetCurrPlayer());
    EXPECT_FLOAT_EQ(0.5f, audio->GetMusicVolume());
    EXPECT_FLOAT_EQ(0.5f, audio->GetSoundVolume());
    EXPECT_TRUE(application->IsFullScreen()) << "without a player, full screen is asked for from a window";
}

// A line of the load notice as the player reads it.
std::string NoticeLine(const std::string& key, const std::string& names = "")
{
    return GetStringTable()->Get(key) + names;
}

// Each case starts from a saved list of Ann and Bob (Bob current, Ann with progress) and damages
// something. No case loses a player without a word: a damaged list is rebuilt from the state
// files, a player whose state file is damaged or missing stays listed with fresh progress.
TEST_F(ProfilesFile, DamagedFilesAreSetAsideRepairedAndTold)
{
    struct SCase
    {
        const char* name;
        std::function<void(GameManagerFixture&)> damage;
        const char* result;
        std::vector<std::string> players;
        const char* current;
        bool annKeepsProgress;
        std::string notice;
    };
    auto replaceInUsers = [](const std::string& from, const std::string& to) {
        return [from, to](GameManagerFixture& f) {
            std::string text = Read(f.UsersFile());
            text.replace(text.find(from), from.size(), to);
            Write(f.UsersFile(), text);
        };
    };
    const std::string rebuilt = NoticeLine("PROFILES_REBUILT");
    const SCase cases[] = {
        {"untouched", [](GameManagerFixture&) {}, "", {"Ann", "Bob"}, "Bob", true, ""},
        {"a name changed by one letter", replaceInUsers("Name=\"Ann\"", "Name=\"Anne\""), "profiles list corrupted",
         {"Ann", "Bob"}, "<none>", true, rebuilt},
        {"the check value changed", replaceInUsers("Value=\"", "Value=\"1"), "profiles list corrupted",
         {"Ann", "Bob"}, "<none>", true, rebuilt},
        {"neither Profiles nor Checksum", [](GameManagerFixture& f) { Write(f.UsersFile(), "<Players/>"); },
         "profiles list corrupted", {"Ann", "Bob"}, "<none>", true, rebuilt},
        {"not XML", [](GameManagerFixture& f) { Write(f.UsersFile(), "<Players><Prof"); }, "profiles list corrupted",
         {"Ann", "Bob"}, "<none>", true, rebuilt},
        {"not XML, and a state file damaged too",
         [](GameManagerFixture& f) {
             Write(f.UsersFile(), "<Players><Prof");
             Write(f.StateFile("Bob"), "<GameState><Da");
         },
         "profiles list corrupted", {"Ann", "Bob"}, "<none>", true,
         rebuilt + "\n" + NoticeLine("PROFILE_PROGRESS_SET_ASIDE", "Bob")},
        // Nothing a file's name can lead to blocks the start or fills the memory: it is set aside.
        {"the list a link to an endless device",
         [](GameManagerFixture& f) {
             std::filesystem::remove(f.UsersFile());
             std::filesystem::create_symlink("/dev/zero", f.UsersFile());
         },
         "profiles list corrupted", {"Ann", "Bob"}, "<none>", true, rebuilt},
        {"a state file a FIFO without a writer",
         [](GameManagerFixture& f) {
             std::filesystem::remove(f.StateFile("Ann"));
             ASSERT_EQ(0, mkfifo(f.StateFile("Ann").c_str(), 0600));
         },
         "profile corrupted:Ann", {"Ann", "Bob"}, "Bob", false, NoticeLine("PROFILE_PROGRESS_SET_ASIDE", "Ann")},
        {"the list missing", [](GameManagerFixture& f) { std::filesystem::remove(f.UsersFile()); }, "", {}, "<none>",
         false, ""},
        {"the current player's state file missing",
         [](GameManagerFixture& f) { std::filesystem::remove(f.StateFile("Bob")); }, "profile corrupted:Bob",
         {"Ann", "Bob"}, "<none>", true, NoticeLine("PROFILE_PROGRESS_MISSING", "Bob")},
        {"another player's state file changed",
         [](GameManagerFixture& f) {
             std::string text = Read(f.StateFile("Ann"));
             text.insert(text.find("</Data>"), "<Extra/>");
             Write(f.StateFile("Ann"), text);
         },
         "profile corrupted:Ann", {"Ann", "Bob"}, "Bob", false, NoticeLine("PROFILE_PROGRESS_SET_ASIDE", "Ann")},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(save + "data");
        application->SetFullScreen(false, true);  // every player's preference: a window
        {
            auto manager = MakeManager();
            manager->AddPlayer("Ann");
            manager->AddPlayer("Bob");
            manager->GetPlayer("Ann")->gameState.AddState("Level", "2");
            manager->SetCurrPlayer("Bob");
            manager->SetMusicVolume(0.8f);
            manager->SetSoundVolume(0.8f);
            manager->SavePlayers();
        }
        c.damage(*this);

        application->SetFullScreen(false, true);
        auto loaded = MakeManager();
        EXPECT_TRUE(loaded->LoadPlayers());
        EXPECT_EQ(c.result, loaded->last_players_load_result_);
        EXPECT_EQ(c.players, Names(*loaded));
        EXPECT_EQ(c.current, CurrentName(*loaded));
        EXPECT_FLOAT_EQ(loaded->GetCurrPlayer() ? 0.8f : 0.5f, audio->GetMusicVolume());
        EXPECT_FLOAT_EQ(loaded->GetCurrPlayer() ? 0.8f : 0.5f, audio->GetSoundVolume());
        EXPECT_EQ(loaded->GetCurrPlayer() == nullptr, application->IsFullScreen())
            << "full screen is asked for without a player; the current player's window stays";
        const Brackwen::SPlayer* ann = loaded->GetPlayer("Ann");
        EXPECT_EQ(c.annKeepsProgress, ann && ann->gameState.HasState("Level"));
        EXPECT_EQ(c.notice, loaded->GetLoadNotice());

        // What was repaired is written back, and the next start finds it whole.
        loaded->SavePlayers();
        auto again = MakeManager();
        again->LoadPlayers();
        EXPECT_EQ("", again->last_players_load_result_);
        EXPECT_EQ(c.players, Names(*again));
        EXPECT_EQ("", again->GetLoadNotice());
    }
}

// A damaged list is renamed beside itself, never written over; the rebuilt list takes its place
// at once, so that a start after a crash still finds the players.
TEST_F(ProfilesFile, ADamagedListIsSetAsideAndTheRebuiltOneWrittenAtOnce)
{
    {
        auto manager = MakeManager();
        manager->AddPlayer("Ann");
        manager->SavePlayers();
    }
    Write(UsersFile(), "<Players><Prof");
    Write(UsersFile() + ".damaged", "an older damaged list");
    auto manager = MakeManager();
    manager->LoadPlayers();
    EXPECT_EQ("profiles list corrupted", manager->last_players_load_result_);
    EXPECT_EQ("an older damaged list", Read(UsersFile() + ".damaged"));
    EXPECT_EQ("<Players><Prof", Read(UsersFile() + ".damaged-2"));
    EXPECT_NE(std::string::npos, Read(UsersFile()).find("<Player Name=\"Ann\"/>"));
}

TEST_F(ProfilesFile, TemporaryFilesOfAnInterruptedSaveAreRemovedAtStartUp)
{
    {
        auto manager = MakeManager();
        manager->AddPlayer("Ann");
        manager->SavePlayers();
    }
    // What a process killed while writing leaves: its temporary files, never renamed.
    const std::string listLeftover = UsersFile() + ".tmp999999999-0";
    const std::string stateLeftover = StateFile("Ann") + ".tmp999999999-1";
    Write(listLeftover, "<Players><Pro");
    Write(stateLeftover, "<GameState><Da");
    MakeManager()->LoadPlayers();
    EXPECT_FALSE(std::filesystem::exists(listLeftover));
    EXPECT_FALSE(std::filesystem::exists(stateLeftover));
    EXPECT_TRUE(std::filesystem::exists(StateFile("Ann")));
}

TEST_F(ProfilesFile, PlayerWithAnEmptyNameIsKeptButNeverCurrent)
{
    {
        auto manager = MakeManager();
        ASSERT_TRUE(manager->AddPlayer(""));
        EXPECT_FALSE(manager->SetCurrPlayer(""));
        EXPECT_EQ(nullptr, manager->GetCurrPlayer());
        manager->SavePlayers();
    }
    EXPECT_TRUE(std::filesystem::exists(save + "data/_state.xml"));
    auto loaded = MakeManager();
    loaded->LoadPlayers();
    EXPECT_EQ("", loaded->last_players_load_result_);
    EXPECT_EQ(std::vector<std::string>{""}, Names(*loaded));
}

// Mended: a list that cannot be written is a failure the caller sees, not true; the player is told
// once, not at every save that fails again, and again after a save went through.
TEST_F(ProfilesFile, SaveThatCannotWriteIsReportedOnceUntilASaveSucceeds)
{
    std::filesystem::create_directories(UsersFile());  // a folder where the file should go
    auto manager = MakeManager();
    manager->AddPlayer("Ann");
    application->messages.clear();
    EXPECT_FALSE(manager->SavePlayers());
    EXPECT_TRUE(std::filesystem::exists(StateFile("Ann"))) << "the other files are still written";
    EXPECT_FALSE(manager->SavePlayers());
    const std::string message = GetStringTable()->Get("ERRORS") + "|" + GetStringTable()->Get("SAVE_FAILED");
    EXPECT_EQ(std::vector<std::string>{message}, application->messages);

    std::filesystem::remove(UsersFile());
    EXPECT_TRUE(manager->SavePlayers());
    std::filesystem::remove(UsersFile());
    std::filesystem::create_directories(UsersFile());
    EXPECT_FALSE(manager->SavePlayers());
    EXPECT_EQ((std::vector<std::string>{message, message}), application->messages);
    GetGameLog()->FlushPending();
    EXPECT_NE(std::string::npos, Read(save + "Log.html").find("progress could not be saved"));
}

// Progress grown past what the reader takes is not written: a file written then would be set
// aside at the next start. The save answers false, the player and the log are told why, and the
// file keeps the last progress that reads back.
TEST_F(ProfilesFile, ProgressTooLargeToReadBackIsNotWrittenAndTheLastGoodFileStays)
{
    {
        auto manager = MakeManager();
        ASSERT_TRUE(manager->AddPlayer("Ann"));
        manager->SetCurrPlayer("Ann");
        manager->GetPlayer("Ann")->gameState.AddState("Level", "2");
        ASSERT_TRUE(manager->SavePlayers());
        const std::string good = Read(StateFile("Ann"));
        application->messages.clear();
        manager->GetPlayer("Ann")->gameState.AddState("Notes", std::string(XMLDocument::kSizeLimit, 'n'));
        EXPECT_FALSE(manager->SavePlayers());
        EXPECT_EQ(good, Read(StateFile("Ann")));
        EXPECT_EQ(std::vector<std::string>{GetStringTable()->Get("ERRORS") + "|" + GetStringTable()->Get("SAVE_TOO_LARGE")},
                  application->messages);
        GetGameLog()->FlushPending();
        const std::string log = Read(save + "Log.html");
        EXPECT_NE(std::string::npos, log.find("Ann_state.xml is not written")) << "the reason";
        EXPECT_NE(std::string::npos, log.find("progress could not be saved"));
    }
    auto loaded = MakeManager();
    loaded->LoadPlayers();
    EXPECT_EQ("", loaded->last_players_load_result_);
    EXPECT_EQ("", loaded->GetLoadNotice());
    EXPECT_TRUE(loaded->GetPlayer("Ann")->gameState.HasState("Level"));
    EXPECT_FALSE(loaded->GetPlayer("Ann")->gameState.HasState("Notes"));
}

// A save folder that cannot be written is told with the load notice at the start; the saves that
// then fail add no message of their own.
TEST_F(ProfilesFile, AnUnwritableSaveFolderIsToldOnceAtTheStartAndInTheLog)
{
    auto manager = MakeManager();
    manager->LoadPlayers();
    std::filesystem::create_directories(UsersFile());  // a folder where the file should go
    manager->ReportUnwritableSaveFolder(save);
    EXPECT_EQ(NoticeLine("SAVE_FOLDER_READ_ONLY"), manager->GetLoadNotice());
    application->messages.clear();
    manager->AddPlayer("Ann");
    EXPECT_FALSE(manager->SavePlayers());
    EXPECT_TRUE(application->messages.empty());
    GetGameLog()->FlushPending();
    EXPECT_NE(std::string::npos, Read(save + "Log.html").find("cannot be written: the players"));
}

// A link where the players' folder must be is not followed: the start says so once, as the load
// notice and in the log, and the saves that then fail add no message of their own; nothing behind
// the link is read, set aside as damaged or written.
TEST_F(ProfilesFile, ALinkWhereThePlayersFolderMustBeIsToldOnceAtTheStart)
{
    platform::KeepFilesPrivate(save);
    const std::string outside = root + "/outside/";
    std::filesystem::create_directories(outside);
    Write(outside + "users.xml", "the list outside");
    std::filesystem::remove_all(save + "data");
    std::filesystem::create_directories(save);
    std::filesystem::create_directory_symlink(outside, save + "data");

    auto manager = MakeManager();
    manager->LoadPlayers();
    EXPECT_EQ(NoticeLine("SAVE_FOLDER_LINK"), manager->GetLoadNotice());
    EXPECT_EQ("", manager->last_players_load_result_) << "nothing is damaged";
    application->messages.clear();
    ASSERT_TRUE(manager->AddPlayer("Ann"));
    EXPECT_FALSE(manager->SavePlayers());
    EXPECT_TRUE(application->messages.empty());
    EXPECT_EQ("the list outside", Read(outside + "users.xml"));
    EXPECT_EQ((std::vector<std::string>{"users.xml"}), platform::RegularFileNames(outside));
    GetGameLog()->FlushPending();
    const std::string log = Read(save + "Log.html");
    EXPECT_NE(std::string::npos, log.find("a link was found where a folder must be"));
    EXPECT_EQ(std::string::npos, log.find("damaged"));
    std::filesystem::remove(save + "data");
}

using PlayerList = GameManagerFixture;

TEST_F(PlayerList, NamesAreUniqueWithoutRegardToCaseAndEveryRoadFindsTheSamePlayer)
{
    auto manager = MakeManager();
    EXPECT_TRUE(manager->AddPlayer("Alice"));
    for (const char* taken : {"Alice", "alice", "ALICE"})
        EXPECT_FALSE(manager->AddPlayer(taken)) << taken;
    EXPECT_TRUE(manager->AddPlayer("Alicia"));
    EXPECT_EQ((std::vector<std::string>{"Alice", "Alicia"}), Names(*manager));
    Brackwen::SPlayer* alice = manager->GetPlayers()[0].get();
    for (const char* name : {"alice", "ALICE", "aLiCe"})
        EXPECT_EQ(alice, manager->GetPlayer(name)) << name;
    EXPECT_EQ(nullptr, manager->GetPlayer("Alic"));
    EXPECT_EQ(nullptr, manager->GetCurrPlayer()) << "a new player is not made current";
    EXPECT_FALSE(std::filesystem::exists(UsersFile())) << "adding saves nothing";

    manager->SetCurrPlayer("alice");
    EXPECT_EQ(alice, manager->GetCurrPlayer());
    alice->gameState.AddState("Kitchen", "done");
    manager->SavePlayers();
    EXPECT_TRUE(std::filesystem::exists(StateFile("Alice")));
    EXPECT_FALSE(std::filesystem::exists(StateFile("alice")));

    auto restarted = MakeManager();
    restarted->LoadPlayers();
    EXPECT_EQ("Alice", CurrentName(*restarted));
    EXPECT_TRUE(restarted->GetPlayer("ALICE")->gameState.HasState("Kitchen"));
    EXPECT_TRUE(restarted->DeletePlayer("alice"));
    EXPECT_EQ(std::vector<std::string>{"Alicia"}, Names(*restarted));
    EXPECT_FALSE(std::filesystem::exists(StateFile("Alice")));
}

// Letter case is folded in every script that has it, not in ASCII only.
TEST_F(PlayerList, NamesThatDifferOnlyInLetterCaseAreOneNameInEveryScript)
{
    auto manager = MakeManager();
    const std::pair<const char*, const char*> pairs[] = {
        {"\u00c9lodie", "\u00e9LODIE"},
        {"\u0150rs \u0178", "\u0151RS \u00ff"},
        {"\u03a3\u03bf\u03c6\u03bf\u03c2", "\u03c3\u039f\u03a6\u039f\u03a3"},
        {"\u0416\u0443\u043a", "\u0436\u0423\u041a"},
    };
    for (const auto& [first, second] : pairs)
    {
        ASSERT_TRUE(manager->AddPlayer(first)) << first;
        EXPECT_FALSE(manager->AddPlayer(second)) << second;
        EXPECT_EQ(first, manager->GetPlayer(second)->name) << second;
    }
    EXPECT_TRUE(manager->AddPlayer("Elodie")) << "an accent is not letter case";
    EXPECT_EQ(5, manager->GetProfilesCount());
}

// A name that no state file can be named after is refused when it is added, with the reason in
// the log; before, it was taken, and every save (or the next start) lost the player's progress.
TEST_F(PlayerList, NamesTheSaveFolderCannotHoldAreRefusedWhenAdded)
{
    std::string e120;
    for (int i = 0; i < 120; ++i)
        e120 += "\u00e9";
    struct SCase
    {
        std::string name;
        bool added;
        const char* why;
    };
    const SCase cases[] = {
        {std::string("a\0b", 3), false, "NUL"},
        {std::string(300, 'a'), false, "too long"},
        {e120, false, "too long"},  // 240 bytes, past the limit with the file's suffixes
        {std::string(200, 'b'), true, ""},
        {"\u00e9" + std::string(100, 'c'), true, ""},
    };
    auto manager = MakeManager();
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.name.size()) + " bytes");
        EXPECT_EQ(c.added, manager->AddPlayer(c.name));
        EXPECT_EQ(c.added, manager->GetPlayer(c.name) != nullptr);
    }
    EXPECT_TRUE(manager->SavePlayers()) << "every player that was taken can be saved";
    GetGameLog()->FlushPending();
    const std::string log = Read(save + "Log.html");
    EXPECT_NE(std::string::npos, log.find("is refused: it holds a NUL character"));
    EXPECT_NE(std::string::npos, log.find("is refused: its state file's name would be too long"));

    auto loaded = MakeManager();
    loaded->LoadPlayers();
    EXPECT_EQ("", loaded->last_players_load_result_);
    EXPECT_EQ(2, loaded->GetProfilesCount());
}

// Lists written before names were unique may hold "Alice" and "alice": both are kept, each with
// its own state file, and a file of one is never read or written as the other's.
TEST_F(PlayerList, AnOldListWithNamesDifferingInCaseKeepsEachPlayerApart)
{
    {
        auto manager = MakeManager();
        manager->AddPlayer("Alice");
        manager->GetPlayer("Alice")->gameState.AddState("Kitchen", "done");
        manager->SetCurrPlayer("Alice");
        manager->SavePlayers();
    }
    // The list as an older game wrote it: "alice" added after "Alice", never given a file.
    const std::string profiles = "<Profiles CurrentPlayer=\"Alice\">\n"
                                 "        <Player Name=\"Alice\"/>\n"
                                 "        <Player Name=\"alice\"/>\n"
                                 "    </Profiles>";
    Write(UsersFile(), "<Players>\n    " + profiles + "\n    <Checksum Value=\"" +
                           std::to_string(ProfilesChecksum("Alice", {"Alice", "alice"})) + "\"/>\n</Players>");
    const std::string aliceFile = Read(StateFile("Alice"));

    auto manager = MakeManager();
    manager->LoadPlayers();
    EXPECT_EQ((std::vector<std::string>{"Alice", "alice"}), Names(*manager));
    EXPECT_EQ("Alice", CurrentName(*manager));
    EXPECT_EQ("profile corrupted:alice", manager->last_players_load_result_);
    Brackwen::SPlayer* upper = manager->GetPlayers()[0].get();
    Brackwen::SPlayer* lower = manager->GetPlayers()[1].get();
    EXPECT_TRUE(upper->gameState.HasState("Kitchen"));
    EXPECT_FALSE(lower->gameState.HasState("Kitchen")) << "never the neighbour's progress";
    EXPECT_EQ(lower, manager->GetPlayer("alice"));
    EXPECT_EQ(upper, manager->GetPlayer("ALICE")) << "no exact match: the first in list order";

    manager->SetCurrPlayer("alice");
    EXPECT_EQ(lower, manager->GetCurrPlayer());
    lower->gameState.AddState("Workshop", "open");
    manager->SavePlayers();
    EXPECT_EQ(aliceFile, Read(StateFile("Alice")));
    EXPECT_NE(std::string::npos, Read(StateFile("alice")).find("Workshop"));

    EXPECT_TRUE(manager->DeletePlayer("alice"));
    EXPECT_FALSE(std::filesystem::exists(StateFile("alice")));
    EXPECT_EQ(aliceFile, Read(StateFile("Alice")));
}

// An accent typed as a mark of its own is the same name as the precomposed letter: one player,
// kept, found and saved in the composed form.
TEST_F(PlayerList, NamesThatOnlyLookAlikeAreOneNameKeptComposed)
{
    auto manager = MakeManager();
    ASSERT_TRUE(manager->AddPlayer("Jose\u0301"));
    EXPECT_EQ(Names(*manager), std::vector<std::string>{"Jos\u00e9"});
    EXPECT_FALSE(manager->AddPlayer("Jos\u00e9"));
    EXPECT_FALSE(manager->AddPlayer("JOSE\u0301"));
    ASSERT_NE(manager->GetPlayer("jose\u0301"), nullptr);
    manager->SetCurrPlayer("Jose\u0301");
    EXPECT_EQ("Jos\u00e9", CurrentName(*manager));
    manager->SavePlayers();
    EXPECT_TRUE(std::filesystem::exists(StateFile("Jos\u00e9")));
    EXPECT_TRUE(manager->DeletePlayer("Jose\u0301"));
    EXPECT_TRUE(Names(*manager).empty());
}

TEST_F(PlayerList, NewPlayerTakesTheRunningSettingsAndAFreshState)
{
    // A state file left under the new name must not come back to life.
    std::filesystem::create_directories(save + "data");
    {
        auto old = MakeManager();
        old->AddPlayer("Cid");
        old->GetPlayer("Cid")->gameState.AddState("Level", "9");
        old->SavePlayers();
    }
    auto manager = MakeManager();
    manager->AddPlayer("Ann");
    manager->SetCurrPlayer("Ann");
    manager->SetMusicVolume(0.3f);
    manager->SetSoundVolume(0.2f);
    manager->SetShowCustomCursor(false);
    manager->SetVoiceVolume(0.9f);
    manager->SetWidescreen(true);
    application->SetFullScreen(false, true);

    ASSERT_TRUE(manager->AddPlayer("Cid"));
    const Brackwen::SPlayer& cid = *manager->GetPlayer("Cid");
    EXPECT_FLOAT_EQ(0.3f, cid.preferences.musicVolume);
    EXPECT_FLOAT_EQ(0.2f, cid.preferences.soundVolume);
    EXPECT_FALSE(cid.preferences.customCursor);
    EXPECT_FALSE(cid.preferences.fullscreen) << "the application's state, not the current player's wish";
    EXPECT_FLOAT_EQ(0.5f, cid.preferences.voiceVolume);
    EXPECT_FALSE(cid.preferences.widescreen);
    EXPECT_FALSE(cid.gameState.HasState("Level"));
}

TEST_F(PlayerList, DeletingMovesTheCurrentPlayerAndRemovesTheStateFile)
{
    struct SCase
    {
        const char* name;
        std::vector<std::string> players;
        const char* current;  // empty for none
        const char* deleted;
        bool result;
        std::vector<std::string> left;
        const char* currentAfter;
    };
    const SCase cases[] = {
        {"the current one: the last becomes current", {"Ann", "Bob", "Cid"}, "Ann", "Ann", true, {"Bob", "Cid"}, "Cid"},
        {"the only one", {"Ann"}, "Ann", "Ann", true, {}, "<none>"},
        {"another one", {"Ann", "Bob"}, "Ann", "Bob", true, {"Ann"}, "Ann"},
        {"none current", {"Ann", "Bob"}, "", "Ann", true, {"Bob"}, "<none>"},
        {"name in other letter case: the same player", {"Ann", "Bob"}, "Ann", "ann", true, {"Bob"}, "Bob"},
        {"a name no player has", {"Ann"}, "Ann", "Anna", false, {"Ann"}, "Ann"},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto manager = MakeManager();
        for (const std::string& name : c.players)
            manager->AddPlayer(name);
        manager->SetCurrPlayer(c.current);
        manager->SavePlayers();

        EXPECT_EQ(c.result, manager->DeletePlayer(c.deleted));
        EXPECT_EQ(c.left, Names(*manager));
        EXPECT_EQ(c.currentAfter, CurrentName(*manager));
        if (c.result)
            EXPECT_FALSE(std::filesystem::exists(StateFile(c.deleted == std::string("ann") ? "Ann" : c.deleted)));
        else
            EXPECT_TRUE(std::filesystem::exists(StateFile("Ann")));
        for (const std::string& name : c.left)
            std::filesystem::remove(StateFile(name));
    }
}

TEST_F(PlayerList, SelectingAppliesThePreferencesAndRemembersARefusedSwitch)
{
    auto manager = MakeManager();
    manager->AddPlayer("Ann");
    Brackwen::SPreferences& wish = manager->GetPlayer("Ann")->preferences;
    wish.musicVolume = 0.1f;
    wish.soundVolume = 0.2f;
    wish.customCursor = false;
    wish.fullscreen = true;
    application->modes.clear();  // full screen is now refused

    EXPECT_FALSE(manager->SetCurrPlayer("Ann"));
    EXPECT_EQ("Ann", CurrentName(*manager));
    EXPECT_FLOAT_EQ(0.1f, audio->GetMusicVolume());
    EXPECT_FLOAT_EQ(0.2f, audio->GetSoundVolume());
    EXPECT_EQ(Brackwen::ECursorDisplayMode::SystemCursor, application->GetCursorMode());
    EXPECT_FALSE(wish.fullscreen) << "the window stayed a window";

    EXPECT_FALSE(manager->SetCurrPlayer(""));
    EXPECT_EQ(nullptr, manager->GetCurrPlayer());
    manager->SetCurrPlayer("Ann");
    manager->SetCurrPlayer("Nobody");
    EXPECT_EQ(nullptr, manager->GetCurrPlayer()) << "a name no player has leaves none current";
}

} // namespace
