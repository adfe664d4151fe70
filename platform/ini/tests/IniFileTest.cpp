// Private-profile reading and in-place writing of the settings file.
#include "platform/ini/IniFile.h"

#include "platform/files/Files.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Needs ORB_TEST_TMP set. Whatever stands at the path, even a folder, is removed first. Empty
// contents leave the path absent, which the tests use both for a missing file and for a name to
// turn into a folder.
std::string ScratchFile(const std::string& name, const std::string& contents)
{
    std::string folder = std::string(std::getenv("ORB_TEST_TMP")) + "/ini";
    std::filesystem::create_directories(folder);
    std::string path = folder + "/" + name;
    std::filesystem::remove_all(path);
    if (!contents.empty())
    {
        EXPECT_TRUE(platform::WriteFileAtomically(path, contents));
    }
    return path;
}

// Reads back through the platform reader with the text limit, so the checks compare exact bytes,
// line ends and leading marks included.
std::string Contents(const std::string& path)
{
    std::string text;
    platform::ReadWholeFile(path, text, platform::ReadLimit::Text);
    return text;
}

// Rewrites the file with a later modification time, as an outside editor would.
void EditOnDisk(const std::string& path, const std::string& contents)
{
    // The replacement text usually has the same size as the old, so the modification time is moved
    // on two seconds to make sure the file's stamp differs and the next Read takes the file again.
    auto before = std::filesystem::last_write_time(path);
    ASSERT_TRUE(platform::WriteFileAtomically(path, contents));
    std::filesystem::last_write_time(path, before + std::chrono::seconds(2));
}

} // namespace

TEST(IniFile, SectionsAndKeysMatchWithoutRegardToCase)
{
    std::string path = ScratchFile("case.ini",
                                   "; settings\n"
                                   "[SYSTEM]\n"
                                   "Windowed=1\n"
                                   "  SoundVolume =  0.5  \n"
                                   "Title=\"Quoted value\"\n"
                                   "[System]\n"
                                   "CheatsEnabled=1\n");
    platform::IniFile ini(path);
    // Each row is a section, a key and the expected value, with nullopt for a key that must not be
    // found. The rows cover letter case on both names, blanks trimmed around the key and the
    // value, and one pair of quotes removed.
    struct { const char* section; const char* key; std::optional<std::string> expected; } cases[] = {
        {"SYSTEM", "Windowed", "1"},
        {"system", "WINDOWED", "1"},
        {"System", "soundvolume", "0.5"},
        {"SYSTEM", "Title", "Quoted value"},
        // A section repeated under another spelling: its keys still belong to it.
        {"SYSTEM", "CheatsEnabled", "1"},
        {"SYSTEM", "Missing", std::nullopt},
        {"Other", "Windowed", std::nullopt},
    };
    // The streamed section and key name the failing row.
    for (const auto& c : cases)
        EXPECT_EQ(ini.Read(c.section, c.key), c.expected) << c.section << "/" << c.key;
    // A well-formed file, comments and quotes included, yields no problems.
    EXPECT_TRUE(ini.TakeProblems().empty());
}

TEST(IniFile, FirstKeyWinsAndKeysBeforeAnySectionAreIgnored)
{
    // "Stray=1" comes before any header, so it belongs to no section and is not found under [A].
    // Of the two "k" lines, the first one is taken.
    std::string path = ScratchFile("first.ini", "Stray=1\n[A]\nk=first\nk=second\n");
    platform::IniFile ini(path);
    EXPECT_EQ(ini.Read("A", "k"), "first");
    EXPECT_EQ(ini.Read("A", "Stray"), std::nullopt);
}

TEST(IniFile, WritesInPlaceKeepingCommentsAndUnknownLines)
{
    // A leading byte-order mark and CRLF line ends. The writes below must keep both, along with
    // the comment, the junk line and the blank line.
    std::string path = ScratchFile("inplace.ini",
                                   "\xEF\xBB\xBF[SYSTEM]\r\n"
                                   "; the player's choice\r\n"
                                   "WINDOWED=0\r\n"
                                   "some junk line\r\n"
                                   "\r\n"
                                   "[Other]\r\n"
                                   "x=1\r\n");
    platform::IniFile ini(path);
    ASSERT_TRUE(ini.Write("System", "Windowed", "1"));
    ASSERT_TRUE(ini.Write("system", "Widescreen", "1"));
    ASSERT_TRUE(ini.Write("New", "Key", "v"));
    // "WINDOWED" keeps its own spelling and only its value changes. "Widescreen" goes after "some
    // junk line", the last non-blank line of [SYSTEM], so the blank line still separates the
    // sections. [New] is added at the end with the file's CRLF ends.
    EXPECT_EQ(Contents(path),
              "\xEF\xBB\xBF[SYSTEM]\r\n"
              "; the player's choice\r\n"
              "WINDOWED=1\r\n"
              "some junk line\r\n"
              "Widescreen=1\r\n"
              "\r\n"
              "[Other]\r\n"
              "x=1\r\n"
              "[New]\r\n"
              "Key=v\r\n");
    // Reads after the writes see the new text without a new IniFile.
    EXPECT_EQ(ini.Read("SYSTEM", "windowed"), "1");
    EXPECT_EQ(ini.Read("New", "Key"), "v");
}

TEST(IniFile, KeyOnTheFirstLineAfterAByteOrderMarkIsRewrittenWithTheMark)
{
    // The mark sits in front of a line that belongs to no section. Changing k in [A] must leave
    // that first line, mark included, as it was.
    std::string path = ScratchFile("bom.ini", "\xEF\xBB\xBFStray=1\n[A]\nk=1\n");
    platform::IniFile ini(path);
    ASSERT_TRUE(ini.Write("A", "k", "2"));
    EXPECT_EQ(Contents(path), "\xEF\xBB\xBFStray=1\n[A]\nk=2\n");
}

TEST(IniFile, MissingFileReadsNothingAndIsCreatedByAWrite)
{
    // Neither the file nor its folder "missing" exists. The write must create both, and a new file
    // gets plain "\n" line ends.
    std::string path = ScratchFile("missing/app.ini", "");
    platform::IniFile ini(path);
    EXPECT_EQ(ini.Read("SYSTEM", "Windowed"), std::nullopt);
    ASSERT_TRUE(ini.Write("SYSTEM", "Windowed", "1"));
    EXPECT_EQ(Contents(path), "[SYSTEM]\nWindowed=1\n");
    EXPECT_TRUE(ini.TakeProblems().empty());
}

TEST(IniFile, AValueCannotAddLinesOfItsOwn)
{
    // Only "2", the text before the first line break, is kept, so "[B]" never becomes a section.
    std::string path = ScratchFile("inject.ini", "[A]\nk=1\n");
    platform::IniFile ini(path);
    ASSERT_TRUE(ini.Write("A", "k", "2\n[B]\nx=1"));
    EXPECT_EQ(Contents(path), "[A]\nk=2\n");
}

TEST(IniFile, FileChangedOnDiskIsReadAgain)
{
    // The same size for old and new text is why EditOnDisk moves the time on. After the file is
    // removed, Read gives nothing rather than the copy it held.
    std::string path = ScratchFile("changed.ini", "[A]\nk=1\n");
    platform::IniFile ini(path);
    EXPECT_EQ(ini.Read("A", "k"), "1");
    EditOnDisk(path, "[A]\nk=2\n");
    EXPECT_EQ(ini.Read("A", "k"), "2");
    std::filesystem::remove(path);
    EXPECT_EQ(ini.Read("A", "k"), std::nullopt);
}

TEST(IniFile, GarbageLinesAreReportedOnceAndKept)
{
    std::string path = ScratchFile("garbage.ini", "[A\n==\nk=1\n[A]\nx\ny\nz\nk=2\n");
    platform::IniFile ini(path);
    EXPECT_EQ(ini.Read("A", "k"), "2");
    std::vector<std::string> problems = ini.TakeProblems();
    ASSERT_EQ(problems.size(), 4u);
    EXPECT_NE(problems[0].find("line 1"), std::string::npos) << problems[0];
    EXPECT_NE(problems[3].find("2 more"), std::string::npos) << problems[3];
    // The file has not changed, so reading again adds no problems.
    EXPECT_EQ(ini.Read("A", "k"), "2");
    EXPECT_TRUE(ini.TakeProblems().empty());

    // Only the "k" line in the valid [A] changes. Every malformed line is written back byte for
    // byte.
    ASSERT_TRUE(ini.Write("A", "k", "3"));
    EXPECT_EQ(Contents(path), "[A\n==\nk=1\n[A]\nx\ny\nz\nk=3\n");
}

TEST(IniFile, BinaryOrUnreadableFileIsNeitherReadNorOverwritten)
{
    // The length argument keeps the NUL byte and what follows it, which a plain C-string
    // constructor would stop at.
    std::string binary("[A]\nk=1\n\0\x01\x02garbage", 16);
    std::string path = ScratchFile("binary.ini", binary);
    platform::IniFile ini(path);
    EXPECT_EQ(ini.Read("A", "k"), std::nullopt);
    EXPECT_FALSE(ini.Write("A", "k", "2"));
    EXPECT_EQ(Contents(path), binary);
    EXPECT_EQ(ini.TakeProblems().size(), 2u);

    // ScratchFile gives a cleared path, which is then made a folder so the settings path is not a
    // regular file.
    std::string folder = ScratchFile("folder.ini", "");
    std::filesystem::create_directories(folder);
    platform::IniFile notAFile(folder);
    EXPECT_EQ(notAFile.Read("A", "k"), std::nullopt);
    EXPECT_FALSE(notAFile.Write("A", "k", "2"));
    EXPECT_TRUE(std::filesystem::is_directory(folder));
}

TEST(IniFile, FailedWriteLeavesTheOldFile)
{
    // The new text goes to a temporary file beside the old one. A read-only
    // folder refuses it, though not to root; a name already as long as the
    // file system allows leaves no room for the temporary name, for anybody.
    std::string parent = ScratchFile("failing", "");
    std::filesystem::create_directories(parent);
    // The longest name the file system allows in this folder. For 255, the second case is 251 'n's
    // plus ".ini", exactly 255 characters.
    long longestName = pathconf(parent.c_str(), _PC_NAME_MAX);
    ASSERT_GT(longestName, 4);
    struct { const char* folder; std::string name; bool readOnly; } cases[] = {
        {"readonly", "app.ini", true},
        {"longname", std::string(static_cast<size_t>(longestName) - 4, 'n') + ".ini", false},
    };
    for (const auto& c : cases)
    {
        if (c.readOnly && geteuid() == 0)
            continue;
        std::string folder = parent + "/" + c.folder;
        std::string path = folder + "/" + c.name;
        std::filesystem::create_directories(folder);
        // Written with a plain stream, so the setup does not itself need a temporary file beside
        // this name.
        std::ofstream(path, std::ios::binary) << "[A]\nk=1\n";
        ASSERT_EQ(Contents(path), "[A]\nk=1\n") << c.folder;
        if (c.readOnly)
            chmod(folder.c_str(), 0555);
        platform::IniFile ini(path);
        bool written = ini.Write("A", "k", "2");
        // Permissions are restored before any check, so a failure cannot leave a folder that the
        // next run's remove_all cannot clear.
        chmod(folder.c_str(), 0755);
        EXPECT_FALSE(written) << c.folder;
        EXPECT_EQ(Contents(path), "[A]\nk=1\n") << c.folder;
        // The failed write must not change what Read serves.
        EXPECT_EQ(ini.Read("A", "k"), "1") << c.folder;
        std::vector<std::string> problems = ini.TakeProblems();
        ASSERT_EQ(problems.size(), 1u) << c.folder;
        EXPECT_NE(problems[0].find("Can't write settings file"), std::string::npos) << problems[0];
        // Nothing is left behind beside the old file.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 1) << c.folder;
    }
}
