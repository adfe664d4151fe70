// The profile list file and the players' state files: written, read back, checked; and adding,
// deleting and selecting players.
#include "src/Base/GameManager/tests/GameManagerTestSupport.h"

#include "Brackwen/Core/XMLDocument.h"

#include <filesystem>
#include <functional>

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
    EXPECT_TRUE(application->IsFullScreen());
}

// Each case starts from a saved list of Ann and Bob (Bob current) and damages something.
TEST_F(ProfilesFile, DamagedFilesAreReportedAndTheirPlayersLeftOut)
{
    struct SCase
    {
        const char* name;
        std::function<void(GameManagerFixture&)> damage;
        const char* result;
        std::vector<std::string> players;
        const char* current;
    };
    auto replaceInUsers = [](const std::string& from, const std::string& to) {
        return [from, to](GameManagerFixture& f) {
            std::string text = Read(f.UsersFile());
            text.replace(text.find(from), from.size(), to);
            Write(f.UsersFile(), text);
        };
    };
    const SCase cases[] = {
        {"untouched", [](GameManagerFixture&) {}, "", {"Ann", "Bob"}, "Bob"},
        {"a name changed by one letter", replaceInUsers("Name=\"Ann\"", "Name=\"Anne\""), "profiles list corrupted", {}, "<none>"},
        {"the check value changed", replaceInUsers("Value=\"", "Value=\"1"), "profiles list corrupted", {}, "<none>"},
        {"neither Profiles nor Checksum", [](GameManagerFixture& f) { Write(f.UsersFile(), "<Players/>"); },
         "profiles list corrupted", {}, "<none>"},
        {"not XML", [](GameManagerFixture& f) { Write(f.UsersFile(), "<Players><Prof"); }, "profiles list corrupted", {}, "<none>"},
        {"the list missing", [](GameManagerFixture& f) { std::filesystem::remove(f.UsersFile()); }, "", {}, "<none>"},
        {"the current player's state file missing",
         [](GameManagerFixture& f) { std::filesystem::remove(f.StateFile("Bob")); }, "profile corrupted:Bob", {"Ann"}, "<none>"},
        {"another player's state file changed",
         [](GameManagerFixture& f) {
             std::string text = Read(f.StateFile("Ann"));
             text.insert(text.find("</Data>"), "<Extra/>");
             Write(f.StateFile("Ann"), text);
         },
         "profile corrupted:Ann", {"Bob"}, "Bob"},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        {
            auto manager = MakeManager();
            manager->AddPlayer("Ann");
            manager->AddPlayer("Bob");
            manager->SetCurrPlayer("Bob");
            manager->SetMusicVolume(0.8f);
            manager->SavePlayers();
        }
        c.damage(*this);

        auto loaded = MakeManager();
        EXPECT_TRUE(loaded->LoadPlayers());
        EXPECT_EQ(c.result, loaded->last_players_load_result_);
        EXPECT_EQ(c.players, Names(*loaded));
        EXPECT_EQ(c.current, CurrentName(*loaded));
        EXPECT_FLOAT_EQ(loaded->GetCurrPlayer() ? 0.8f : 0.5f, audio->GetMusicVolume());
    }
}

// A damaged list is renamed beside itself before anything can be written over it.
TEST_F(ProfilesFile, ADamagedListIsSetAsideBeforeTheNextSave)
{
    MakeManager()->SavePlayers();
    Write(UsersFile(), "<Players><Prof");
    auto manager = MakeManager();
    manager->LoadPlayers();
    EXPECT_EQ("profiles list corrupted", manager->last_players_load_result_);
    EXPECT_FALSE(std::filesystem::exists(UsersFile()));
    manager->AddPlayer("Ann");
    EXPECT_TRUE(manager->SavePlayers());
    EXPECT_EQ("<Players><Prof", Read(UsersFile() + ".damaged"));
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

// Mended: a list that cannot be written is a failure the caller sees, not true.
TEST_F(ProfilesFile, SaveThatCannotWriteTheListReportsIt)
{
    std::filesystem::create_directories(UsersFile());  // a folder where the file should go
    auto manager = MakeManager();
    manager->AddPlayer("Ann");
    EXPECT_FALSE(manager->SavePlayers());
    EXPECT_TRUE(std::filesystem::exists(StateFile("Ann"))) << "the other files are still written";
}

using PlayerList = GameManagerFixture;

TEST_F(PlayerList, AddingComparesNamesExactlyAndLookupIgnoresCase)
{
    auto manager = MakeManager();
    EXPECT_TRUE(manager->AddPlayer("Ann"));
    EXPECT_FALSE(manager->AddPlayer("Ann"));
    EXPECT_TRUE(manager->AddPlayer("ANN"));
    EXPECT_EQ((std::vector<std::string>{"Ann", "ANN"}), Names(*manager));
    for (const char* name : {"ann", "ANN", "aNn"})
        EXPECT_EQ(manager->GetPlayers()[0].get(), manager->GetPlayer(name)) << name;
    EXPECT_EQ(nullptr, manager->GetPlayer("Anna"));
    EXPECT_EQ(nullptr, manager->GetCurrPlayer()) << "a new player is not made current";
    EXPECT_FALSE(std::filesystem::exists(UsersFile())) << "adding saves nothing";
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
        {"name in other letter case", {"Ann"}, "Ann", "ann", false, {"Ann"}, "Ann"},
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
            EXPECT_FALSE(std::filesystem::exists(StateFile(c.deleted)));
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
