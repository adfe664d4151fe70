// Player preferences, the checked state file and the player's state-file name.
#include "Brackwen/Saving/Player/Player.h"
#include "Brackwen/Saving/Player/StateFile.h"

#include "Brackwen/Core/GameLog.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

using Brackwen::SPlayer;

namespace {

std::string TempPath(const std::string& leaf)
{
    // Each test file lives in the folder named by the ORB_TEST_TMP environment variable, joined
    // with a forward slash.
    return std::string(std::getenv("ORB_TEST_TMP")) + "/" + leaf;
}

std::string ReadFile(const std::string& path)
{
    // Binary mode keeps the bytes exactly as they are on disk, so tests can compare whole files
    // with what they wrote.
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteFile(const std::string& path, const std::string& text)
{
    // The text becomes the file's whole content, replacing whatever was there, with no line
    // endings changed.
    std::ofstream(path, std::ios::binary) << text;
}

void Replace(std::string& text, const std::string& from, const std::string& to)
{
    // Only the first occurrence is replaced; when `from` is absent, the ASSERT records a fatal
    // failure and returns from this helper with the text unchanged.
    const auto at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
}

// A state file as the profile save writes it, holding one state value.
std::string SavedPlayerFile(const std::string& leaf)
{
    const std::string path = TempPath(leaf);
    SPlayer player("Anna", path);
    player.gameState.AddState("level", "2");
    // These three preferences differ from the defaults, so a load that hands them back shows they
    // were read and not merely defaulted.
    player.preferences.musicVolume = 0.8f;
    player.preferences.widescreen = true;
    player.preferences.customCursor = false;
    // Even when the save fails, the path is still returned after the failure is recorded, so the
    // caller goes on with whatever is at it.
    EXPECT_TRUE(Brackwen::SavePlayerStateFile(player));
    return path;
}

} // namespace

TEST(PlayerPreferences, ANewRecordHasTheDefaults)
{
    SPlayer player("Anna", TempPath("none_state.xml"));
    EXPECT_EQ(player.name, "Anna");
    EXPECT_FLOAT_EQ(player.preferences.musicVolume, 0.5f);
    EXPECT_FLOAT_EQ(player.preferences.soundVolume, 0.5f);
    EXPECT_FLOAT_EQ(player.preferences.voiceVolume, 0.5f);
    EXPECT_TRUE(player.preferences.fullscreen);
    EXPECT_FALSE(player.preferences.widescreen);
    EXPECT_TRUE(player.preferences.customCursor);
    EXPECT_EQ(player.gameState.GetPath(), TempPath("none_state.xml"));
}

TEST(PlayerPreferences, StringToBoolReadsWordsAndIntegers)
{
    struct Case
    {
        const char* text;
        bool fallback;
        bool expected;
    };
    // Words are matched with their case: "TRUE" is not one it knows, so the fallback decides, as
    // it does for the empty string; any whole integer other than 0 is true, and "1x" does not
    // count as 1.
    for (const Case& c : {Case{"true", false, true}, Case{"1", false, true}, Case{"7", false, true},
                          Case{"false", true, false}, Case{"0", true, false}, Case{"TRUE", true, true},
                          Case{"TRUE", false, false}, Case{"", true, true}, Case{"1x", false, false}})
        EXPECT_EQ(Brackwen::StringToBool(c.text, c.fallback), c.expected) << c.text << " " << c.fallback;
}

TEST(PlayerStateFile, PreferencesAndValuesComeBackFromAPlayerSave)
{
    const std::string path = SavedPlayerFile("roundtrip_state.xml");
    const std::string text = ReadFile(path);
    // The expected text pins the layout: four-space indents, floats to nine significant digits
    // with trailing zeros dropped (0.8f gives 0.800000012, 0.5f stays 0.5), bools as 1 and 0,
    // Preferences as the last child of Data, and the Checksum directly after Data.
    EXPECT_NE(text.find("<Preferences>\n"
                        "            <MusicVolume>0.800000012</MusicVolume>\n"
                        "            <SoundVolume>0.5</SoundVolume>\n"
                        "            <VoiceVolume>0.5</VoiceVolume>\n"
                        "            <Fullscreen>1</Fullscreen>\n"
                        "            <Widescreem>1</Widescreem>\n"
                        "            <CustomCursor>0</CustomCursor>\n"
                        "        </Preferences>\n"
                        "    </Data>\n"
                        "    <Checksum Value=\""),
              std::string::npos)
        << text;

    auto player = Brackwen::LoadPlayerStateFile("Anna", path);
    ASSERT_TRUE(player);
    EXPECT_EQ(player->name, "Anna");
    EXPECT_FLOAT_EQ(player->preferences.musicVolume, 0.8f);
    EXPECT_TRUE(player->preferences.fullscreen);
    EXPECT_TRUE(player->preferences.widescreen);
    EXPECT_FALSE(player->preferences.customCursor);
    EXPECT_EQ(player->gameState.GetState("level").Get(0), "2");
}

TEST(PlayerStateFile, LoadingPreferencesKeepsWhatTheBlockDoesNotSay)
{
    const std::string path = TempPath("partial_state.xml");
    // This block has no Checksum and still loads, so LoadPreferences does no check; SoundVolume
    // appears twice, and Other is not a preference.
    WriteFile(path, "<GameState><Data><Preferences>"
                    "<MusicVolume>90d</MusicVolume><SoundVolume>0.25</SoundVolume>"
                    "<Fullscreen>0</Fullscreen><CustomCursor>maybe</CustomCursor><Other>1</Other>"
                    "<SoundVolume>0.75</SoundVolume></Preferences></Data></GameState>");
    // The player's own path differs from the file's; LoadPreferences reads only the path it is
    // given.
    SPlayer player("P", TempPath("elsewhere.xml"));
    player.LoadPreferences(path);
    // The expected 1.5707963 is π/2, so "90d" is read as ninety degrees given in radians.
    EXPECT_NEAR(player.preferences.musicVolume, 1.5707963f, 1e-6);
    // The later of the two SoundVolume entries wins, and the absent VoiceVolume keeps its default.
    EXPECT_FLOAT_EQ(player.preferences.soundVolume, 0.75f);
    EXPECT_FLOAT_EQ(player.preferences.voiceVolume, 0.5f);
    EXPECT_FALSE(player.preferences.fullscreen);
    // "maybe" is no boolean, so CustomCursor keeps the value it already had.
    EXPECT_TRUE(player.preferences.customCursor);

    // A missing file changes nothing: fullscreen stays false from the load above.
    player.LoadPreferences(TempPath("no_such_state.xml"));
    EXPECT_FALSE(player.preferences.fullscreen);
}

TEST(PlayerStateFile, SavingIntoAnExistingBlockUpdatesOnlyItsKnownChildren)
{
    const std::string path = TempPath("existing_block_state.xml");
    WriteFile(path, "<GameState><Data><Preferences><Fullscreen>1</Fullscreen><Note>keep</Note>"
                    "</Preferences></Data></GameState>");
    SPlayer player("P", TempPath("elsewhere.xml"));
    player.preferences.fullscreen = false;
    // Only children already in the block are written: Fullscreen is updated, Note is kept, and no
    // other preference is added. The file comes back with four-space indents and no trailing
    // newline.
    ASSERT_TRUE(player.SavePreferencesToFile(path));
    EXPECT_EQ(ReadFile(path), "<GameState>\n"
                              "    <Data>\n"
                              "        <Preferences>\n"
                              "            <Fullscreen>0</Fullscreen>\n"
                              "            <Note>keep</Note>\n"
                              "        </Preferences>\n"
                              "    </Data>\n"
                              "</GameState>");
    // A missing file is not created; the save reports failure.
    EXPECT_FALSE(player.SavePreferencesToFile(TempPath("no_such_state.xml")));
}

TEST(PlayerStateFile, AChangedOrDamagedFileIsRefusedAndKept)
{
    struct Case
    {
        const char* what;
        const char* from;
        const char* to;
    };
    // Each edit leaves a file that either no longer matches its check value, has no Checksum with
    // a Value, or cannot be parsed at all.
    const Case cases[] = {
        {"value changed", "Value=\"2\"", "Value=\"9\""},
        {"preference changed", "<Fullscreen>1", "<Fullscreen>0"},
        {"check value changed", "<Checksum Value=\"", "<Checksum Value=\"1"},
        {"check value not a number", "<Checksum Value=\"", "<Checksum Value=\"x"},
        {"check removed", "<Checksum Value=", "<Other Value="},
        {"truncated", "</Data>", "</Da"},
        {"garbage", "<GameState>", "\x7f\x01<<"},
    };
    // The log goes to its own file so that the refusals can be searched for after the loop.
    GetGameLog()->SetFile(TempPath("refused_log.html"));
    for (const Case& c : cases)
    {
        // A fresh save each round, since the previous round's file was moved away.
        const std::string path = SavedPlayerFile("refused_state.xml");
        std::string text = ReadFile(path);
        Replace(text, c.from, c.to);
        WriteFile(path, text);
        Brackwen::EStateFileProblem problem = Brackwen::EStateFileProblem::None;
        EXPECT_FALSE(Brackwen::LoadPlayerStateFile("Anna", path, &problem)) << c.what;
        EXPECT_EQ(Brackwen::EStateFileProblem::SetAside, problem) << c.what;
        // Set aside with its bytes, so that the next save under the name loses nothing.
        EXPECT_FALSE(std::filesystem::exists(path)) << c.what;
        // The set-aside copy holds the edited bytes exactly, not what was saved before the edit.
        EXPECT_EQ(ReadFile(path + ".damaged"), text) << c.what;
        // Removed so that each round starts with nothing beside the state file.
        std::filesystem::remove(path + ".damaged");
    }
    Brackwen::EStateFileProblem problem = Brackwen::EStateFileProblem::None;
    // A file that was never written is reported as Missing: there is nothing to set aside.
    EXPECT_FALSE(Brackwen::LoadPlayerStateFile("Nobody", TempPath("nobody_state.xml"), &problem));
    EXPECT_EQ(Brackwen::EStateFileProblem::Missing, problem);
    // The log is read from disk only after the pending entries are written out.
    GetGameLog()->FlushPending();
    const std::string log = ReadFile(TempPath("refused_log.html"));
    EXPECT_NE(log.find("fails its check"), std::string::npos);
    EXPECT_NE(log.find("\"Nobody\" is missing or cannot be opened"), std::string::npos);
}

// What a state file's name can lead to besides a save: an endless device, a FIFO without a
// writer, a file larger than any save. None is read whole or waited on; each is set aside, so a
// save under the name writes a new file and the thing found there stays as it was.
TEST(PlayerStateFile, AStateFileThatIsNoSaveIsNeitherReadWholeNorWaitedOnButSetAside)
{
    namespace fs = std::filesystem;
    struct Case
    {
        const char* what;
        std::function<void(const std::string&)> make;
    };
    const Case cases[] = {
        {"a link to /dev/zero", [](const std::string& path) { fs::create_symlink("/dev/zero", path); }},
        {"a FIFO", [](const std::string& path) { ASSERT_EQ(0, mkfifo(path.c_str(), 0600)); }},
        {"a folder", [](const std::string& path) { fs::create_directory(path); }},
        {"larger than any save", [](const std::string& path) {
             std::ofstream(path) << "<GameState>";
             // 65u << 20 is 68,157,440 bytes: "<GameState>" followed by zeros, enough to trip the
             // size limit that the log reports.
             fs::resize_file(path, 65u << 20);
         }},
    };
    GetGameLog()->SetFile(TempPath("not_a_save_log.html"));
    for (const Case& c : cases)
    {
        const std::string path = TempPath("strange_state.xml");
        // remove_all also clears a folder or link left by the previous round or an earlier run.
        fs::remove_all(path);
        fs::remove_all(path + ".damaged");
        c.make(path);
        Brackwen::EStateFileProblem problem = Brackwen::EStateFileProblem::None;
        EXPECT_FALSE(Brackwen::LoadPlayerStateFile("Anna", path, &problem)) << c.what;
        EXPECT_EQ(Brackwen::EStateFileProblem::SetAside, problem) << c.what;
        // symlink_status looks at the set-aside entry itself, so a renamed link counts even though
        // its target is a device.
        EXPECT_TRUE(fs::exists(fs::symlink_status(path + ".damaged"))) << c.what;
        if (fs::is_symlink(fs::symlink_status(path + ".damaged")))
        {
            // The link still points at /dev/zero: the link was renamed, and the device was never
            // read.
            EXPECT_EQ(fs::read_symlink(path + ".damaged"), "/dev/zero") << "the link itself is set aside";
        }

        // With the odd entry moved away, a save writes a new regular file under the same name, and
        // that file loads.
        Brackwen::SPlayer player("Anna", path);
        player.gameState.AddState("Level", "1");
        ASSERT_TRUE(Brackwen::SavePlayerStateFile(player)) << c.what;
        EXPECT_TRUE(Brackwen::LoadPlayerStateFile("Anna", path)) << c.what;
    }
    GetGameLog()->FlushPending();
    const std::string log = ReadFile(TempPath("not_a_save_log.html"));
    EXPECT_NE(log.find("it is not a regular file"), std::string::npos);
    EXPECT_NE(log.find("it is larger than"), std::string::npos);
}

TEST(PlayerStateFile, TheCheckFollowsTheGuardedElementRules)
{
    struct Case
    {
        const char* what;
        const char* text;
        bool passes;
    };
    // Taken from ComputeChecksum rather than written in, so the third case follows whatever a
    // missing element yields.
    const int missing = Brackwen::ComputeChecksum(nullptr);
    const std::string missingValue = std::to_string(missing);
    const std::string noData = "<GameState><Checksum Value=\"" + missingValue + "\"/></GameState>";
    const Case cases[] = {
        {"neither check nor data", "<GameState/>", true},
        {"data without a check", "<GameState><Data/></GameState>", false},
        {"a check of the missing element", noData.c_str(), true},
    };
    for (const Case& c : cases)
    {
        const std::string path = TempPath("check_rules.xml");
        WriteFile(path, c.text);
        Brackwen::XMLDocument document("GameState");
        // Load's result is ignored: VerifyChecksum judges the document as it stands after the
        // attempt.
        document.Load(path);
        EXPECT_EQ(Brackwen::VerifyChecksum(document, "Data"), c.passes) << c.what;
    }
    Brackwen::XMLDocument missingFile("GameState");
    missingFile.Load(TempPath("never_written.xml"));
    // A file that was never written has neither element and so passes.
    EXPECT_TRUE(Brackwen::VerifyChecksum(missingFile, "Data"));
}

// The readers take the first Data element: a file with two passes on neither copy.
TEST(PlayerStateFile, ASecondDataElementFailsTheCheckWhereverItStands)
{
    const std::string forged = "<Data><Tags><Tag Name=\"Default\"><State Name=\"a\" Value=\"forged\"/></Tag></Tags></Data>";
    // The forged Data goes in front of the real one, becoming the first, or after it, in front of
    // the Checksum; in both places the file holds two Data root children.
    for (const char* where : {"<Data>", "<Checksum"})
    {
        const std::string path = SavedPlayerFile("second_data_state.xml");
        std::string text = ReadFile(path);
        text.insert(text.find(where), forged);
        WriteFile(path, text);
        EXPECT_FALSE(Brackwen::LoadPlayerStateFile("Anna", path)) << where;
        // Each refused file is set aside, so its copy is removed before the next round saves
        // again.
        std::filesystem::remove(path + ".damaged");
    }
}

TEST(PlayerStateFile, NamesStayInsideTheSaveFolder)
{
    struct Case
    {
        const char* name;
        const char* leaf;
    };
    // Spaces, "..", the empty name and non-ASCII letters stay as they are; ".." is safe because it
    // only prefixes "_state.xml", giving ".._state.xml". The escapes use upper-case hex: "/" gives
    // %2F, "\" gives %5C, "%" gives %25, a newline gives %0A.
    for (const Case& c : {Case{"Anna Lee", "Anna Lee"}, Case{"..", ".."}, Case{"", ""}, Case{"Zoë", "Zoë"},
                          Case{"../../etc/x", "..%2F..%2Fetc%2Fx"}, Case{"..\\up", "..%5Cup"},
                          Case{"50%", "50%25"}, Case{"a\nb", "a%0Ab"}})
    {
        // The folder is given with its trailing backslash, and "data\" is appended directly after
        // it.
        EXPECT_EQ(Brackwen::MakeStateFilePath("save\\", c.name), std::string("save\\data\\") + c.leaf + "_state.xml")
            << c.name;
        std::string back;
        // Decoding the leaf with its suffix gives back exactly the name it came from.
        EXPECT_TRUE(Brackwen::PlayerNameFromStateFileName(std::string(c.leaf) + "_state.xml", back)) << c.name;
        EXPECT_EQ(c.name, back);
    }
    // File names the game never makes name no player.
    std::string name;
    // Rejected: a file without the suffix, a suffix that is not at the end, an escape with one
    // digit, one with non-hex digits, and %41, an escape for a letter that MakeStateFilePath
    // writes unchanged, so no name produces it.
    for (const char* other : {"users.xml", "Ann_state.xml.damaged", "Ann_state.xml.tmp12-0", "a%2_state.xml",
                              "a%zz_state.xml", "a%41_state.xml"})
        EXPECT_FALSE(Brackwen::PlayerNameFromStateFileName(other, name)) << other;
}
