// The manager's construction with the game's init script and its globals, and the settings of
// the current player as the audio, the window, the cursor and app.ini receive them.
#include "src/Base/GameManager/tests/GameManagerTestSupport.h"

#include "Brackwen/Core/ScriptHost.h"
#include "Brackwen/Core/ScriptRefConverter.h"

#include <luabind/luabind.hpp>

#include <filesystem>

namespace {

// The game's script interface registers the real class; these tests need only its name.
void RegisterManagerClassOnce()
{
    // The static local runs the registration lambda once per test process, however many tests call
    // this, so each later call skips it.
    static const bool registered = [] {
        luabind::module(GetScriptHost()->GetState())[luabind::class_<CGameManager>("CGameManager")];
        return true;
    }();
    (void)registered;
}

// Reads a global from the script host's Lua state, so each check sees what the scripts and the
// manager left there.
luabind::object Global(const char* name)
{
    return luabind::globals(GetScriptHost()->GetState())[name];
}

using GameManagerStart = GameManagerFixture;

// The init script sets GUI_FONT and ACTIVE_TASKS_NUMBER itself, so the expected values below show
// that the manager's own globals are written after the script has run.
TEST_F(GameManagerStart, InitScriptSeesGMAndItsGlobalsAreOverwritten)
{
    RegisterManagerClassOnce();
    // The script must exist before the manager is made, because constructing the manager is what
    // runs it.
    std::filesystem::create_directories(install + "/data/Scripts");
    Write(install + "/data/Scripts/GameInit.lua",
          "initSawGM = (GM ~= nil)\nACTIVE_TASKS_NUMBER = 5\nGUI_FONT = 'mine'\n");

    auto manager = MakeManager();

    // Casting GM to CGameManager* works only because RegisterManagerClassOnce gave luabind the
    // class.
    EXPECT_EQ(manager.get(), luabind::object_cast<CGameManager*>(Global("GM")));
    EXPECT_TRUE(luabind::object_cast<bool>(Global("initSawGM")));
    // 12 rather than the script's 5: the manager's value replaced the one the script set.
    EXPECT_EQ(12, luabind::object_cast<int>(Global("ACTIVE_TASKS_NUMBER")));
    // Pairs of global name and expected string; GUI_FONT expects gui.fnt, not the script's 'mine'.
    const std::pair<const char*, const char*> strings[] = {
        {"ITEMS_FONT", "data/Font/default.fnt"},     {"COMICS_FONT", "data/Font/comics.fnt"},
        {"MAIN_FONT", "data/Font/default.fnt"},      {"PLAYER_LIST_FONT", "data/Font/items.fnt"},
        {"NOTEBOOK_FONT_1", "data/Font/notes.fnt"},  {"NOTEBOOK_FONT_2", "data/Font/notes1.fnt"},
        {"NOTEBOOK_FONT_3", "data/Font/notes2.fnt"}, {"PLAYER_NAME_FONT", "data/Font/items.fnt"},
        {"HELP_FONT", "data/Font/tutorial.fnt"},     {"WHITE_INVENTORY_FONT", "data/Font/default.fnt"},
        {"BLACK_BAR", "data/Font/default.fnt"},      {"GUI_FONT", "data/Font/gui.fnt"},
        {"GUI_LIGHT_FONT", "data/Font/gui_light.fnt"}, {"NOTE_FONT", "data/Font/note.fnt"},
        {"COLLECTORS_EDITION_OPENED", "CollectorsEditionOpened"}, {"CE_EXTRAS_OPENED", "CEExtrasOpened"},
        {"COLLECTORS_EDITION_COMPLETED", "CollectorsEditionCompleted"}, {"COMPLETE_QUEST", "CompleteMainQuest"},
    };
    for (const auto& global : strings)
        EXPECT_EQ(global.second, luabind::object_cast<std::string>(Global(global.first))) << global.first;
}

TEST_F(GameManagerStart, MissingInitScriptStillPublishesTheGlobals)
{
    // A preset value of 1 means that reading 12 afterwards can only come from the manager, not
    // from an earlier test's state.
    luabind::globals(GetScriptHost()->GetState())["ACTIVE_TASKS_NUMBER"] = 1;
    auto manager = MakeManager();
    EXPECT_EQ(12, luabind::object_cast<int>(Global("ACTIVE_TASKS_NUMBER")));
}

TEST_F(GameManagerStart, InstanceIsMadeOnceOverTheRunningApplication)
{
    // Two calls return one pointer; selecting a player then changes the fixture application's
    // cursor, which ties the instance to that application.
    CGameManager* first = CGameManager::Instance();
    EXPECT_EQ(first, CGameManager::Instance());
    first->AddPlayer("Ann");
    first->SetCurrPlayer("Ann");
    EXPECT_EQ(Brackwen::ECursorDisplayMode::Sprite, application->GetCursorMode())
        << "the instance drives the engine's application";
}

using CurrentPlayerSettings = GameManagerFixture;

TEST_F(CurrentPlayerSettings, WithoutAPlayerTheDefaultsAreRead)
{
    auto manager = MakeManager();
    // With no current player, music and sound come from StartingVolume, voice is a fixed 0.5, and
    // the three display flags default to true.
    EXPECT_FLOAT_EQ(0.5f, manager->GetMusicVolume());
    EXPECT_FLOAT_EQ(0.5f, manager->GetSoundVolume());
    EXPECT_FLOAT_EQ(0.5f, manager->GetVoiceVolume());
    EXPECT_TRUE(manager->GetFullScreen());
    EXPECT_TRUE(manager->GetWidescreen());
    EXPECT_TRUE(manager->GetShowCustomCursor());

    manager->SetMusicVolume(0.7f);  // reaches the audio, but no one keeps it
    EXPECT_FLOAT_EQ(0.7f, audio->GetMusicVolume());
    // The getter still gives 0.5 because, with no player, the value set at 210 is stored nowhere.
    EXPECT_FLOAT_EQ(0.5f, manager->GetMusicVolume());
}

// The volumes app.ini gives are the ones a new player starts with, within 0..1.
TEST_F(CurrentPlayerSettings, ANewPlayersVolumesAreTheOnesAppIniGives)
{
    struct SCase
    {
        const char *music, *sound;
        float expectMusic, expectSound;
    };
    // Traced through StartingVolume: "7" clamps to 1, "-2" clamps to 0, "nan" is not finite and
    // gives 0.5, and "" has no number and gives the 0.5 default.
    const SCase cases[] = {
        {"0.8", "1.0", 0.8f, 1.0f},
        {"7", "-2", 1.0f, 0.0f},
        {"nan", "", 0.5f, 0.5f},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.music);
        orb.Ini_SetString("SYSTEM", "MusicVolume", c.music);
        orb.Ini_SetString("SYSTEM", "SoundVolume", c.sound);
        auto manager = MakeManager();
        EXPECT_FLOAT_EQ(c.expectMusic, manager->GetMusicVolume());
        EXPECT_FLOAT_EQ(c.expectSound, manager->GetSoundVolume());
        // A new player copies the volumes the manager reported before any player existed.
        ASSERT_TRUE(manager->AddPlayer("Ann"));
        EXPECT_FLOAT_EQ(c.expectMusic, manager->GetPlayer("Ann")->preferences.musicVolume);
        EXPECT_FLOAT_EQ(c.expectSound, manager->GetPlayer("Ann")->preferences.soundVolume);
    }
}

TEST_F(CurrentPlayerSettings, VolumesAreClampedInTheAudioButKeptAsGiven)
{
    auto manager = MakeManager();
    manager->AddPlayer("Ann");
    manager->SetCurrPlayer("Ann");
    struct SCase
    {
        // Member pointers to the setter, the getter and the audio getter of one channel let a
        // single loop cover music, sound and voice.
        void (CGameManager::*set)(float);
        float (CGameManager::*get)() const;
        float (CAudioManager::*applied)() const;
    };
    const SCase cases[] = {
        {&CGameManager::SetMusicVolume, &CGameManager::GetMusicVolume, &CAudioManager::GetMusicVolume},
        {&CGameManager::SetSoundVolume, &CGameManager::GetSoundVolume, &CAudioManager::GetSoundVolume},
        {&CGameManager::SetVoiceVolume, &CGameManager::GetVoiceVolume, &CAudioManager::GetVoiceVolume},
    };
    for (const SCase& c : cases)
    {
        (manager.get()->*c.set)(1.5f);
        // 1.5 is clamped to 1 in the audio, while the player's preference keeps 1.5 as given.
        EXPECT_FLOAT_EQ(1.0f, (audio->*c.applied)());
        EXPECT_FLOAT_EQ(1.5f, (manager.get()->*c.get)());
        (manager.get()->*c.set)(-0.5f);
        EXPECT_FLOAT_EQ(0.0f, (audio->*c.applied)());
        EXPECT_FLOAT_EQ(-0.5f, (manager.get()->*c.get)());
    }
}

TEST_F(CurrentPlayerSettings, DisplaySwitchesWriteAppIniAndThePreference)
{
    auto manager = MakeManager();
    manager->AddPlayer("Ann");
    manager->SetCurrPlayer("Ann");

    // An empty mode list makes the application refuse any switch to full screen.
    application->modes.clear();  // the application refuses full screen
    manager->SetFullScreen(false);
    // The -1 default makes a missing Windowed key fail the check instead of passing as 0.
    EXPECT_EQ(1, orb.Ini_GetInt("SYSTEM", "Windowed", -1));
    EXPECT_FALSE(manager->GetFullScreen());
    manager->SetFullScreen(true);
    EXPECT_EQ(0, orb.Ini_GetInt("SYSTEM", "Windowed", -1));
    // The switch was refused, yet Windowed was already written as 0 and the preference holds true;
    // only GetFullScreen, which reads the application, shows the window.
    EXPECT_FALSE(application->IsFullScreen());
    EXPECT_TRUE(manager->GetCurrPlayer()->preferences.fullscreen) << "a refused switch still keeps the wish";
    EXPECT_FALSE(manager->GetFullScreen()) << "the options show the window as it is";

    manager->SetWidescreen(true);
    // Widescreen is written to app.ini as 1 or 0 and applied to the application before the
    // preference is stored.
    EXPECT_EQ(1, orb.Ini_GetInt("SYSTEM", "Widescreen", -1));
    EXPECT_TRUE(application->IsWidescreen());
    EXPECT_TRUE(manager->GetWidescreen());
    manager->SetWidescreen(false);
    EXPECT_EQ(0, orb.Ini_GetInt("SYSTEM", "Widescreen", -1));
    EXPECT_FALSE(manager->GetWidescreen());
}

TEST_F(CurrentPlayerSettings, CustomCursorChoosesTheCursorMode)
{
    auto manager = MakeManager();
    manager->AddPlayer("Ann");
    manager->SetCurrPlayer("Ann");
    manager->SetShowCustomCursor(false);
    // false maps to the system cursor and true maps to the sprite cursor, with the preference
    // following each change.
    EXPECT_EQ(Brackwen::ECursorDisplayMode::SystemCursor, application->GetCursorMode());
    EXPECT_FALSE(manager->GetShowCustomCursor());
    manager->SetShowCustomCursor(true);
    EXPECT_EQ(Brackwen::ECursorDisplayMode::Sprite, application->GetCursorMode());
    EXPECT_TRUE(manager->GetShowCustomCursor());
}

} // namespace
