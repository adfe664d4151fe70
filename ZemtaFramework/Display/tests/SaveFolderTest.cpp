// The save-folder search over the application-data folders, and the write test.
#include "ZemtaFramework/Display/SaveFolder.h"
#include "ZemtaFramework/EntityManager/tests/GameLogCapture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

const std::string subFolder = "Tovrel Game Studios\\Quendral - Velmarch\\CE\\";

class SaveFolderTest : public ::testing::Test
{
protected:
    SaveFolderTest()
    {
        const char* tmp = std::getenv("ORB_TEST_TMP");
        root = fs::path(tmp ? tmp : "/tmp") / "savefolder";
        fs::remove_all(root);
        fs::create_directories(root);
    }
    ~SaveFolderTest() override { fs::remove_all(root); }

    // A folder that takes save data, or one below a plain file, where nothing can be created
    // (permissions alone do not stop a test run as root).
    std::string Writable(const std::string& name)
    {
        fs::create_directories(root / name);
        return (root / name).string();
    }
    std::string Blocked(const std::string& name)
    {
        std::ofstream(root / name) << "a file, not a folder";
        return (root / name).string();
    }

    fs::path root;
};

TEST_F(SaveFolderTest, TakesTheFirstWritableApplicationDataFolderElseTheFallback)
{
    struct Case
    {
        const char* what;
        std::string roaming, common, local, fallback;
        int expected;  // 0 roaming, 1 common, 2 local, 3 the fallback, -1 none
    };
    const Case cases[] = {
        {"all writable", Writable("r1"), Writable("c1"), Writable("l1"), Writable("f1"), 0},
        {"read-only roaming profile", Blocked("r2"), Writable("c2"), Writable("l2"), Writable("f2"), 1},
        {"only local", Blocked("r3"), Blocked("c3"), Writable("l3"), Writable("f3"), 2},
        {"no roaming folder at all", "", Writable("c4"), Writable("l4"), Writable("f4"), 1},
        {"only the fallback", Blocked("r5"), Blocked("c5"), "", Writable("f5"), 3},
        {"only the fallback, ending in a separator", Blocked("r6"), "", "", Writable("f6") + "/", 3},
        {"nothing at all", Blocked("r7"), Blocked("c7"), "", Blocked("f7"), -1},
    };
    for (const Case& c : cases) {
        CGameLogCapture log("savefolder.html");
        const std::map<platform::SpecialFolder, std::string> folders = {
            {platform::SpecialFolder::RoamingAppData, c.roaming},
            {platform::SpecialFolder::CommonAppData, c.common},
            {platform::SpecialFolder::LocalAppData, c.local},
        };
        auto lookup = [&folders](platform::SpecialFolder id) { return folders.at(id); };

        const std::string found = FindSaveFolder(subFolder, c.fallback, lookup);
        const SSaveFolderFindings findings = TakeSaveFolderFindings();
        const std::string bases[] = {c.roaming, c.common, c.local};
        if (c.expected < 0) {
            // The fallback is returned as the search of old did, but the game cannot start there.
            EXPECT_EQ(found, c.fallback) << c.what;
            EXPECT_EQ(findings.lock, nullptr) << c.what;
            EXPECT_NE(findings.problem.find("No folder of the player's own"), std::string::npos) << findings.problem;
            EXPECT_EQ(log.Messages("Warning"),
                      std::vector<std::string>{"Unable to find suitable folder to save data."});
            continue;
        }
        ASSERT_NE(findings.lock, nullptr) << c.what;
        EXPECT_EQ(findings.lock->GetState(), platform::FileLock::State::Held) << c.what;
        EXPECT_TRUE(findings.writable) << c.what;
        EXPECT_EQ(findings.problem, "") << c.what;
        if (c.expected == 3) {
            EXPECT_EQ(found, c.fallback) << c.what << ": as given";
            EXPECT_EQ(log.Messages("Warning"),
                      std::vector<std::string>{"Unable to find suitable folder to save data."});
            EXPECT_TRUE(fs::exists(fs::path(c.fallback) / "app.lock")) << c.what;
            EXPECT_FALSE(fs::exists(fs::path(c.fallback) / "writetest.dat")) << c.what;
            continue;
        }
        const std::string& base = bases[c.expected];
        EXPECT_EQ(found, base + "\\" + subFolder) << c.what;
        const fs::path created = fs::path(base) / "Tovrel Game Studios" / "Quendral - Velmarch" / "CE";
        EXPECT_TRUE(fs::is_directory(created)) << c.what;
        EXPECT_FALSE(fs::exists(created / "writetest.dat")) << c.what;
        EXPECT_TRUE(log.Messages("Warning").empty()) << c.what;
        EXPECT_FALSE(fs::exists(fs::path(c.fallback) / "app.lock")) << c.what << ": the fallback is left alone";
    }
    EXPECT_EQ(TakeSaveFolderFindings().lock, nullptr) << "the findings are handed over once";
}

// The roaming folder holds the saves of earlier runs but can no longer be written: it is kept,
// with an error in the log, so that the players and their progress stay in view; passing it
// over would show an empty folder elsewhere. (Permissions alone do not stop a test run as root;
// a folder where the write test's file should go stops everyone.)
TEST_F(SaveFolderTest, AnUnwritableFolderThatHoldsSavesIsKept)
{
    const fs::path saves = root / "roaming" / "Tovrel Game Studios" / "Quendral - Velmarch" / "CE";
    fs::create_directories(saves / "data");
    std::ofstream(saves / "data" / "users.xml") << "<Players/>";
    fs::create_directories(saves / "writetest.dat");
    fs::permissions(saves, fs::perms::owner_read | fs::perms::owner_exec);
    const std::string roaming = (root / "roaming").string();
    const std::string common = Writable("common");
    auto lookup = [&](platform::SpecialFolder id) {
        return id == platform::SpecialFolder::RoamingAppData ? roaming : common;
    };

    CGameLogCapture log("savefolder.html");
    EXPECT_EQ(FindSaveFolder(subFolder, Writable("fallback"), lookup), roaming + "\\" + subFolder);
    const std::vector<std::string> errors = log.Messages("Error");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("cannot be written"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find(saves.string()), std::string::npos) << errors[0];
    EXPECT_FALSE(fs::exists(root / "common" / "Tovrel Game Studios" / "Quendral - Velmarch" / "CE" / "data"));
    fs::permissions(saves, fs::perms::owner_all);
}

TEST_F(SaveFolderTest, FolderPathEndsInABackslashAndExists)
{
    const std::string base = Writable("base");
    auto lookup = [&base](platform::SpecialFolder) { return base; };
    struct Case { std::string sub, expected; };
    const Case cases[] = {
        {"Maker\\Game\\SE\\", base + "\\Maker\\Game\\SE\\"},
        {"Maker\\Other", base + "\\Maker\\Other\\"},
        {"Maker/Slashed/Sub", base + "\\Maker\\Slashed\\Sub\\"},
    };
    for (const Case& c : cases) {
        const std::string path = GetFolderPath(26, c.sub, lookup);
        EXPECT_EQ(path, c.expected);
        EXPECT_TRUE(fs::is_directory(platform::ResolvePath(path))) << path;
    }
    EXPECT_EQ(GetFolderPath(26, "Maker\\Game\\", [](platform::SpecialFolder) { return std::string(); }), "");
}

// A save folder copied back from a file system that ignores case comes back in another case: it
// is the one found, named as it is on disk, so that the players' files, opened by their exact
// names, are found in it; no second folder is made beside it.
TEST_F(SaveFolderTest, AFolderInAnotherCaseIsNamedAsItIsOnDisk)
{
    const std::string base = Writable("cased");
    auto lookup = [&base](platform::SpecialFolder) { return base; };
    struct Case { const char* onDisk; std::string expected; };
    const Case cases[] = {
        {"tovrel game studios/quendral - velmarch/CE", base + "\\tovrel game studios\\quendral - velmarch\\CE\\"},
        {"TOVREL GAME STUDIOS/Quendral - Velmarch/ce", base + "\\TOVREL GAME STUDIOS\\Quendral - Velmarch\\ce\\"},
        {"Tovrel Game Studios/quendral - velmarch", base + "\\Tovrel Game Studios\\quendral - velmarch\\CE\\"},
    };
    for (const Case& c : cases) {
        fs::remove_all(base);
        fs::create_directories(fs::path(base) / c.onDisk);
        const std::string found = FindSaveFolder(subFolder, Writable("fallback"), lookup);
        EXPECT_EQ(found, c.expected) << c.onDisk;
        EXPECT_TRUE(fs::is_directory(platform::NativePath(found, platform::PathMatch::Exact))) << c.onDisk;
        int folders = 0;
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(base))
            folders += entry.is_directory() ? 1 : 0;
        EXPECT_EQ(folders, 3) << c.onDisk;
    }
}

// A save folder where another user could read the saves, replace them or hold the lock is never
// taken: the search goes on to the next folder, and says why in the log; an earlier version's
// folder of the player's own, readable by everyone, is made the player's alone.
TEST_F(SaveFolderTest, AFolderAnotherUserOwnsOrCanWriteIsPassedOver)
{
    const std::string roaming = Writable("roaming");
    const std::string local = Writable("local");
    const fs::path saves = fs::path(roaming) / "Tovrel Game Studios" / "Quendral - Velmarch" / "CE";
    fs::create_directories(saves);
    auto lookup = [&](platform::SpecialFolder id) {
        return id == platform::SpecialFolder::RoamingAppData ? roaming
             : id == platform::SpecialFolder::LocalAppData   ? local
                                                               : std::string();
    };

    chmod(saves.c_str(), 0755);
    EXPECT_EQ(FindSaveFolder(subFolder, Writable("fallback"), lookup), roaming + "\\" + subFolder);
    EXPECT_EQ(fs::status(saves).permissions(), fs::perms::owner_all) << "the player's alone";

    // Everyone may rename what the folder above holds: the save folder could be swapped.
    chmod((saves.parent_path()).c_str(), 0777);
    {
        CGameLogCapture log("savefolder.html");
        EXPECT_EQ(FindSaveFolder(subFolder, Writable("fallback"), lookup), local + "\\" + subFolder);
        ASSERT_FALSE(log.Messages("Warning").empty());
        EXPECT_NE(log.Messages("Warning")[0].find("can be written by other users"), std::string::npos)
            << log.Messages("Warning")[0];
    }
    chmod((saves.parent_path()).c_str(), 0700);

    const passwd* nobody = getpwnam("nobody");
    if (geteuid() != 0 || !nobody)
        GTEST_SKIP() << "another user's folder can be made only by the administrator";
    // Another user made the folder first, open to all, and holds its lock. A fallback is taken only
    // when it is the player's alone too.
    ASSERT_EQ(0, chown(saves.c_str(), nobody->pw_uid, nobody->pw_gid));
    chmod(saves.c_str(), 0777);
    std::ofstream(saves / "app.lock");
    const fs::path theirs = Writable("their fallback");
    ASSERT_EQ(0, chown(theirs.c_str(), nobody->pw_uid, nobody->pw_gid));
    const std::string mine = Writable("my fallback");
    struct Case { std::string fallback; bool taken; };
    for (const Case& c : {Case{theirs.string(), false}, Case{mine, true}}) {
        EXPECT_EQ(FindSaveFolder(subFolder, c.fallback, [&](platform::SpecialFolder) { return roaming; }), c.fallback);
        const SSaveFolderFindings found = TakeSaveFolderFindings();
        EXPECT_EQ(found.lock != nullptr, c.taken) << c.fallback;
        if (c.taken) {
            EXPECT_EQ(found.problem, "");
            continue;
        }
        EXPECT_NE(found.problem.find(saves.string() + " belongs to another user"), std::string::npos) << found.problem;
        EXPECT_NE(found.problem.find(theirs.string() + " belongs to another user"), std::string::npos) << found.problem;
        EXPECT_FALSE(fs::exists(theirs / "app.lock"));
    }
    EXPECT_FALSE(fs::exists(saves / "writetest.dat"));
}

// The lock is asked before anything is written: a folder that a running copy holds is found as it
// is, its lock says so, and no file of it is made, changed or removed.
TEST_F(SaveFolderTest, AFolderAnotherCopyHoldsIsLeftAsItIs)
{
    const std::string roaming = Writable("running");
    auto lookup = [&](platform::SpecialFolder) { return roaming; };
    const std::string fallback = Writable("fallback");
    const std::string folder = FindSaveFolder(subFolder, fallback, lookup);
    const SSaveFolderFindings first = TakeSaveFolderFindings();
    ASSERT_EQ(first.lock->GetState(), platform::FileLock::State::Held);
    const fs::path saves = platform::NativePath(folder, platform::PathMatch::Exact);

    struct stat before, after;
    ASSERT_EQ(0, stat(saves.c_str(), &before));
    EXPECT_EQ(FindSaveFolder(subFolder, fallback, lookup), folder);
    const SSaveFolderFindings second = TakeSaveFolderFindings();
    ASSERT_EQ(0, stat(saves.c_str(), &after));
    ASSERT_NE(second.lock, nullptr);
    EXPECT_EQ(second.lock->GetState(), platform::FileLock::State::HeldElsewhere);
    EXPECT_FALSE(second.writable);
    EXPECT_EQ(before.st_mtim.tv_sec, after.st_mtim.tv_sec);
    EXPECT_EQ(before.st_mtim.tv_nsec, after.st_mtim.tv_nsec) << "an entry was made or removed";
}

TEST_F(SaveFolderTest, RoamingDataIsThePlatformsPerUserFolder)
{
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    ASSERT_NE(dataHome, nullptr);  // set for every test run
    const std::string path = GetFolderPath(26, "Tovrel Test\\Sub\\");
    EXPECT_EQ(path, std::string(dataHome) + "\\Tovrel Test\\Sub\\");
    EXPECT_TRUE(WriteTest(path));
    fs::remove_all(fs::path(dataHome) / "Tovrel Test");
}

TEST_F(SaveFolderTest, WriteTestWritesAndRemovesItsFile)
{
    const std::string folder = Writable("plain") + "/";
    std::ofstream(root / "plain" / "writetest.dat") << "left from before";
    EXPECT_TRUE(WriteTest(folder));
    EXPECT_FALSE(fs::exists(root / "plain" / "writetest.dat"));
    EXPECT_TRUE(WriteTest(Writable("back") + "\\"));

    EXPECT_FALSE(WriteTest((root / "missing").string() + "/"));
    EXPECT_FALSE(WriteTest(Blocked("file") + "/"));
}

TEST_F(SaveFolderTest, WriteTestOfAnEmptyFolderUsesTheWorkingFolder)
{
    const fs::path previous = fs::current_path();
    fs::current_path(Writable("work"));
    EXPECT_TRUE(WriteTest(""));
    EXPECT_FALSE(fs::exists(root / "work" / "writetest.dat"));
    fs::current_path(previous);
}

} // namespace
