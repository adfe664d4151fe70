// The settings store: keys are created once, values survive any characters.
#include "platform/settings/SettingsKey.h"

#include "platform/files/Files.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {

// Removes the store before each test, so every key starts out missing. The path depends on
// XDG_CONFIG_HOME, which the test environment sets.
class SettingsKeyTest : public ::testing::Test
{
protected:
    void SetUp() override { std::filesystem::remove(platform::SettingsFilePath()); }
};

TEST_F(SettingsKeyTest, LivesUnderTheConfigFolder)
{
    // The environment's XDG_CONFIG_HOME must be absolute, or SettingsFilePath falls back to
    // ~/.config.
    EXPECT_EQ(platform::SettingsFilePath(), std::string(std::getenv("XDG_CONFIG_HOME")) + "/quendral/settings.ini");
}

TEST_F(SettingsKeyTest, AKeyIsCreatedOnceAndFoundWithoutRegardToCase)
{
    platform::SettingsKey first("Control Panel\\Desktop");
    EXPECT_TRUE(first.IsOpen());
    EXPECT_TRUE(first.WasCreated());
    // A different letter case finds the key written by the first open, so nothing is created.
    platform::SettingsKey again("control panel\\DESKTOP");
    EXPECT_TRUE(again.IsOpen());
    EXPECT_FALSE(again.WasCreated());
}

TEST_F(SettingsKeyTest, ValuesRoundTripWhateverTheyHold)
{
    // Each value holds a character that needs escaping, or text such as "%41 stays" that must not
    // be decoded on the way back.
    const std::string values[] = {
        "", "plain", "/home/player/saver.scr", "a=b", "[section]", "100%", "line\nbreak\r\n", "%41 stays",
        std::string(400, 'x'),
    };
    {
        // The first object ends with this block. The second opens the path in other letter case
        // and reads names in other letter case, so both comparisons are tested.
        platform::SettingsKey key("Software\\Tovrel Game Studios\\[odd] key%");
        for (size_t i = 0; i < std::size(values); ++i)
            EXPECT_TRUE(key.WriteString("name " + std::to_string(i) + " =[x]", values[i]));
    }
    platform::SettingsKey key("software\\tovrel game studios\\[ODD] KEY%");
    for (size_t i = 0; i < std::size(values); ++i)
        EXPECT_EQ(key.ReadString("NAME " + std::to_string(i) + " =[X]"), values[i]) << i;
    // A missing value reads as "", the same as values[0].
    EXPECT_EQ(key.ReadString("missing"), "");
}

TEST_F(SettingsKeyTest, WritingAgainReplacesTheValueAndKeysStayApart)
{
    platform::SettingsKey desktop("Control Panel\\Desktop");
    platform::SettingsKey other("Control Panel\\Other");
    EXPECT_TRUE(desktop.WriteString("SCRNSAVE.EXE", "first"));
    EXPECT_TRUE(desktop.WriteString("scrnsave.exe", "second"));
    EXPECT_TRUE(other.WriteString("SCRNSAVE.EXE", "elsewhere"));
    EXPECT_EQ(desktop.ReadString("SCRNSAVE.EXE"), "second");
    EXPECT_EQ(other.ReadString("SCRNSAVE.EXE"), "elsewhere");
}

TEST_F(SettingsKeyTest, AGarbledFileNeitherCrashesNorBlocksNewKeys)
{
    // "no key yet=1" comes before any key and is dropped. "[" is dropped. "[]" opens a key with an
    // empty path. "%%%=%G1" stays literal, and "[Cut=…" is not a header, so it becomes a value of
    // "". "v=%4" has no line end and reads as "%4".
    ASSERT_TRUE(platform::WriteFileAtomically(platform::SettingsFilePath(),
                                              "no key yet=1\n[\n[]\n%%%=%G1\n[Cut=\x01\xff\n[K]\nv=%4"));
    platform::SettingsKey cut("K");
    EXPECT_FALSE(cut.WasCreated());
    EXPECT_EQ(cut.ReadString("v"), "%4");
    // Saving Fresh rewrites the whole file; the garbled lines Load dropped go with it, and K and
    // its value stay.
    platform::SettingsKey fresh("Fresh");
    EXPECT_TRUE(fresh.WasCreated());
    EXPECT_TRUE(fresh.WriteString("a", "b"));
    EXPECT_EQ(fresh.ReadString("a"), "b");
}

TEST_F(SettingsKeyTest, AnUnwritableStoreLeavesTheKeyClosed)
{
    // A folder stands where the file should be.
    ASSERT_TRUE(platform::CreateFolders(platform::SettingsFilePath()));
    // Loading from the folder finds no key, and the save fails, so the key is neither open nor
    // created.
    platform::SettingsKey key("Control Panel\\Desktop");
    EXPECT_FALSE(key.IsOpen());
    EXPECT_FALSE(key.WasCreated());
    EXPECT_FALSE(key.WriteString("a", "b"));
    EXPECT_EQ(key.ReadString("a"), "");
    // Removes the empty folder so later tests can create the file.
    std::filesystem::remove(platform::SettingsFilePath());
}

} // namespace
