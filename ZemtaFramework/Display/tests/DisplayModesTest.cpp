// The display-mode choice on given monitors, and the monitor's aspect.
#include "ZemtaFramework/Display/DisplayModes.h"

#include <gtest/gtest.h>

namespace {

using Modes = std::vector<platform::DisplayMode>;

// Mixes 4:3, 5:4, 16:10 and 16:9 sizes up to 1920 x 1080, so a choice by size and a choice by
// aspect can land on different modes.
const Modes wideMonitorModes = {
    {640, 480}, {800, 600}, {1024, 768}, {1152, 864}, {1280, 720}, {1280, 768},
    {1280, 800}, {1280, 1024}, {1360, 768}, {1366, 768}, {1440, 900}, {1600, 900},
    {1680, 1050}, {1920, 1080},
};
// Holds only 4:3 and 5:4 sizes no wider than 1280, so a wider mode is there only when a case adds
// one with With.
const Modes squareMonitorModes = {
    {640, 480}, {800, 600}, {1024, 768}, {1152, 864}, {1280, 960}, {1280, 1024},
};

// The default native size has width 0, which leaves hasNativeSize false; the aspect then comes
// from the largest mode, as in the cases given only two arguments.
SMonitorInfo Monitor(Modes modes, platform::DisplayMode desktop, platform::DisplayMode native = {})
{
    SMonitorInfo monitor;
    monitor.modes = std::move(modes);
    monitor.desktop = desktop;
    monitor.hasNativeSize = native.width > 0;
    monitor.nativeSize = native;
    return monitor;
}

// The list is taken by value, so the shared mode lists stay unchanged for the cases after it.
Modes With(Modes modes, platform::DisplayMode extra)
{
    modes.push_back(extra);
    return modes;
}

TEST(ChooseDisplayModeTest, PicksTheModeThatFitsTheMonitor)
{
    struct Case
    {
        const char* what;
        SMonitorInfo monitor;
        float requestedWidth, requestedHeight;
        bool preferAspect;
        float width, height;
    };
    // Worked example for the first case: four modes are 768 high, and 1366 / 768 ≈ 1.779 lies
    // nearest the monitor's 1920 / 1080 ≈ 1.778, ahead of 1360 / 768 ≈ 1.771.
    const Case cases[] = {
        // Narrower than the monitor: nearest height, then nearest aspect.
        {"16:9, by size", Monitor(wideMonitorModes, {1920, 1080}, {1920, 1080}), 1024, 768, false, 1366, 768},
        {"16:9, by size, aspect from the modes", Monitor(wideMonitorModes, {1920, 1080}), 1024, 768, false, 1366, 768},
        // Exact 16:9 modes tie on the aspect; the height nearest 768 wins.
        {"16:9, by aspect", Monitor(wideMonitorModes, {1920, 1080}, {1920, 1080}), 1024, 768, true, 1280, 720},
        // Wider than the monitor: the widest mode, then nearest aspect.
        {"5:4, by size", Monitor(squareMonitorModes, {1280, 1024}, {1280, 1024}), 1024, 768, false, 1280, 1024},
        // A larger mode of the desktop's kind is replaced by the desktop size...
        {"5:4, larger than the desktop", Monitor(With(squareMonitorModes, {1600, 1200}), {1280, 1024}, {1280, 1024}),
         1024, 768, false, 1280, 1024},
        // ...but a wide mode on a narrow desktop is kept.
        {"5:4, wide mode", Monitor(With(squareMonitorModes, {1680, 1050}), {1280, 1024}, {1280, 1024}),
         1024, 768, false, 1680, 1050},
        {"unknown desktop size", Monitor(With(squareMonitorModes, {1600, 1200}), {}, {1280, 1024}),
         1024, 768, false, 1600, 1200},
        // A portrait desktop turns the monitor's aspect around.
        {"portrait", Monitor({{1920, 1080}, {720, 1280}, {1080, 1920}}, {1080, 1920}, {1920, 1080}),
         1024, 768, true, 1080, 1920},
        {"same kind, fewer pixels", Monitor({{1280, 720}}, {1920, 1080}), 1024, 768, false, 1280, 720},
    };
    for (const Case& c : cases) {
        // Seeding the outputs with -1 makes a call that leaves them unwritten fail the comparison.
        float width = -1, height = -1;
        ChooseDisplayMode(c.monitor, c.requestedWidth, c.requestedHeight, width, height, c.preferAspect);
        EXPECT_EQ(width, c.width) << c.what;
        EXPECT_EQ(height, c.height) << c.what;
    }
}

TEST(ChooseDisplayModeTest, WritesTheRequestedSizeWhenThereIsNothingToChooseFrom)
{
    struct Case { const char* what; SMonitorInfo monitor; bool preferAspect; };
    const Case cases[] = {
        {"no modes, no EDID", Monitor({}, {}), false},
        {"no modes, an EDID", Monitor({}, {1920, 1080}, {1920, 1080}), false},
        // Every mode's aspect is further off than having no mode at all.
        {"only useless modes", Monitor({{3000, 1000}}, {1280, 1024}, {1280, 1024}), true},
    };
    // Each case asks for 1024 x 768, so the check shows that the request itself was written back.
    for (const Case& c : cases) {
        float width = -1, height = -1;
        ChooseDisplayMode(c.monitor, 1024, 768, width, height, c.preferAspect);
        EXPECT_EQ(width, 1024) << c.what;
        EXPECT_EQ(height, 768) << c.what;
    }
}

TEST(MonitorAspectTest, ComesFromTheEdidOrElseFromTheLargestMode)
{
    struct Case { const char* what; SMonitorInfo monitor; float aspect; bool wide; };
    // The native size wins over the modes either way round (the first two cases), whether or not
    // desktop and modes agree. 1600 / 1200 ≈ 1.333 is exactly 4:3 and so not wide, while 1.6 is.
    const Case cases[] = {
        {"EDID", Monitor(squareMonitorModes, {1280, 1024}, {1920, 1080}), 1920.0f / 1080, true},
        {"EDID 5:4", Monitor(wideMonitorModes, {1920, 1080}, {1280, 1024}), 1.25f, false},
        {"largest mode", Monitor(wideMonitorModes, {1920, 1080}), 1920.0f / 1080, true},
        {"largest mode 4:3", Monitor({{800, 600}, {1600, 1200}, {1024, 768}}, {1600, 1200}), 1600.0f / 1200, false},
        {"portrait modes", Monitor({{1080, 1920}}, {1080, 1920}), 1920.0f / 1080, true},
        {"16:10", Monitor({{1920, 1200}, {1280, 1024}}, {1920, 1200}), 1.6f, true},
        {"nothing known", Monitor({}, {}), 0.0f, false},
    };
    for (const Case& c : cases) {
        // EXPECT_FLOAT_EQ allows the rounding that float division can leave in the expected
        // ratios.
        EXPECT_FLOAT_EQ(GetMonitorAspect(c.monitor), c.aspect) << c.what;
        EXPECT_EQ(IsWideAspect(c.monitor), c.wide) << c.what;
    }
}

TEST(MonitorAspectTest, LargestModeGivesLongAndShortSide)
{
    int longSide = -1, shortSide = -1;
    // The portrait 1080 x 1920 has the most pixels, and its sides come back ordered long first
    // rather than as width and height.
    GetLargestDisplayMode(Monitor({{1024, 768}, {1080, 1920}, {800, 600}}, {}), longSide, shortSide);
    EXPECT_EQ(longSide, 1920);
    EXPECT_EQ(shortSide, 1080);
    // With no modes both sides are set to 0, overwriting the 1920 and 1080 left by the call above.
    GetLargestDisplayMode(Monitor({}, {}), longSide, shortSide);
    EXPECT_EQ(longSide, 0);
    EXPECT_EQ(shortSide, 0);
}

TEST(DisplayModeAvailableTest, NeedsAnExactSize)
{
    const SMonitorInfo monitor = Monitor(wideMonitorModes, {1920, 1080});
    EXPECT_TRUE(IsDisplayModeAvailable(monitor, 1366, 768));
    EXPECT_TRUE(IsDisplayModeAvailable(monitor, 1024, 768));
    // 768 x 1024 is the listed 1024 x 768 turned around; it does not count, since width and height
    // are compared as given.
    EXPECT_FALSE(IsDisplayModeAvailable(monitor, 768, 1024));
    EXPECT_FALSE(IsDisplayModeAvailable(monitor, 1366, 769));
    EXPECT_FALSE(IsDisplayModeAvailable(Monitor({}, {}), 1024, 768));
}

TEST(DisplayModesOfThisSystemTest, TheOffscreenDisplayOffersItsDesktop)
{
    // The tests run on SDL's offscreen driver, whose one mode is its 1024 x 768 desktop.
    const SMonitorInfo monitor = QueryMonitorInfo();
    EXPECT_EQ(monitor.desktop.width, 1024);
    int nativeWidth = -1, nativeHeight = -1;
    // This holds whether or not the system's EDID can be read; only when it cannot are the outputs
    // checked to be 0 x 0.
    EXPECT_EQ(GetMonitorPhysicalSize(nativeWidth, nativeHeight), monitor.hasNativeSize);
    if (!monitor.hasNativeSize) {
        EXPECT_EQ(nativeWidth, 0);
        EXPECT_EQ(nativeHeight, 0);
    }
    EXPECT_TRUE(IsDisplayModeAvailable(1024, 768));
    float width = -1, height = -1;
    // This form reads the running system; its one mode equals the request, so the request comes
    // back unchanged.
    ChooseDisplayMode(1024, 768, width, height, false);
    EXPECT_EQ(width, 1024);
    EXPECT_EQ(height, 768);
}

} // namespace
