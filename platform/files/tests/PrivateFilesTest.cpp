// The player's own folders: whose folders are safe, the modes of what is made in them, links in
// the place of their files, and what a write may replace.
#include "platform/files/Files.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <grp.h>
#include <pwd.h>
#include <string>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

fs::path Scratch(const std::string& name)
{
    const fs::path folder = fs::path(std::getenv("ORB_TEST_TMP")) / "private" / name;
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

unsigned Mode(const fs::path& path)
{
    struct stat info;
    return lstat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : ~0u;
}

std::string Text(const fs::path& path)
{
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Another user's id, for the cases only the administrator can set up.
bool NobodyAvailable(uid_t& uid, gid_t& gid)
{
    const passwd* nobody = getpwnam("nobody");
    if (geteuid() != 0 || !nobody)
        return false;
    uid = nobody->pw_uid;
    gid = nobody->pw_gid;
    return true;
}

class EnvironmentVariable
{
public:
    explicit EnvironmentVariable(const char* name) : m_name(name)
    {
        if (const char* value = std::getenv(name))
            m_value = value, m_set = true;
    }
    ~EnvironmentVariable()
    {
        if (m_set)
            setenv(m_name, m_value.c_str(), 1);
        else
            unsetenv(m_name);
    }

private:
    const char* m_name;
    std::string m_value;
    bool m_set = false;
};

// Without HOME the home folder is the user's own from the user database: never /tmp, where
// another user could have made the game's folders first.
TEST(HomeFolder, ComesFromTheUserDatabaseWhenHomeIsUnset)
{
    const EnvironmentVariable home("HOME");
    const passwd* me = getpwuid(geteuid());
    ASSERT_NE(me, nullptr);
    for (const char* value : {static_cast<const char*>(nullptr), ""})
    {
        if (value)
            setenv("HOME", value, 1);
        else
            unsetenv("HOME");
        EXPECT_EQ(platform::HomeFolder(), me->pw_dir) << (value ? "empty" : "unset");
    }
    setenv("HOME", "/somewhere/else", 1);
    EXPECT_EQ(platform::HomeFolder(), "/somewhere/else");
}

TEST(WhyFolderIsNotPrivate, AFolderOfTheUsersOwnIsMadeTheirsAlone)
{
    const fs::path root = Scratch("own");
    const fs::path saves = root / "saves";
    fs::create_directory(saves);
    chmod(saves.c_str(), 0755);  // as earlier versions made it
    EXPECT_EQ(platform::WhyFolderIsNotPrivate(saves.string()), "");
    EXPECT_EQ(Mode(saves), 0700u);

    // Below a folder where everyone may make entries but only their owner may rename them (/tmp).
    const fs::path sticky = root / "sticky";
    fs::create_directories(sticky / "saves");
    chmod(sticky.c_str(), 01777);
    EXPECT_EQ(platform::WhyFolderIsNotPrivate((sticky / "saves").string()), "");

    EXPECT_NE(platform::WhyFolderIsNotPrivate((root / "missing").string()), "");
}

TEST(WhyFolderIsNotPrivate, AFolderAnotherUserOwnsOrCanChangeIsRefused)
{
    const fs::path root = Scratch("others");
    // Everyone may rename what this one holds: the saves below could be swapped for another's.
    const fs::path open = root / "open";
    fs::create_directories(open / "saves");
    chmod(open.c_str(), 0777);
    EXPECT_NE(platform::WhyFolderIsNotPrivate((open / "saves").string()).find(open.string() + " can be written by other users"),
              std::string::npos);

    uid_t uid;
    gid_t gid;
    if (!NobodyAvailable(uid, gid))
        GTEST_SKIP() << "another user's folders can be made only by the administrator";
    struct Case { const char* what; fs::path folder, owned; };
    const Case cases[] = {
        {"the folder itself", root / "theirs", root / "theirs"},
        {"a folder above it", root / "above" / "saves", root / "above"},
    };
    for (const Case& c : cases)
    {
        fs::create_directories(c.folder);
        ASSERT_EQ(0, chown(c.owned.c_str(), uid, gid));
        chmod(c.folder.c_str(), 0777);
        const std::string why = platform::WhyFolderIsNotPrivate(c.folder.string());
        EXPECT_EQ(why, c.owned.string() + " belongs to another user") << c.what;
        EXPECT_EQ(Mode(c.folder), 0777u) << c.what << ": another user's folder is left as it is";
    }
}

// The user's own group may write a folder above the saves only while it holds no one else: where
// another user is in it (as a member or by their primary group), that user could move the saves
// away. Shown as the administrator, whose own group is switched for the test to "nobody"'s.
TEST(WhyFolderIsNotPrivate, AGroupThatHoldsAnotherUserMayNotWriteAbove)
{
    const fs::path root = Scratch("group");
    const fs::path above = root / "above";
    fs::create_directories(above / "saves");
    chmod(above.c_str(), 0770);
    // The administrator's own group holds the administrator alone on a plain system.
    if (getegid() == 0 && getgrgid(0) && getgrgid(0)->gr_mem[0] == nullptr)
    {
        EXPECT_EQ(platform::WhyFolderIsNotPrivate((above / "saves").string()), "");
    }

    uid_t uid;
    gid_t gid;
    if (!NobodyAvailable(uid, gid))
        GTEST_SKIP() << "another user's group can be made the test's own only by the administrator";
    ASSERT_EQ(0, chown(above.c_str(), 0, gid));
    const gid_t before = getegid();
    ASSERT_EQ(0, setegid(gid));
    const std::string shared = platform::WhyFolderIsNotPrivate((above / "saves").string());
    chmod(above.c_str(), 0750);
    const std::string readOnly = platform::WhyFolderIsNotPrivate((above / "saves").string());
    ASSERT_EQ(0, setegid(before));
    EXPECT_NE(shared.find(above.string() + " can be written by other users"), std::string::npos) << shared;
    EXPECT_EQ(readOnly, "") << "a group that only reads changes nothing";
}

// What the game makes in the player's folders is the player's alone, whatever the umask.
TEST(KeepFilesPrivate, FilesAndFoldersMadeThereAreThePlayersAlone)
{
    const fs::path root = Scratch("modes");
    const mode_t umaskBefore = umask(022);
    const fs::path shared = root / "shared";
    const fs::path mine = root / "mine";
    fs::create_directories(shared);
    fs::create_directories(mine);
    platform::KeepFilesPrivate(mine.string());

    ASSERT_TRUE(platform::WriteFileAtomically((shared / "picture.bmp").string(), "x"));
    ASSERT_TRUE(platform::WriteFileAtomically((mine / "data" / "users.xml").string(), "x"));
    std::FILE* log = platform::OpenFileForWriting((mine / "app.log").string(), platform::WriteOpen::Append);
    ASSERT_NE(log, nullptr);
    std::fclose(log);
    // A file an earlier version left readable by everyone is made the player's when written.
    std::ofstream(mine / "Log.html") << "old";
    chmod((mine / "Log.html").c_str(), 0644);
    log = platform::OpenFileForWriting((mine / "Log.html").string(), platform::WriteOpen::Update);
    ASSERT_NE(log, nullptr);
    std::fclose(log);
    umask(umaskBefore);

    EXPECT_EQ(Mode(shared / "picture.bmp"), 0644u) << "elsewhere the umask decides";
    EXPECT_EQ(Mode(mine / "data"), 0700u);
    EXPECT_EQ(Mode(mine / "data" / "users.xml"), 0600u);
    EXPECT_EQ(Mode(mine / "app.log"), 0600u);
    EXPECT_EQ(Mode(mine / "Log.html"), 0600u);
}

// A link in the place of a file of the player's folders leads nowhere: the file outside is
// neither read nor written, emptied or appended to, and the link stays as it was.
TEST(KeepFilesPrivate, ALinkInTheFilesPlaceIsNeverFollowed)
{
    const fs::path root = Scratch("links");
    const fs::path mine = root / "mine";
    fs::create_directories(mine);
    platform::KeepFilesPrivate(mine.string());
    const fs::path outside = root / "outside.txt";
    std::ofstream(outside) << "the player's own text";
    fs::create_symlink(outside, mine / "Log.html");
    fs::create_symlink(root / "dangling", mine / "app.log");

    std::string contents;
    platform::ReadProblem problem = platform::ReadProblem::None;
    EXPECT_FALSE(platform::ReadWholeFile((mine / "Log.html").string(), contents, platform::ReadLimit::Log,
                                         platform::PathMatch::Exact, &problem));
    EXPECT_EQ(problem, platform::ReadProblem::NotRegular);
    for (const fs::path& link : {mine / "Log.html", mine / "app.log"})
        for (platform::WriteOpen how : {platform::WriteOpen::Update, platform::WriteOpen::Append, platform::WriteOpen::Replace})
            EXPECT_EQ(platform::OpenFileForWriting(link.string(), how), nullptr) << link;
    EXPECT_FALSE(platform::WriteFileAtomically((mine / "Log.html").string(), "new"));

    EXPECT_EQ(Text(outside), "the player's own text");
    EXPECT_FALSE(fs::exists(root / "dangling"));
    EXPECT_TRUE(fs::is_symlink(mine / "Log.html"));
    EXPECT_TRUE(fs::is_symlink(mine / "app.log"));
}

// A folder below the player's folder that is a link leads nowhere either: nothing through it is
// read, written, made, set aside, listed or removed, ".." after it leads back without entering it,
// and the files outside stay as they were. The same calls on a real folder work.
TEST(KeepFilesPrivate, AFolderThatIsALinkIsNeverFollowed)
{
    const fs::path root = Scratch("folder-links");
    const fs::path mine = root / "mine";
    const fs::path outside = root / "outside";
    fs::create_directories(mine / "real");
    fs::create_directories(outside / "deeper");
    platform::KeepFilesPrivate(mine.string());
    fs::create_symlink(outside, mine / "data");
    fs::create_symlink(outside / "deeper", mine / "real" / "level");
    std::ofstream(outside / "users.xml") << "the list outside";
    std::ofstream(outside / "deeper" / "users.xml") << "the list outside";
    std::ofstream(outside / "users.xml.tmp1-1") << "a stale temporary file";

    for (const fs::path& folder : {mine / "data", mine / "real" / "level"})
    {
        const std::string file = (folder / "users.xml").string();
        std::string contents;
        platform::ReadProblem problem = platform::ReadProblem::None;
        EXPECT_FALSE(platform::ReadWholeFile(file, contents, platform::ReadLimit::Text, platform::PathMatch::Exact, &problem))
            << file;
        EXPECT_EQ(problem, platform::ReadProblem::LinkedFolder) << file;
        for (platform::WriteOpen how : {platform::WriteOpen::Update, platform::WriteOpen::Append, platform::WriteOpen::Replace})
            EXPECT_EQ(platform::OpenFileForWriting(file, how), nullptr) << file;
        EXPECT_FALSE(platform::WriteFileAtomically(file, "new")) << file;
        EXPECT_FALSE(platform::WriteFileAtomically((folder / "new.xml").string(), "new")) << file;
        // ".." after the link goes back to the level that holds it: the link is never entered.
        EXPECT_TRUE(platform::WriteFileAtomically((folder / ".." / "climbed.xml").string(), "new")) << file;
        EXPECT_EQ(Text(folder.parent_path() / "climbed.xml"), "new") << file;
        EXPECT_FALSE(platform::CreateFolders((folder / "made").string())) << file;
        EXPECT_EQ(platform::SetFileAside(file), "") << file;
        EXPECT_FALSE(platform::RemoveFile(file)) << file;
        EXPECT_TRUE(platform::RegularFileNames(folder.string()).empty()) << file;
        EXPECT_EQ(platform::RemoveStaleTemporaryFiles(folder.string()), 0) << file;
    }
    EXPECT_EQ(Text(outside / "users.xml"), "the list outside");
    EXPECT_EQ(Text(outside / "deeper" / "users.xml"), "the list outside");
    EXPECT_TRUE(fs::exists(outside / "users.xml.tmp1-1"));
    EXPECT_EQ(std::distance(fs::recursive_directory_iterator(outside), fs::recursive_directory_iterator()), 4) << "users.xml, the stale file, deeper/ and its users.xml";
    EXPECT_FALSE(fs::exists(root / "climbed.xml"));

    // A real folder of the player's, made on the way, and ".." within the player's folder.
    const fs::path real = mine / "real" / "made" / "users.xml";
    EXPECT_TRUE(platform::WriteFileAtomically(real.string(), "the list"));
    EXPECT_EQ(platform::RegularFileNames(real.parent_path().string()), std::vector<std::string>{"users.xml"});
    EXPECT_TRUE(platform::WriteFileAtomically((mine / "real" / "made" / ".." / "up.xml").string(), "up"));
    EXPECT_EQ(Text(mine / "real" / "up.xml"), "up");
    const std::string aside = platform::SetFileAside(real.string());
    EXPECT_EQ(aside, real.string() + ".damaged");
    EXPECT_EQ(Text(aside), "the list");
    EXPECT_TRUE(platform::RemoveFile(aside));
    EXPECT_FALSE(fs::exists(aside));
    // Above the player's folder, ".." reaches no file of the game's.
    EXPECT_FALSE(platform::WriteFileAtomically((mine / ".." / "above.xml").string(), "x"));
    EXPECT_FALSE(fs::exists(root / "above.xml"));
}

// A write puts a new file only where nothing is, or a regular file of the user's own was.
TEST(WriteFileAtomically, ReplacesOnlyARegularFileOfTheUsersOwn)
{
    const fs::path root = Scratch("replace");
    std::ofstream(root / "own.xml") << "old";
    EXPECT_TRUE(platform::WriteFileAtomically((root / "own.xml").string(), "new"));
    EXPECT_EQ(Text(root / "own.xml"), "new");

    std::ofstream(root / "target.txt") << "kept";
    fs::create_symlink(root / "target.txt", root / "link.xml");
    ASSERT_EQ(0, mkfifo((root / "fifo.xml").c_str(), 0600));
    fs::create_directory(root / "folder.xml");
    for (const char* name : {"link.xml", "fifo.xml", "folder.xml"})
    {
        const fs::file_type before = fs::symlink_status(root / name).type();
        EXPECT_FALSE(platform::WriteFileAtomically((root / name).string(), "new")) << name;
        EXPECT_EQ(fs::symlink_status(root / name).type(), before) << name;
    }
    EXPECT_EQ(Text(root / "target.txt"), "kept");

    uid_t uid;
    gid_t gid;
    if (!NobodyAvailable(uid, gid))
        GTEST_SKIP() << "another user's file and a device node can be made only by the administrator";
    std::ofstream(root / "theirs.xml") << "theirs";
    ASSERT_EQ(0, chown((root / "theirs.xml").c_str(), uid, gid));
    EXPECT_FALSE(platform::WriteFileAtomically((root / "theirs.xml").string(), "new"));
    EXPECT_EQ(Text(root / "theirs.xml"), "theirs");
    // As the administrator a rename replaces anything: a device node among them.
    if (mknod((root / "zero.xml").c_str(), S_IFCHR | 0666, makedev(1, 5)) != 0)
        GTEST_SKIP() << "this system does not let the test make a device node";
    EXPECT_FALSE(platform::WriteFileAtomically((root / "zero.xml").string(), "new"));
    EXPECT_EQ(fs::symlink_status(root / "zero.xml").type(), fs::file_type::character);
}

// A stream is opened on a regular file only: a FIFO never blocks the caller, and a device is not
// emptied.
TEST(OpenFileForWriting, OpensRegularFilesOnly)
{
    const fs::path root = Scratch("streams");
    ASSERT_EQ(0, mkfifo((root / "fifo").c_str(), 0600));
    fs::create_directory(root / "folder");
    for (const char* name : {"fifo", "folder"})
        EXPECT_EQ(platform::OpenFileForWriting((root / name).string(), platform::WriteOpen::Replace), nullptr) << name;
    EXPECT_EQ(platform::OpenFileForWriting((root / "missing").string(), platform::WriteOpen::Update), nullptr);

    std::ofstream(root / "log") << "first\n";
    std::FILE* file = platform::OpenFileForWriting((root / "log").string(), platform::WriteOpen::Append);
    ASSERT_NE(file, nullptr);
    std::fputs("second\n", file);
    std::fclose(file);
    EXPECT_EQ(Text(root / "log"), "first\nsecond\n");
    file = platform::OpenFileForWriting((root / "log").string(), platform::WriteOpen::Replace);
    ASSERT_NE(file, nullptr);
    std::fputs("anew\n", file);
    std::fclose(file);
    EXPECT_EQ(Text(root / "log"), "anew\n");
}

} // namespace
