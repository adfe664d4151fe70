// Copies of installation files into the player's special folders, from C++ and from scripts.
#include "Brackwen/Core/ScriptHost.h"
#include "Brackwen/Engine/Application/DesktopIntegration.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

using platform::SpecialFolder;

namespace {

std::string Read(const std::string& path)
{
    std::string contents;
    platform::ReadWholeFile(path, contents);
    return contents;
}

// A file beside the test program, where the game's installation files lie beside the game.
class DesktopIntegration : public ::testing::Test
{
protected:
    DesktopIntegration() { std::ofstream(source) << "extra"; }
    ~DesktopIntegration() override { std::remove(source.c_str()); }

    const std::string name = "app_desktop_extra.txt";
    const std::string source = platform::ExecutableFolder() + name;
};

} // namespace

TEST_F(DesktopIntegration, CopiesIntoEachFolderReplacingAnExistingFile)
{
    for (SpecialFolder folder : {SpecialFolder::Documents, SpecialFolder::Music, SpecialFolder::Pictures})
    {
        const std::string target = platform::SpecialFolderPath(folder) + "/Extra.txt";
        ASSERT_TRUE(platform::WriteFileAtomically(target, "older and longer"));
        EXPECT_TRUE(Brackwen::SaveResourceIntoSpecialFolder(name, "Extra.txt", folder));
        EXPECT_EQ("extra", Read(target));
    }
}

TEST_F(DesktopIntegration, AMissingSourceLeavesTheTargetAlone)
{
    const std::string target = platform::SpecialFolderPath(SpecialFolder::Music) + "/Kept.txt";
    ASSERT_TRUE(platform::WriteFileAtomically(target, "kept"));
    EXPECT_FALSE(Brackwen::SaveResourceIntoSpecialFolder("no-such-file.txt", "Kept.txt", SpecialFolder::Music));
    EXPECT_EQ("kept", Read(target));
}

TEST_F(DesktopIntegration, ScriptsCopyThroughTheGlobals)
{
    GetScriptHost()->DoString("SaveResourceIntoMyDocumetsFolder('" + name + "', 'FromDocs.txt')\n"
                              "SaveResourceIntoMyMusicFolder('" + name + "', 'FromMusic.txt')\n"
                              "SaveResourceIntoMyPicturesFolder('" + name + "', 'FromPictures.txt')\n"
                              "SaveResourceIntoMyMusicFolder('no-such-file.txt', 'Nothing.txt')\n");
    EXPECT_EQ("extra", Read(platform::SpecialFolderPath(SpecialFolder::Documents) + "/FromDocs.txt"));
    EXPECT_EQ("extra", Read(platform::SpecialFolderPath(SpecialFolder::Music) + "/FromMusic.txt"));
    EXPECT_EQ("extra", Read(platform::SpecialFolderPath(SpecialFolder::Pictures) + "/FromPictures.txt"));
    std::string nothing;
    EXPECT_FALSE(platform::ReadWholeFile(platform::SpecialFolderPath(SpecialFolder::Music) + "/Nothing.txt", nothing));
}
