// The desktop extras for scripts: wallpapers fitted to the screen, the screen saver, and copies
// of installation files into the player's special folders, from C++ and from scripts.
#include "Brackwen/Core/GameLog.h"
#include "Brackwen/Core/RegistryKey.h"
#include "Brackwen/Core/ScriptHost.h"
#include "Brackwen/Core/ScriptRefConverter.h"
#include "Brackwen/Engine/Application/DesktopIntegration.h"
#include "engine/tests/HeadlessTestSupport.h"
#include "platform/image/Image.h"
#include "platform/image/tests/ImageFixtures.h"
#include "platform/testing/TestEnvironment.h"
#include "platform/window/Desktop.h"

#include <gtest/gtest.h>
#include <luabind/luabind.hpp>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include <sys/stat.h>

using platform::SpecialFolder;
using platform::testenv::ScopedEnv;
using platform::testenv::TestFolder;
using platform::testenv::WriteFakeProgram;

namespace {

// Returns whatever ReadWholeFile leaves in the string, starting from empty.
std::string Read(const std::string& path)
{
    std::string contents;
    platform::ReadWholeFile(path, contents, platform::ReadLimit::Text);
    return contents;
}

// A file beside the test program, where the game's installation files lie beside the game.
class DesktopIntegration : public ::testing::Test
{
protected:
    // Writes "extra" beside the executable on construction and removes it on destruction.
    DesktopIntegration() { std::ofstream(source) << "extra"; }
    ~DesktopIntegration() override { std::remove(source.c_str()); }

    const std::string name = "app_desktop_extra.txt";
    const std::string source = platform::ExecutableFolder() + name;
};

// A KDE desktop whose settings tool only journals what it is asked (the journal is empty until
// the tool runs), and files beside the test program that the test removes again.
class Wallpaper : public ::testing::Test
{
protected:
    // The members initialise in declaration order before this body runs. `bin` and `journal` are
    // set, PATH names only `bin`, and the desktop reads as KDE, so the fake tool is the one found.
    Wallpaper()
    {
        WriteFakeProgram(bin, "plasma-apply-wallpaperimage", journal);
    }
    ~Wallpaper() override
    {
        for (const std::string& file : installed)
            std::remove(file.c_str());
    }

    // A file beside the executable; its path.
    std::string Install(const std::string& file, const std::string& contents = "picture")
    {
        const std::string path = platform::ExecutableFolder() + file;
        EXPECT_TRUE(platform::WriteFileAtomically(path, contents));
        installed.push_back(path);
        return path;
    }

    std::string Journal() const { return Read(journal); }

    // Which of the four files fits the screen the tests run on.
    static int ScreenChoice()
    {
        platform::DisplayMode mode;
        EXPECT_TRUE(platform::GetDesktopMode(mode));
        return Brackwen::ChooseWallpaper(mode.width, mode.height);
    }

    const std::string bin = TestFolder("desktop-tools");
    const std::string journal = bin + "/journal";
    ScopedEnv path{"PATH", bin.c_str()};
    ScopedEnv desktop{"XDG_CURRENT_DESKTOP", "KDE"};
    std::vector<std::string> installed;
};

// In the order of ChooseWallpaper's answers: index 0 is the 1024 x 768 file, and so on.
const char* const kSuffixes[] = {"-1024x768.bmp", "-800x600.bmp", "-1280x960.bmp", "-1280x800.bmp"};

} // namespace

TEST(WallpaperChoice, TheScreensShapeAndWidthPickTheFile)
{
    struct Case { int width, height, choice; };
    // The 4:3 screens pick by width: exactly 1024 gives 0, narrower (800, 640) gives 1, and wider
    // (1280, 1600) gives 2. Every other shape gives 3, including 5:4, 16:9, one pixel short (1024
    // x 767) and portrait.
    const Case cases[] = {
        {1024, 768, 0}, {800, 600, 1}, {640, 480, 1}, {1280, 960, 2}, {1600, 1200, 2},
        {1280, 1024, 3}, {1920, 1080, 3}, {1024, 767, 3}, {768, 1024, 3},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Brackwen::ChooseWallpaper(c.width, c.height), c.choice) << c.width << " x " << c.height;
}

TEST_F(Wallpaper, ByBaseNameTheFileOfTheScreensShapeIsUsedWhereItLies)
{
    for (const char* suffix : kSuffixes)
        Install(std::string("app_desktop_wall") + suffix);
    GetScriptHost()->DoString("SetSystemWallpaper('app_desktop_wall')");
    // The fake tool journals each call as "program|argument|" and a newline. The argument is the
    // full path beside the executable.
    EXPECT_EQ(Journal(), "plasma-apply-wallpaperimage|" + platform::ExecutableFolder() + "app_desktop_wall" +
                             kSuffixes[ScreenChoice()] + "|\n");
}

TEST_F(Wallpaper, FromFourFilesTheOneForTheScreensShape)
{
    const std::string files[] = {"app_desktop_a.bmp", "app_desktop_b.bmp", "app_desktop_c.bmp", "app_desktop_d.bmp"};
    for (const std::string& file : files)
        Install(file);
    // The four names are passed in choice order, so the screen's index picks the file.
    GetScriptHost()->DoString("SetSystemWallpaper('" + files[0] + "', '" + files[1] + "', '" + files[2] + "', '" +
                              files[3] + "')");
    EXPECT_EQ(Journal(), "plasma-apply-wallpaperimage|" + platform::ExecutableFolder() + files[ScreenChoice()] + "|\n");
}

TEST_F(Wallpaper, AMissingFileNeverReachesTheDesktop)
{
    // None of these files exist, so the tool is never run and the two-picture call answers false.
    GetScriptHost()->DoString("SetSystemWallpaper('app_desktop_none')\n"
                              "SetSystemWallpaper('n1.bmp', 'n2.bmp', 'n3.bmp', 'n4.bmp')\n"
                              "converted = SetSystemWallpaper('n1.png', 'n2.png')");
    EXPECT_EQ(Journal(), "");
    EXPECT_FALSE(luabind::object_cast<bool>(luabind::globals(GetScriptHost()->GetState())["converted"]));
}

TEST_F(Wallpaper, TwoPicturesAreConvertedToABmpOfThePicturesOwnSize)
{
    // A headless engine is started for the conversion.
    CHeadlessEngine orb;
    StartEngine(orb, false);
    // 3 x 5 pixels: the texture's surface is padded to 4 x 8, the file must not be.
    std::vector<std::uint32_t> pixels;
    for (std::uint32_t i = 0; i < 15; ++i)
        pixels.push_back(0xFF000000u | (i * 0x110B07u));
    const fixtures::Bytes png = fixtures::MakePng(pixels, 3, 5);
    const std::string picture = Install("app_desktop_pic.png", std::string(png.begin(), png.end()));
    // The converted picture lands in Documents under the picture's name with a .bmp extension.
    const std::string target = platform::SpecialFolderPath(SpecialFolder::Documents) + "/app_desktop_pic.bmp";
    // Removed first, so the file decoded below is the one this call writes.
    std::remove(target.c_str());

    // The same picture for both shapes: whichever the screen is, it is the one converted.
    const std::string call = "converted = SetSystemWallpaper('" + picture + "', '" + picture + "')";
    GetScriptHost()->DoString(call);
    EXPECT_TRUE(luabind::object_cast<bool>(luabind::globals(GetScriptHost()->GetState())["converted"]));
    EXPECT_EQ(Journal(), "plasma-apply-wallpaperimage|" + target + "|\n");
    platform::image::Image written;
    std::string error;
    ASSERT_TRUE(platform::image::DecodeFile(target, written, error)) << error;
    EXPECT_EQ(written.width, 3);
    EXPECT_EQ(written.height, 5);
    // Exact equality: no padding from the texture and no change of pixel order.
    EXPECT_EQ(written.pixels, pixels);

    // A desktop that offers no way to set it: the picture is converted, the answer is false.
    ScopedEnv other("XDG_CURRENT_DESKTOP", "XFCE");
    GetScriptHost()->DoString(call);
    EXPECT_FALSE(luabind::object_cast<bool>(luabind::globals(GetScriptHost()->GetState())["converted"]));
}

TEST_F(Wallpaper, AScreenSaverProgramIsStartedAnyOtherFileIsRecorded)
{
    CRegistryKey key("Control Panel\\Desktop");
    // Starts from an empty saver entry, so the values read below come from these calls.
    ASSERT_TRUE(key.WriteString("SCRNSAVE.EXE", ""));
    const std::string started = bin + "/started";
    // The script writes its argument count into `started`, which shows that it ran and how it was
    // called.
    Install("app_desktop_saver.exe", "#!/bin/sh\necho \"$#\" > '" + started + "'\n");
    ::chmod((platform::ExecutableFolder() + "app_desktop_saver.exe").c_str(), 0755);
    // File names match without regard to case, so the other saver has a name of its own.
    const std::string other = Install("app_desktop_other.EXE");

    // A file that is not a program is recorded by its full path.
    GetScriptHost()->DoString("SetSystemScreenSaver('app_desktop_other.EXE')");
    EXPECT_EQ(CRegistryKey("Control Panel\\Desktop").ReadString("SCRNSAVE.EXE"), other);

    // A missing file leaves the recorded saver unchanged.
    GetScriptHost()->DoString("SetSystemScreenSaver('app_desktop_missing.scr')");
    EXPECT_EQ(CRegistryKey("Control Panel\\Desktop").ReadString("SCRNSAVE.EXE"), other);

    GetScriptHost()->DoString("SetSystemScreenSaver('app_desktop_saver.exe')");
    std::string arguments;
    // The program runs apart from the test, so this polls up to 500 times at 10 ms, about 5
    // seconds, for its output.
    for (int i = 0; i < 500 && (!platform::ReadWholeFile(started, arguments, platform::ReadLimit::Text) || arguments.empty()); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // Started with no arguments, and the saver recorded before is kept.
    EXPECT_EQ(arguments, "0\n");
    EXPECT_EQ(CRegistryKey("Control Panel\\Desktop").ReadString("SCRNSAVE.EXE"), other);
}

TEST_F(DesktopIntegration, CopiesIntoEachFolderReplacingAnExistingFile)
{
    for (SpecialFolder folder : {SpecialFolder::Documents, SpecialFolder::Music, SpecialFolder::Pictures})
    {
        const std::string target = platform::SpecialFolderPath(folder) + "/Extra.txt";
        // The old contents are longer than "extra", so any leftover tail after the copy would show
        // in the read below.
        ASSERT_TRUE(platform::WriteFileAtomically(target, "older and longer"));
        EXPECT_TRUE(Brackwen::SaveResourceIntoSpecialFolder(name, "Extra.txt", folder));
        EXPECT_EQ("extra", Read(target));
    }
}

TEST_F(DesktopIntegration, AMissingSourceLeavesTheTargetAlone)
{
    const std::string target = platform::SpecialFolderPath(SpecialFolder::Music) + "/Kept.txt";
    ASSERT_TRUE(platform::WriteFileAtomically(target, "kept"));
    // A missing source answers false and leaves the existing target's contents as they were.
    EXPECT_FALSE(Brackwen::SaveResourceIntoSpecialFolder("no-such-file.txt", "Kept.txt", SpecialFolder::Music));
    EXPECT_EQ("kept", Read(target));
}

TEST_F(DesktopIntegration, ScriptsCopyThroughTheGlobalsAndGetTheResult)
{
    // The globals keep the spelling "Documets". Their results fill a Lua table read below at
    // indices 1 to 4.
    GetScriptHost()->DoString("copied = { SaveResourceIntoMyDocumetsFolder('" + name + "', 'FromDocs.txt'),\n"
                              "  SaveResourceIntoMyMusicFolder('" + name + "', 'FromMusic.txt'),\n"
                              "  SaveResourceIntoMyPicturesFolder('" + name + "', 'FromPictures.txt'),\n"
                              "  SaveResourceIntoMyMusicFolder('no-such-file.txt', 'Nothing.txt') }\n");
    EXPECT_EQ("extra", Read(platform::SpecialFolderPath(SpecialFolder::Documents) + "/FromDocs.txt"));
    EXPECT_EQ("extra", Read(platform::SpecialFolderPath(SpecialFolder::Music) + "/FromMusic.txt"));
    EXPECT_EQ("extra", Read(platform::SpecialFolderPath(SpecialFolder::Pictures) + "/FromPictures.txt"));
    std::string nothing;
    EXPECT_FALSE(platform::ReadWholeFile(platform::SpecialFolderPath(SpecialFolder::Music) + "/Nothing.txt", nothing, platform::ReadLimit::Text));
    const luabind::object copied = luabind::globals(GetScriptHost()->GetState())["copied"];
    const bool expected[] = {true, true, true, false};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(expected[i], luabind::object_cast<bool>(copied[i + 1])) << "call " << i + 1;
}

// A name that leads out of the special folder, or a source outside the game's folder, writes
// nothing anywhere: the call answers false and the log names the call that was refused.
TEST_F(DesktopIntegration, RefusesNamesThatLeaveTheirFolder)
{
    const std::string home = std::getenv("HOME");
    const std::string log = TestFolder("desktop-copy-log") + "/Log.html";
    GetGameLog()->SetFile(log);
    // A file in the player's home, outside every special folder, which no refused call may
    // overwrite.
    ASSERT_TRUE(platform::WriteFileAtomically(home + "/notes.txt", "the player's notes"));
    struct Case
    {
        const char* call;
        std::string source;
        std::string target;
    } cases[] = {
        {"SaveResourceIntoMyDocumetsFolder", name, "../notes.txt"},
        {"SaveResourceIntoMyMusicFolder", name, "..\\notes.txt"},
        {"SaveResourceIntoMyPicturesFolder", name, "a/b/c.png"},
        {"SaveResourceIntoMyPicturesFolder", name, "a\\b.png"},
        {"SaveResourceIntoMyMusicFolder", name, ".."},
        {"SaveResourceIntoMyMusicFolder", name, ""},
        {"SaveResourceIntoMyDocumetsFolder", "../" + name, "Outside.txt"},
        {"SaveResourceIntoMyDocumetsFolder", "data/../../" + name, "Outside.txt"},
        {"SaveResourceIntoMyDocumetsFolder", home + "/notes.txt", "Outside.txt"},
        {"SaveResourceIntoMyDocumetsFolder", "\\etc\\hostname", "Outside.txt"},
    };
    for (const Case& c : cases)
    {
        const std::string call = std::string(c.call) + "('" + c.source + "', '" + c.target + "')";
        // Lua long brackets pass the strings without escape processing, so backslashes reach the
        // call unchanged.
        GetScriptHost()->DoString("refused = " + std::string(c.call) + "([[" + c.source + "]], [[" + c.target + "]])");
        EXPECT_FALSE(luabind::object_cast<bool>(luabind::globals(GetScriptHost()->GetState())["refused"])) << call;
        // The log must name the refused call, followed by ": the ".
        EXPECT_NE(std::string::npos, Read(log).rfind(std::string(c.call) + ": the ")) << call;
        // The log is removed and reopened for each row, so each check sees only its own refusal.
        std::filesystem::remove(log);
        GetGameLog()->SetFile(log);
    }
    EXPECT_EQ("the player's notes", Read(home + "/notes.txt"));
    for (SpecialFolder folder : {SpecialFolder::Documents, SpecialFolder::Music, SpecialFolder::Pictures})
    {
        const std::string path = platform::SpecialFolderPath(folder);
        EXPECT_FALSE(std::filesystem::exists(path + "/a")) << path;
        EXPECT_FALSE(std::filesystem::exists(path + "/Outside.txt")) << path;
    }
    // A file of the same name, in another case, is still replaced where it lies.
    const std::string kept = platform::SpecialFolderPath(SpecialFolder::Pictures) + "/Shot.PNG";
    ASSERT_TRUE(platform::WriteFileAtomically(kept, "old"));
    EXPECT_TRUE(Brackwen::SaveResourceIntoSpecialFolder(name, "shot.png", SpecialFolder::Pictures));
    EXPECT_EQ("extra", Read(kept));
}
