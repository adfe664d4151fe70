// Path resolution without regard to case, special folders and safe whole-file writes.
#include "platform/files/Files.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <dirent.h>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string Scratch(const std::string& name)
{
    std::string folder = std::string(std::getenv("ORB_TEST_TMP")) + "/files/" + name;
    std::filesystem::remove_all(folder);
    EXPECT_TRUE(platform::CreateFolders(folder));
    return folder;
}

void Touch(const std::string& path, const std::string& contents = "x")
{
    ASSERT_TRUE(platform::WriteFileAtomically(path, contents));
}

std::string Read(const std::string& path)
{
    std::string contents;
    platform::ReadWholeFile(path, contents);
    return contents;
}

int CountEntries(const std::string& folder)
{
    int count = 0;
    DIR* dir = opendir(folder.c_str());
    while (dirent* entry = readdir(dir))
        if (std::string(entry->d_name) != "." && std::string(entry->d_name) != "..")
            ++count;
    closedir(dir);
    return count;
}

TEST(ResolvePath, MatchesEachComponentWithoutRegardToCase)
{
    std::string root = Scratch("resolve");
    Touch(root + "/Data/Scripts/Main.lua");
    Touch(root + "/Data/Textures/a.png");

    struct Case { std::string given, expected; } cases[] = {
        {root + "/Data/Scripts/Main.lua", root + "/Data/Scripts/Main.lua"},
        {root + "\\data\\scripts\\MAIN.LUA", root + "/Data/Scripts/Main.lua"},
        {root + "/DATA/textures/A.PNG", root + "/Data/Textures/a.png"},
        // Matching stops at the first missing component; the rest stays as written.
        {root + "\\DATA\\Scripts\\New.lua", root + "/Data/Scripts/New.lua"},
        {root + "/data/Missing/File.TXT", root + "/Data/Missing/File.TXT"},
        {root + "/data/./scripts/../Textures", root + "/Data/./Scripts/../Textures"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::ResolvePath(c.given), c.expected) << c.given;
}

TEST(ResolvePath, ResolvesRelativePathsFromTheWorkingFolder)
{
    std::string root = Scratch("relative");
    Touch(root + "/Levels/One.xml");
    char previous[4096];
    ASSERT_TRUE(getcwd(previous, sizeof(previous)));
    ASSERT_EQ(chdir(root.c_str()), 0);
    std::string resolved = platform::ResolvePath("levels\\one.XML");
    ASSERT_EQ(chdir(previous), 0);
    EXPECT_EQ(resolved, "Levels/One.xml");
}

TEST(ResolvePath, PicksTheSameEntryWhenNamesDifferOnlyInCase)
{
    std::string root = Scratch("twins");
    // Made without resolution, which would find the first for the second.
    ASSERT_EQ(mkdir((root + "/aa").c_str(), 0777), 0);
    ASSERT_EQ(mkdir((root + "/Aa").c_str(), 0777), 0);
    EXPECT_EQ(platform::ResolvePath(root + "/AA"), root + "/Aa");
}

TEST(IsAbsolutePath, LeadingSeparatorOfEitherKind)
{
    struct Case { const char* path; bool absolute; } cases[] = {
        {"/usr/share", true}, {"\\data\\x", true}, {"data/x", false},
        {"data\\x", false}, {"", false}, {"C:\\x", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::IsAbsolutePath(c.path), c.absolute) << c.path;
}

TEST(ExecutableFolder, HoldsTheRunningTest)
{
    std::string folder = platform::ExecutableFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.back(), '/');
    struct stat info;
    EXPECT_EQ(stat((folder + "platform_files_test").c_str(), &info), 0);
}

TEST(SpecialFolderPath, FollowsTheXdgFoldersAndCreatesThem)
{
    std::string data = std::getenv("XDG_DATA_HOME");
    EXPECT_EQ(platform::SpecialFolderPath(platform::SpecialFolder::RoamingAppData), data);
    EXPECT_EQ(platform::SpecialFolderPath(platform::SpecialFolder::LocalAppData),
              std::string(std::getenv("XDG_STATE_HOME")));
    EXPECT_EQ(platform::SpecialFolderPath(platform::SpecialFolder::CommonAppData), "/var/lib");

    struct stat info;
    EXPECT_EQ(stat(data.c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
}

TEST(SpecialFolderPath, ReadsTheUserDirectoriesFile)
{
    std::string home = std::getenv("HOME");
    std::string config = std::getenv("XDG_CONFIG_HOME");
    Touch(config + "/user-dirs.dirs",
          "# written by the test\n"
          "XDG_DOCUMENTS_DIR=\"$HOME/My Documents\"\n"
          "XDG_MUSIC_DIR=\"" + home + "/Tunes\"\n");
    EXPECT_EQ(platform::SpecialFolderPath(platform::SpecialFolder::Documents), home + "/My Documents");
    EXPECT_EQ(platform::SpecialFolderPath(platform::SpecialFolder::Music), home + "/Tunes");
    EXPECT_EQ(platform::SpecialFolderPath(platform::SpecialFolder::Pictures), home + "/Pictures");
    unlink((config + "/user-dirs.dirs").c_str());
}

TEST(WriteFileAtomically, CreatesFoldersAndReplacesTheOldFile)
{
    std::string root = Scratch("atomic");
    std::string target = root + "/new/deeper/save.xml";
    ASSERT_TRUE(platform::WriteFileAtomically(target, "first"));
    ASSERT_TRUE(platform::WriteFileAtomically(target, "second"));
    EXPECT_EQ(Read(target), "second");
    EXPECT_EQ(CountEntries(root + "/new/deeper"), 1) << "no temporary file stays behind";

    struct stat info;
    ASSERT_EQ(stat(target.c_str(), &info), 0);
    mode_t mask = umask(0);
    umask(mask);
    EXPECT_EQ(info.st_mode & 0777, 0666 & ~mask);
}

TEST(WriteFileAtomically, FailureLeavesEverythingAsItWas)
{
    std::string root = Scratch("failing");
    Touch(root + "/plain", "keep");
    // A file stands where a folder is needed.
    EXPECT_FALSE(platform::WriteFileAtomically(root + "/plain/inside.txt", "x"));
    EXPECT_EQ(Read(root + "/plain"), "keep");
    // A folder cannot be replaced by a file.
    ASSERT_TRUE(platform::CreateFolders(root + "/folder"));
    EXPECT_FALSE(platform::WriteFileAtomically(root + "/folder", "x"));
    EXPECT_EQ(CountEntries(root), 2);
}

TEST(ReadWholeFile, MissingFileReadsAsFailure)
{
    std::string contents = "stale";
    EXPECT_FALSE(platform::ReadWholeFile(Scratch("read") + "/absent", contents));
    EXPECT_TRUE(contents.empty());
}

} // namespace

TEST(RemoveStaleTemporaryFiles, RemovesOnlyTheFilesOfWritersThatAreGone)
{
    const std::string root = Scratch("stale");
    const std::string own = std::to_string(getpid());
    struct Case
    {
        const char* name;
        bool removed;
    };
    const Case cases[] = {
        {"save.xml.tmp999999999-0", true},         // its writer is gone
        {"users.xml.tmp999999999-12", true},
        {"save.xml", false},                       // the saves themselves
        {"notes.tmp", false},                      // not a temporary file's name
        {"save.xml.tmp999999999-", false},
        {"save.xml.tmpabc-1", false},
    };
    for (const Case& c : cases)
        Touch(root + "/" + c.name);
    Touch(root + "/save.xml.tmp" + own + "-3");  // this process may still be writing it
    Touch(root + "/save.xml.tmp1-0");            // the init process never goes away

    EXPECT_EQ(platform::RemoveStaleTemporaryFiles(root), 2);
    for (const Case& c : cases)
        EXPECT_EQ(std::filesystem::exists(root + "/" + c.name), !c.removed) << c.name;
    EXPECT_TRUE(std::filesystem::exists(root + "/save.xml.tmp" + own + "-3"));
    EXPECT_TRUE(std::filesystem::exists(root + "/save.xml.tmp1-0"));
    EXPECT_EQ(platform::RemoveStaleTemporaryFiles(root + "/missing"), 0);
}

TEST(SetFileAside, KeepsEveryDamagedCopyUnderANewName)
{
    const std::string root = Scratch("aside");
    Touch(root + "/users.xml", "first damaged");
    EXPECT_EQ(platform::SetFileAside(root + "/users.xml"), root + "/users.xml.damaged");
    Touch(root + "/users.xml", "second damaged");
    EXPECT_EQ(platform::SetFileAside(root + "/users.xml"), root + "/users.xml.damaged-2");
    EXPECT_FALSE(std::filesystem::exists(root + "/users.xml"));
    EXPECT_EQ(Read(root + "/users.xml.damaged"), "first damaged");
    EXPECT_EQ(Read(root + "/users.xml.damaged-2"), "second damaged");
    EXPECT_EQ(platform::SetFileAside(root + "/missing.xml"), "");
}

// Save files are named exactly: a name that differs only in case is another file, and a
// missing file is never taken for its neighbour, whichever way it is reached.
TEST(PathMatch, ExactNeverTakesAFileForItsNeighbourInOtherCase)
{
    const std::string root = Scratch("exact");
    Touch(root + "/Alice_state.xml", "Alice");
    const std::string neighbour = root + "\\alice_state.xml";
    using platform::PathMatch;

    EXPECT_EQ(root + "/alice_state.xml", platform::NativePath(neighbour, PathMatch::Exact));
    EXPECT_EQ(root + "/Alice_state.xml", platform::NativePath(neighbour, PathMatch::AnyCase));
    std::string contents;
    EXPECT_FALSE(platform::ReadWholeFile(neighbour, contents, PathMatch::Exact));
    EXPECT_EQ("", platform::SetFileAside(neighbour, PathMatch::Exact));
    EXPECT_TRUE(platform::RemoveFile(neighbour, PathMatch::Exact)) << "a file never there is gone";
    ASSERT_TRUE(platform::WriteFileAtomically(neighbour, "alice", PathMatch::Exact));

    EXPECT_EQ("Alice", Read(root + "/Alice_state.xml"));
    EXPECT_EQ("alice", Read(root + "/alice_state.xml"));
    EXPECT_TRUE(platform::RemoveFile(neighbour, PathMatch::Exact));
    EXPECT_EQ("Alice", Read(root + "/Alice_state.xml"));
    EXPECT_EQ(1, CountEntries(root));
}
