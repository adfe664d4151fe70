// The wallpaper handed to the running desktop's settings tool, and the file URI it takes.
#include "platform/desktop/Wallpaper.h"

#include "platform/files/Files.h"
#include "platform/testing/TestEnvironment.h"

#include <gtest/gtest.h>

using namespace platform;
using platform::testenv::Journal;
using platform::testenv::ScopedEnv;
using platform::testenv::TestFolder;
using platform::testenv::WriteFakeProgram;

// Only letters, ".", "-", "_", "~" and "/" stay as they are. Every other byte becomes "%" and two
// uppercase hex digits, and each byte of a multibyte UTF-8 character is escaped on its own.
TEST(platform_desktop_Wallpaper, FileUriEscapesEverythingButPlainCharactersAndSlashes)
{
    struct Case { const char* path; const char* uri; };
    const Case cases[] = {
        {"/home/me/pic.bmp", "file:///home/me/pic.bmp"},
        {"/home/me/My Pictures/a b.bmp", "file:///home/me/My%20Pictures/a%20b.bmp"},
        {"/tmp/%#?&'.bmp", "file:///tmp/%25%23%3F%26%27.bmp"},
        {"/tmp/\xC3\xBC-_~.bmp", "file:///tmp/%C3%BC-_~.bmp"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FileUri(c.path), c.uri) << c.path;
}

TEST(platform_desktop_Wallpaper, EachDesktopGetsItsOwnTool)
{
    const std::string bin = TestFolder("wallpaper-tools");
    const std::string journal = bin + "/journal";
    WriteFakeProgram(bin, "gsettings", journal);
    WriteFakeProgram(bin, "plasma-apply-wallpaperimage", journal);
    // PATH holds only the test folder, so the two fake tools written here are the only programs
    // the code under test can reach.
    ScopedEnv path("PATH", bin.c_str());
    const std::string picture = "/home/me/Wall paper.bmp";
    // Every GNOME-style desktop sets both the light and the dark picture key with the escaped URI.
    // KDE's tool gets the plain path, space and all. Each journal line is the program's name and
    // its arguments, each followed by "|".
    const std::string gnome = "gsettings|set|org.gnome.desktop.background|picture-uri|"
                              "file:///home/me/Wall%20paper.bmp|\n"
                              "gsettings|set|org.gnome.desktop.background|picture-uri-dark|"
                              "file:///home/me/Wall%20paper.bmp|\n";
    const std::string kde = "plasma-apply-wallpaperimage|/home/me/Wall paper.bmp|\n";

    struct Case { const char* desktop; bool result; std::string calls; };
    // The entries of XDG_CURRENT_DESKTOP are separated by colons, so "ubuntu:GNOME" counts as
    // GNOME, and Unity uses the GNOME tool. A name that only begins with GNOME, an unknown
    // desktop, an empty value and an unset one run no tool and give false.
    const Case cases[] = {
        {"GNOME", true, gnome},
        {"ubuntu:GNOME", true, gnome},
        {"Unity", true, gnome},
        {"KDE", true, kde},
        {"XFCE", false, ""},
        {"GNOME-Flashback-ish", false, ""},
        {"", false, ""},
        {nullptr, false, ""},
    };
    for (const Case& c : cases)
    {
        // The journal is cleared so that one case's calls never show up in the next. A case that
        // runs no tool then reads an empty journal.
        std::filesystem::remove(journal);
        ScopedEnv desktop("XDG_CURRENT_DESKTOP", c.desktop);
        EXPECT_EQ(SetDesktopWallpaper(picture), c.result) << (c.desktop ? c.desktop : "(unset)");
        EXPECT_EQ(Journal(journal), c.calls) << (c.desktop ? c.desktop : "(unset)");
    }
}

// The result follows the tool's exit status and not only whether a tool was found.
TEST(platform_desktop_Wallpaper, TheToolsAnswerDecides)
{
    const std::string bin = TestFolder("wallpaper-refused");
    const std::string journal = bin + "/journal";
    ScopedEnv path("PATH", bin.c_str());

    // Without the key of the dark style (older GNOME) the wallpaper is still set.
    WriteFakeProgram(bin, "gsettings", journal, "[ \"$3\" = picture-uri ]");
    {
        ScopedEnv desktop("XDG_CURRENT_DESKTOP", "GNOME");
        EXPECT_TRUE(SetDesktopWallpaper("/a.bmp"));
    }
    // Both fake tools now exit with failure, so each desktop must report false even though its
    // tool ran.
    WriteFakeProgram(bin, "gsettings", journal, "false");
    WriteFakeProgram(bin, "plasma-apply-wallpaperimage", journal, "false");
    for (const char* name : {"GNOME", "KDE"})
    {
        ScopedEnv desktop("XDG_CURRENT_DESKTOP", name);
        EXPECT_FALSE(SetDesktopWallpaper("/a.bmp")) << name;
    }
    // With gsettings gone, GNOME finds no tool at all, and that is a failure too.
    std::filesystem::remove(bin + "/gsettings");
    ScopedEnv desktop("XDG_CURRENT_DESKTOP", "GNOME");
    EXPECT_FALSE(SetDesktopWallpaper("/a.bmp"));
}
