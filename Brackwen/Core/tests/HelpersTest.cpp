// String, hexadecimal, path and registry helpers.
#include "Brackwen/Core/GameLog.h"
#include "Brackwen/Core/PathHelpers.h"
#include "Brackwen/Core/RegistryKey.h"
#include "Brackwen/Core/StringHelpers.h"

#include "platform/files/Files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

using Pieces = std::vector<std::string>;

// Each character of delimiters splits the text. Empty pieces before or between delimiters are
// dropped, but an empty piece after a final delimiter stays, so "a,b," gives three pieces. With no
// delimiters at all, the text stays whole.
TEST(ExplodeString, DropsEmptyPiecesExceptTheLast)
{
    struct Case { const char* delimiters; const char* text; Pieces pieces; } cases[] = {
        {",", "a,,b", {"a", "b"}},
        {",", "a,b,", {"a", "b", ""}},
        {",", "", {""}},
        {",", ",a", {"a"}},
        {",;", "a;b,c", {"a", "b", "c"}},
        {"", "a,b", {"a,b"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ExplodeString(c.delimiters, c.text), c.pieces) << c.text;
}

// Each piece keeps the separator that ends it, and blanks before a piece are dropped. So "  one
// two  " split on " " gives "one " and "two", and the trailing blanks leave no piece. Text of
// blanks only, or an empty separator list, yields no pieces.
TEST(SplitKeepingSeparators, PiecesEndWithTheEarliestLongestSeparator)
{
    // "..." comes after "." in the list. "Wait..." still ends after all three dots, because at the
    // same position the longest match wins whatever its place in the list.
    const Pieces marks = {".", "!", "?", "..."};
    struct Case { std::string text; Pieces separators; Pieces pieces; } cases[] = {
        {"  one two  ", {" "}, {"one ", "two"}},
        {"Wait... What? No!", marks, {"Wait...", " What?", " No!"}},
        {"End.", marks, {"End."}},
        {"no marks here", marks, {"no marks here"}},
        {"   ", marks, {}},
        {"a.b", {}, {}},
        // An empty separator is skipped rather than matching forever.
        {"a.b", {""}, {"a.b"}},
        {"a.b", {"", "."}, {"a.", "b"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SplitKeepingSeparators(c.text, c.separators), c.pieces) << c.text;
}

TEST(HexTexts, FormatAndParse)
{
    // Formatting always writes "0x" and eight upper-case digits, zero-padded.
    EXPECT_EQ(FormatHexUInt(255), "0x000000FF");
    EXPECT_EQ(FormatHexUInt(4278190080u), "0xFF000000");
    EXPECT_EQ(FormatHexUInt(0), "0x00000000");

    // Each character shifts the value four bits left and adds its digit, and bits above 32 fall
    // off. In "0xFFFFFFFF" the 'x' adds 15, but the eight later digits push it out. In " 1 " the
    // blanks count 0, so the result is 1 shifted once, giving 0x10.
    struct Case { std::string text; std::uint32_t value; } cases[] = {
        {"ff", 255},
        {"0xFFFFFFFF", 4294967295u},  // the prefix shifts out
        {"0x80ff00FF", 0x80FF00FFu},
        {"FF", 255},
        {"G", 15},                    // letters beyond "f" count 15
        {"", 0},
        {"-1", 1},                    // characters below "0" count 0
        {" 1 ", 0x10},
        {"\xff", 15},
        {"123456789", 0x23456789u},   // only the last eight digits count
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseHexUInt(c.text), c.value) << c.text;

    // These values round-trip, including both ends of the range.
    for (std::uint32_t value : {0u, 1u, 0xDEADBEEFu, 0xFFFFFFFFu})
        EXPECT_EQ(ParseHexUInt(FormatHexUInt(value)), value);
}

TEST(ParseFloatOrDegrees, DegreesWhenTheOnlyDIsLast)
{
    // A trailing lone "d" means degrees, converted to radians by multiplying by the degree factor.
    // Otherwise only the leading number is read, so "5dd" gives 5. Text that does not start with a
    // number gives 0.
    struct Case { const char* text; float value; } cases[] = {
        {"180d", 180 * 0.017453292f},
        {"90d", 90 * 0.017453292f},
        {"2.5", 2.5f},
        {"-1.25", -1.25f},
        {"90D", 90.0f},  // only a lower-case "d" counts
        {"5dd", 5.0f},   // the first "d" is not the last character
        {"d5", 0.0f},
        {"d", 0.0f},
        {"", 0.0f},
        {"abc", 0.0f},
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(ParseFloatOrDegrees(c.text), c.value) << c.text;
}

TEST(MakeAppPath, PutsTheExecutableFolderInFrontOfRelativePaths)
{
    // MakeAppPath writes backslashes, so the expected folder is converted the same way. Because
    // the folder is joined directly to "data", it must already end with a separator.
    std::string folder = platform::ExecutableFolder();
    std::replace(folder.begin(), folder.end(), '/', '\\');
    // A leading separator marks a path as absolute, and such a path gets no folder in front. An
    // empty path becomes the folder itself.
    struct Case { std::string path, expected; } cases[] = {
        {"data/Scripts/a.lua", folder + "data\\Scripts\\a.lua"},
        {"data\\x.xml", folder + "data\\x.xml"},
        {"/abs/x.xml", "\\abs\\x.xml"},
        {"\\abs\\x.xml", "\\abs\\x.xml"},
        {"", folder},
    };
    // MakeAppPath rewrites its argument in place, so each case works on its own copy.
    for (Case c : cases)
    {
        std::string path = c.path;
        MakeAppPath(path);
        EXPECT_EQ(path, c.expected) << c.path;
    }
}

TEST(MakeLowerNativePath, OneKeyForEveryWritingOfAName)
{
    // Case and separators are both normalised, so both spellings give one key.
    EXPECT_EQ(MakeLowerNativePath("Data/Pic.PNG"), "data\\pic.png");
    EXPECT_EQ(MakeLowerNativePath("data\\pic.png"), "data\\pic.png");
}

TEST(PathParts, ExtensionNameFolderAndStem)
{
    // Only the last dot starts the extension. The folder always comes back with forward slashes,
    // even from backslash input. For "a/b/" the name is empty and the stem falls back to "b". A
    // root folder keeps its "/".
    struct Case { const char* path; const char* extension; const char* name; const char* folder; const char* stem; } cases[] = {
        {"a/b/c.tar.gz", "gz", "c.tar", "a/b", "c.tar"},
        {"data\\Scripts\\a.lua", "lua", "a", "data/Scripts", "a"},
        {"a/b/", "", "", "a/b", "b"},
        {"name", "", "name", "", "name"},
        {"/x.png", "png", "x", "/", "x"},
        {"tools\\Hammer.inv.png", "png", "Hammer.inv", "tools", "Hammer.inv"},
        {"", "", "", "", ""},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(ExtractFileExtention(c.path), c.extension) << c.path;
        EXPECT_EQ(ExtractFileName(c.path), c.name) << c.path;
        EXPECT_EQ(ExtractFilePath(c.path), c.folder) << c.path;
        EXPECT_EQ(GetFileStem(c.path), c.stem) << c.path;
    }
}

TEST(FolderQueries, ExistenceAndListingThroughAnyCaseAndSeparator)
{
    // The folder is wiped first so that files from an earlier run cannot affect the listing.
    std::string root = std::string(std::getenv("ORB_TEST_TMP")) + "/helpers";
    std::filesystem::remove_all(root);
    ASSERT_TRUE(platform::WriteFileAtomically(root + "/Levels/One.png", "1"));
    ASSERT_TRUE(platform::WriteFileAtomically(root + "/Levels/two.jpg", "2"));
    ASSERT_TRUE(platform::CreateFolders(root + "/Levels/Sub"));

    // The files were created as "Levels" and "One.png", but are queried through "\\LEVELS" and
    // "one.PNG".
    std::string given = root + "\\LEVELS";
    EXPECT_TRUE(IsFileExists(given));
    EXPECT_TRUE(IsDirectory(given));
    EXPECT_TRUE(IsFileExists(given + "\\one.PNG"));
    EXPECT_FALSE(IsDirectory(given + "\\one.PNG"));
    EXPECT_FALSE(IsFileExists(given + "\\three.png"));

    // The listing has files only, not "Sub". Each entry keeps the folder as it was given, with
    // native separators, and the file's name as it is on disk. A trailing separator still lists,
    // while a missing folder or a file path lists nothing.
    Pieces files = ParseDirectory(given);
    std::sort(files.begin(), files.end());
    std::string native = root;
    std::replace(native.begin(), native.end(), '/', '\\');
    EXPECT_EQ(files, (Pieces{native + "\\LEVELS\\One.png", native + "\\LEVELS\\two.jpg"}));
    EXPECT_EQ(ParseDirectory(given + "\\").size(), 2u);
    EXPECT_TRUE(ParseDirectory(root + "/missing").empty());
    EXPECT_TRUE(ParseDirectory(given + "\\One.png").empty());
}

TEST(CRegistryKey, KeepsValuesInTheSettingsStore)
{
    {
        CRegistryKey key("Control Panel\\Desktop");
        ASSERT_TRUE(key.IsOpen());
        EXPECT_TRUE(key.WriteString("SCRNSAVE.EXE", "/opt/game/saver.scr"));
        EXPECT_TRUE(key.WriteString("Empty", ""));
    }
    CRegistryKey key("Control Panel\\Desktop");
    EXPECT_FALSE(key.WasCreated());
    EXPECT_EQ(key.ReadString("SCRNSAVE.EXE"), "/opt/game/saver.scr");
    EXPECT_EQ(key.ReadString("Empty"), "");
}

TEST(CRegistryKey, ASettingsStoreThatCannotBeWrittenIsLogged)
{
    const std::string log = std::string(std::getenv("ORB_TEST_TMP")) + "/registry-log.html";
    std::filesystem::remove(log);
    GetGameLog()->SetFile(log);
    // A folder where the store's file should be: it can be neither read nor replaced.
    const std::string store = platform::SettingsFilePath();
    std::error_code absent;
    // The error_code overloads keep these calls from throwing when there is no store to move
    // aside.
    std::filesystem::rename(store, store + ".kept", absent);
    std::filesystem::create_directories(store);
    {
        CRegistryKey key("Software\\Blocked");
        EXPECT_FALSE(key.IsOpen());
        EXPECT_FALSE(key.WriteString("Value", "x"));
    }
    std::filesystem::remove(store);
    std::filesystem::rename(store + ".kept", store, absent);
    // Pending entries must reach the file before it is read back.
    GetGameLog()->FlushPending();
    std::ifstream in(log);
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    EXPECT_NE(text.find("Software\\Blocked"), std::string::npos) << text;
    EXPECT_NE(text.find("cannot be opened"), std::string::npos) << text;
}

TEST(CRegistryKey, ReadsValuesThatFitItsBuffer)
{
    using namespace std::string_literals;
    // Values of up to 254 characters read back whole, while 255 or more read as empty. An embedded
    // NUL ends the value at "ab".
    struct Case { std::string value, read; } cases[] = {
        {std::string(254, 'x'), std::string(254, 'x')},
        {std::string(255, 'x'), ""},
        {std::string(1000, 'x'), ""},
        {"ab\0cd"s, "ab"},
    };
    CRegistryKey key("Software\\Buffers");
    for (const auto& c : cases)
    {
        ASSERT_TRUE(key.WriteString("Value", c.value));
        EXPECT_EQ(key.ReadString("Value"), c.read) << c.value.size();
    }
    // A fresh key sees the last value written, so the value persists beyond the key that wrote it.
    CRegistryKey again("Software\\Buffers");
    EXPECT_EQ(again.ReadString("Value"), "ab");
}

} // namespace
