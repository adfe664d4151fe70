// The desktop services: display modes, clipboard, message boxes, opening documents.
#include "platform/window/Desktop.h"
#include "platform/window/SdlWindow.h"

#include "platform/files/Files.h"
#include "platform/testing/TestEnvironment.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include <sys/stat.h>

using namespace platform;

using platform::testenv::ScopedEnv;
using platform::testenv::TestFolder;

TEST(platform_window_Desktop, DisplayModesIncludeTheDesktopMode)
{
    DisplayMode desktop;
    ASSERT_TRUE(GetDesktopMode(desktop));
    EXPECT_GT(desktop.width, 0);
    EXPECT_GT(desktop.height, 0);
    const auto modes = ListDisplayModes();
    ASSERT_FALSE(modes.empty());
    bool found = false;
    // Only width and height are compared, so the desktop's size counts as listed whatever the
    // modes' other fields hold.
    for (const DisplayMode& mode : modes)
        found = found || (mode.width == desktop.width && mode.height == desktop.height);
    EXPECT_TRUE(found);
}

TEST(platform_window_Desktop, ClipboardTextRoundTrips)
{
    SdlVideo video;
    ASSERT_TRUE(video.Ok());
    // The text holds quotes and non-ASCII bytes, so both must come back from the clipboard
    // unchanged.
    ASSERT_EQ(SDL_SetClipboardText("print(\"h\xC3\xA9llo\")"), 0) << SDL_GetError();
    EXPECT_EQ(GetClipboardText(), "print(\"h\xC3\xA9llo\")");
}

TEST(platform_window_Desktop, MessageBoxesGoToTheLogWhereNobodyCouldCloseThem)
{
    // Runs once with NO_MESSAGE_BOXES set to 1 and once unset; either way exactly one log line
    // must come out.
    for (const char* suppress : {"1", static_cast<const char*>(nullptr)})
    {
        // Without NO_MESSAGE_BOXES the offscreen driver alone keeps the box away.
        ScopedEnv env("NO_MESSAGE_BOXES", suppress);
        std::vector<std::string> lines;
        ShowMessageBox(nullptr, "ERRORS", "RESOLUTION_NOT_SUPPORTED",
                       [&](const std::string& line) { lines.push_back(line); });
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0], "Message box \"ERRORS\": RESOLUTION_NOT_SUPPORTED");
    }
}

TEST(platform_window_Desktop, OpeningPassesTheTargetAsOneArgumentWithoutAShell)
{
    const std::string bin = TestFolder("opener");
    const std::string out = bin + "/args.txt";
    const std::string script = bin + "/xdg-open";
    // The fake opener writes the argument count and each argument, each followed by '|', to a
    // temporary file and renames it, so a half-written file is never read.
    ASSERT_TRUE(WriteFileAtomically(script, "#!/bin/sh\nprintf '%s|' \"$#\" \"$@\" > \"" + out + ".tmp\"\nmv \"" +
                                                out + ".tmp\" \"" + out + "\"\n"));
    ::chmod(script.c_str(), 0755);
    // The test folder comes first on PATH, so the fake xdg-open is found ahead of any installed
    // one.
    ScopedEnv path("PATH", (bin + ":/usr/bin:/bin").c_str());

    // A shell would split this target at its spaces or run touch, and the touch would leave a
    // pwned file.
    const std::string target = "http://example.invalid/a b?x=1&y='2' ; touch " + bin + "/pwned $(id)";
    ASSERT_TRUE(OpenWithDesktop(target));
    std::string args;
    // Polls up to 500 times at 10 ms (about five seconds), since the opener may still be running
    // after OpenWithDesktop returns.
    for (int i = 0; i < 500 && !ReadWholeFile(out, args, ReadLimit::Text); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(args, "1|" + target + "|");
    EXPECT_FALSE(std::filesystem::exists(bin + "/pwned"));
}

TEST(platform_window_Desktop, OpeningFailsWithoutAnOpener)
{
    ScopedEnv path("PATH", TestFolder("empty-path").c_str());
    EXPECT_FALSE(OpenWithDesktop("file.txt"));
}
