// The command line, and the folder the game plays from.
#include "src/Base/StartUp/StartUp.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

// Each case is parsed fresh; any unknown argument makes the whole line Invalid at once, so
// "--help" followed by "extra" is refused even though help otherwise wins.
TEST(CommandLine, KnowsItsFewOptionsAndRefusesEverythingElse)
{
    struct SCase
    {
        std::vector<std::string> arguments;
        EStartCommand command;
    };
    // Worked case: "--startup-time" then "--help" first sets TimeStartUp, then Help overrides it;
    // repeating "--startup-time" keeps the same command and is accepted.
    const SCase cases[] = {
        {{}, EStartCommand::Play},
        {{"--help"}, EStartCommand::Help},
        {{"-h"}, EStartCommand::Help},
        {{"--startup-time"}, EStartCommand::TimeStartUp},
        {{"--startup-time", "--help"}, EStartCommand::Help},
        {{"--startup-time", "--startup-time"}, EStartCommand::TimeStartUp},
        {{"--windowed"}, EStartCommand::Invalid},
        {{"--help", "extra"}, EStartCommand::Invalid},
        {{""}, EStartCommand::Invalid},
        {{"-"}, EStartCommand::Invalid},
    };
    for (const SCase& c : cases)
    {
        const SCommandLine line = ParseCommandLine(c.arguments);
        EXPECT_EQ(c.command, line.command) << ::testing::PrintToString(c.arguments);
        // The error text is filled exactly when the command is Invalid, and left empty otherwise.
        EXPECT_EQ(c.command == EStartCommand::Invalid, !line.error.empty());
    }
    EXPECT_NE(std::string::npos, ParseCommandLine({"--windowed"}).error.find("--windowed"));
    const std::string usage = UsageText("quendral");
    for (const char* option : {"--help", "-h", "--startup-time", "data/"})
        EXPECT_NE(std::string::npos, usage.find(option)) << option;
}

// Three folders: one with the data, one without, and the test's own working folder.
class InstallationFolder : public ::testing::Test
{
protected:
    // The root is removed first so leftovers from an earlier run cannot change the result;
    // "elsewhere" gets a data/ folder but no marker script.
    void SetUp() override
    {
        m_previous = fs::current_path();
        m_root = fs::path(std::getenv("ORB_TEST_TMP")) / "installation";
        fs::remove_all(m_root);
        fs::create_directories(m_root / "game" / "data" / "Scripts");
        std::ofstream(m_root / "game" / GameDataMarker) << "-- starts the game\n";
        fs::create_directories(m_root / "elsewhere" / "data");
    }
    // EnterInstallationFolder changes the process-wide working folder, so it is restored here to
    // keep later tests unaffected.
    void TearDown() override { fs::current_path(m_previous); }

    fs::path m_previous, m_root;
};

TEST_F(InstallationFolder, TheWorkingFolderFirstThenTheProgramsOwn)
{
    std::string problem;
    fs::current_path(m_root / "game");
    // The working folder already holds the marker, so the program's folder is never consulted.
    EXPECT_TRUE(EnterInstallationFolder((m_root / "elsewhere").string(), problem));
    EXPECT_EQ(m_root / "game", fs::current_path());

    // A data/ folder without the game's scripts is not the game's data.
    fs::current_path(m_root / "elsewhere");
    // A trailing slash on the program's folder still finds the marker and moves the working folder
    // there.
    EXPECT_TRUE(EnterInstallationFolder((m_root / "game").string() + "/", problem));
    EXPECT_EQ(m_root / "game", fs::current_path());
    EXPECT_EQ("", problem);
}

TEST_F(InstallationFolder, DataFoundNowhereNamesTheFileAndBothPlaces)
{
    std::string problem;
    fs::current_path(m_root / "elsewhere");
    EXPECT_FALSE(EnterInstallationFolder((m_root / "nowhere").string(), problem));
    // On failure the working folder is left where it was.
    EXPECT_EQ(m_root / "elsewhere", fs::current_path()) << "the working folder stays";
    for (const std::string& part : {std::string(GameDataMarker), (m_root / "elsewhere").string(),
                                    (m_root / "nowhere").string()})
        EXPECT_NE(std::string::npos, problem.find(part)) << problem;
}

} // namespace
