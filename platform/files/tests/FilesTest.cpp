// Path resolution without regard to case, special folders and safe whole-file writes.
#include "platform/files/Files.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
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
    platform::ReadWholeFile(path, contents, platform::ReadLimit::Text);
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

// Only a regular file within the limit is read; nothing that a name can lead to blocks the
// reader or takes more memory than the limit.
TEST(ReadWholeFile, ReadsOnlyRegularFilesWithinTheLimitAndNeverBlocks)
{
    using platform::ReadProblem;
    const std::string root = Scratch("read");
    Touch(root + "/ten", "0123456789");
    ASSERT_EQ(0, mkfifo((root + "/fifo").c_str(), 0600));
    std::filesystem::create_symlink("/dev/zero", root + "/zero");
    std::filesystem::create_symlink(root + "/fifo", root + "/to-fifo");
    std::filesystem::create_symlink(root + "/ten", root + "/to-ten");
    struct Case
    {
        std::string path;
        size_t limit;
        bool read;
        ReadProblem problem;
    } cases[] = {
        {root + "/ten", 10, true, ReadProblem::None},  // exactly the limit
        {root + "/to-ten", 100, true, ReadProblem::None},
        {root + "/ten", 9, false, ReadProblem::TooLarge},
        {root + "/absent", 100, false, ReadProblem::Missing},
        {root + "/ten/below", 100, false, ReadProblem::Missing},
        {root, 100, false, ReadProblem::NotRegular},             // a folder
        {root + "/fifo", 100, false, ReadProblem::NotRegular},   // no writer: opening would wait
        {root + "/to-fifo", 100, false, ReadProblem::NotRegular},
        {root + "/zero", 1u << 30, false, ReadProblem::NotRegular},  // endless
        {"/dev/urandom", 1u << 30, false, ReadProblem::NotRegular},
    };
    for (const Case& c : cases)
    {
        std::string contents = "stale";
        ReadProblem problem = ReadProblem::Unreadable;
        EXPECT_EQ(c.read, platform::ReadWholeFile(c.path, contents, c.limit, platform::PathMatch::Exact, &problem))
            << c.path;
        EXPECT_EQ(c.problem, problem) << c.path;
        EXPECT_EQ(c.read ? "0123456789" : "", contents) << c.path;
    }
    // A file whose size the system reports as 0 is read to its end all the same.
    std::string status;
    EXPECT_TRUE(platform::ReadWholeFile("/proc/self/status", status, platform::ReadLimit::SystemFile));
    EXPECT_NE(std::string::npos, status.find("Pid:"));
}

// A file whose size already passes the limit costs neither the time nor the memory of reading
// up to the limit: it is refused before it is read. The child's peak memory tells.
TEST(ReadWholeFile, RefusesAFileLargerThanTheLimitBeforeReadingIt)
{
    const std::string path = Scratch("read-large") + "/huge.png";
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(fd, 0);
    // Sparse: it takes no disk, but reads as that many zeros.
    ASSERT_EQ(0, ftruncate(fd, static_cast<off_t>(platform::ReadLimit::Resource) + (64 << 20)));
    close(fd);

    struct rusage before{};
    getrusage(RUSAGE_SELF, &before);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        std::string contents;
        platform::ReadProblem problem = platform::ReadProblem::None;
        const bool read = platform::ReadWholeFile(path, contents, platform::ReadLimit::Resource,
                                                  platform::PathMatch::Exact, &problem);
        _exit(!read && problem == platform::ReadProblem::TooLarge && errno == EFBIG ? 0 : 1);
    }
    int status = 0;
    struct rusage used{};
    ASSERT_EQ(child, wait4(child, &status, 0, &used));
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(0, WEXITSTATUS(status)) << "refused as too large";
    // Kilobytes: far below the half gigabyte that reading up to the limit takes.
    EXPECT_LT(used.ru_maxrss, before.ru_maxrss + (64 << 10));
}

// Folders are made one level after the other: a path deeper than any the system can hold fails
// quickly, without recursion, and leaves what it could make.
TEST(CreateFolders, MakesDeepPathsAndRefusesEndlessOnesWithoutRecursion)
{
    const std::string root = Scratch("deep");
    std::string deep = root;
    for (int level = 0; level < 60; ++level)
        deep += "/level" + std::to_string(level);
    EXPECT_TRUE(platform::CreateFolders(deep));
    EXPECT_TRUE(std::filesystem::is_directory(deep));
    ASSERT_TRUE(platform::WriteFileAtomically(deep + "/save.xml", "deep"));
    EXPECT_EQ("deep", Read(deep + "/save.xml"));

    std::string endless = root;
    endless.reserve(root.size() + 200000);
    for (int level = 0; level < 100000; ++level)
        endless += "/a";
    EXPECT_FALSE(platform::CreateFolders(endless));
    EXPECT_FALSE(platform::WriteFileAtomically(endless + "/save.xml", "lost"));
    EXPECT_TRUE(std::filesystem::is_directory(root + "/a/a/a")) << "the levels the system can hold are made";
}

// A name fits when the folder can hold it with the longest suffix a save adds (the temporary
// file's); the folder's own limit decides, here 255 bytes.
TEST(FileNameFits, RefusesNamesTheFolderCannotHold)
{
    const std::string root = Scratch("names");
    const std::string e = "\u00e9";  // two bytes
    std::string e120;
    for (int i = 0; i < 120; ++i)
        e120 += e;
    struct Case
    {
        std::string name;
        bool fits;
    } cases[] = {
        {"Ann_state.xml", true},
        {std::string(230, 'a'), true},   // 230 + the longest suffix (25) = 255
        {std::string(231, 'a'), false},
        {std::string(300, 'a'), false},
        {e120, false},                   // 240 bytes
        {e120.substr(0, 200), true},
        {std::string("a\0b", 3), false},
        {"a/b", false},
        {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.fits, platform::FileNameFits(root, c.name)) << c.name.size() << " bytes";
    EXPECT_TRUE(platform::FileNameFits(root + "/not/made/yet", "Ann_state.xml"));
    // The whole path counts too.
    std::string longFolder = root;
    while (longFolder.size() < 4000)
        longFolder += "/" + std::string(200, 'f');
    EXPECT_FALSE(platform::FileNameFits(longFolder, std::string(100, 'a')));
}

} // namespace

// A temporary file is stale when no writer holds its lock, whatever process number its name
// carries: that number may belong to another process by now (the init process never goes away).
TEST(RemoveStaleTemporaryFiles, RemovesOnlyTheFilesOfWritersThatAreGone)
{
    const std::string root = Scratch("stale");
    const std::string own = std::to_string(getpid());
    struct Case
    {
        std::string name;
        bool removed;
    };
    const Case cases[] = {
        {"save.xml.tmp999999999-0", true},         // its writer is gone
        {"users.xml.tmp999999999-12", true},
        {"save.xml.tmp1-0", true},                 // its number belongs to a process that runs
        {"save.xml.tmp" + own + "-7", true},       // this process's number, but no write of its own
        {"save.xml", false},                       // the saves themselves
        {"notes.tmp", false},                      // not a temporary file's name
        {"save.xml.tmp999999999-", false},
        {"save.xml.tmpabc-1", false},
    };
    for (const Case& c : cases)
        Touch(root + "/" + c.name);
    // A write in progress: its writer holds the lock.
    const std::string writing = root + "/state.xml.tmp999999999-3";
    Touch(writing);
    const int fd = open(writing.c_str(), O_RDONLY);
    ASSERT_EQ(0, flock(fd, LOCK_EX));
    // A FIFO under such a name is no temporary file of ours, and must not block the cleaning.
    ASSERT_EQ(0, mkfifo((root + "/fifo.tmp999999999-1").c_str(), 0600));

    EXPECT_EQ(platform::RemoveStaleTemporaryFiles(root), 4);
    for (const Case& c : cases)
        EXPECT_EQ(std::filesystem::exists(root + "/" + c.name), !c.removed) << c.name;
    EXPECT_TRUE(std::filesystem::exists(writing));
    EXPECT_TRUE(std::filesystem::exists(root + "/fifo.tmp999999999-1"));
    close(fd);
    EXPECT_EQ(platform::RemoveStaleTemporaryFiles(root), 1) << "once its writer is gone";
    EXPECT_EQ(platform::RemoveStaleTemporaryFiles(root + "/missing"), 0);
}
