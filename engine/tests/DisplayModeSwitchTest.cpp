// A display-mode switch that fails goes back to the old mode once.
#include "engine/DisplayModeSwitch.h"

#include <gtest/gtest.h>

#include <vector>

TEST(DisplayModeSwitch, NewModeThatHoldsStays)
{
    bool windowed = false;
    std::vector<bool> applied;
    // Succeeding at once means one apply, which sees the new mode, and no way back.
    EXPECT_TRUE(SwitchDisplayMode(windowed, true, [&] { applied.push_back(windowed); return true; }));
    EXPECT_TRUE(windowed);
    EXPECT_EQ(applied, std::vector<bool>{true});
}

TEST(DisplayModeSwitch, FailedModeGoesBackToTheOldOne)
{
    bool windowed = false;
    std::vector<bool> applied;
    // The apply fails only while windowed is true, so the switch tries true, restores false and
    // reports failure.
    EXPECT_FALSE(SwitchDisplayMode(windowed, true, [&] { applied.push_back(windowed); return windowed == false; }));
    EXPECT_FALSE(windowed);
    EXPECT_EQ(applied, (std::vector<bool>{true, false}));
}

TEST(DisplayModeSwitch, WhenBothModesFailItStopsAfterOneWayBack)
{
    bool windowed = false;
    int attempts = 0;
    // Two attempts show one try of the new mode and one of the old, with no loop after that.
    EXPECT_FALSE(SwitchDisplayMode(windowed, true, [&] { ++attempts; return false; }));
    EXPECT_EQ(attempts, 2);
    EXPECT_FALSE(windowed);
}
