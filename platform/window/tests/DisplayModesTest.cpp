// The display-mode query on SDL's offscreen driver, in a program of its own so that nothing else
// has started SDL's video subsystem before it (the first start is kept for the program's life).
#include "platform/window/Desktop.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>

namespace {

TEST(DisplayModesTest, ListsUsableModesIncludingTheDesktopAndKeepsVideoStartedForTheNextQuestion)
{
    ASSERT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
    const std::vector<platform::DisplayMode> modes = platform::ListDisplayModes();
    // Started once for the program: the next question and the window find it running.
    EXPECT_NE(SDL_WasInit(SDL_INIT_VIDEO), 0u);
    platform::DisplayMode desktop;
    ASSERT_TRUE(platform::GetDesktopMode(desktop));
    EXPECT_NE(SDL_WasInit(SDL_INIT_VIDEO), 0u);

    ASSERT_FALSE(modes.empty());
    for (const platform::DisplayMode& mode : modes) {
        EXPECT_GT(mode.width, 0);
        EXPECT_GT(mode.height, 0);
    }
    EXPECT_TRUE(std::any_of(modes.begin(), modes.end(), [&](const platform::DisplayMode& mode) {
        return mode.width == desktop.width && mode.height == desktop.height;
    }));
}

TEST(DisplayModesTest, KeepsTheVideoSubsystemRunningWhenSomeoneElseStopsTheirUse)
{
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0);
    EXPECT_FALSE(platform::ListDisplayModes().empty());
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    EXPECT_NE(SDL_WasInit(SDL_INIT_VIDEO), 0u);
}

} // namespace
