// The display-mode query on SDL's offscreen driver, in a program of its own so that nothing else
// has started SDL's video subsystem before it.
#include "platform/window/Desktop.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>

namespace {

TEST(DisplayModesTest, ListsUsableModesIncludingTheDesktopAndLeavesSdlAsItWas)
{
    ASSERT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
    const std::vector<platform::DisplayMode> modes = platform::ListDisplayModes();
    platform::DisplayMode desktop;
    ASSERT_TRUE(platform::GetDesktopMode(desktop));
    EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);

    ASSERT_FALSE(modes.empty());
    for (const platform::DisplayMode& mode : modes) {
        EXPECT_GT(mode.width, 0);
        EXPECT_GT(mode.height, 0);
    }
    EXPECT_TRUE(std::any_of(modes.begin(), modes.end(), [&](const platform::DisplayMode& mode) {
        return mode.width == desktop.width && mode.height == desktop.height;
    }));
}

TEST(DisplayModesTest, KeepsTheVideoSubsystemRunningWhenSomeoneElseStartedIt)
{
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0);
    EXPECT_FALSE(platform::ListDisplayModes().empty());
    EXPECT_NE(SDL_WasInit(SDL_INIT_VIDEO), 0u);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

} // namespace
