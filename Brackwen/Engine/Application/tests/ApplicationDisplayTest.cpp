// The shell's display decisions: which start-ups are refused, which mode the window opens in and
// which messages the player sees, refused switches, the engine's switch between window and full screen
// (Alt+Enter) and the checks at focus gain.
#include "Brackwen/Engine/Application/tests/ShellTestSupport.h"

namespace {

using Modes = std::vector<std::pair<int, int>>;

// The logical screen is 1024 x 768, the widescreen device size 1366 x 768.
struct SStartCase
{
    const char* name;
    bool windowed, widescreen;  // as the settings file asks
    // The desktop area the window must fit into, in pixels.
    int workAreaWidth, workAreaHeight;
    // The full-screen modes the display offers, as (width, height).
    Modes modes;
    bool starts;  // the engine core is started
    bool expectWindowed, expectWidescreen;
    // The (title key, text key) pairs of the message boxes the shell is expected to show, in
    // order.
    std::vector<std::pair<const char*, const char*>> boxes;
};

// Worked rows: a work area of 1023 is one pixel narrower than the 1024 window, so full screen is
// forced. A height of 767 with only the 1366 x 768 mode forces widescreen. Full screen asked for
// with only a 1920 x 1080 mode forces a window. A single mode matching the device or the screen
// size is taken without a box. When neither the window fits nor a mode exists, the start is
// refused.
const SStartCase kStartCases[] = {
    {"WindowFitsTheWorkAreaExactly", true, false, 1024, 768, {}, true, true, false, {}},
    {"OnePixelNarrowForcesFullScreen", true, false, 1023, 768, {{1024, 768}}, true, false, false,
     {{"WARNING", "FORCING_FULLSCREEN"}}},
    {"OnePixelShortForcesWidescreen", true, false, 1024, 767, {{1366, 768}}, true, false, true,
     {{"WARNING", "FORCING_FULLSCREEN"}}},
    {"NoFullScreenModeForcesWindow", false, false, 1920, 1080, {{1920, 1080}}, true, true, false,
     {{"WARNING", "FORCING_WINDOW"}}},
    {"OnlyTheDeviceSizeChoosesWidescreenSilently", false, false, 1920, 1080, {{1366, 768}}, true, false, true, {}},
    {"OnlyTheScreenSizeChoosesNormalModeSilently", false, true, 1920, 1080, {{1024, 768}}, true, false, false, {}},
    {"FullScreenKeptWhenItsModeExists", false, false, 800, 600, {{1024, 768}, {1366, 768}}, true, false, false, {}},
    {"NeitherFitsNorAnyModeRefusesTheStart", true, false, 1023, 768, {{800, 600}}, false, true, false,
     {{"ERRORS", "RESOLUTION_NOT_SUPPORTED"}}},
};

// Parameterised, so each row of kStartCases runs as its own test named after the row.
class StartUpChoice : public ShellFixture, public ::testing::WithParamInterface<SStartCase>
{
};

} // namespace

TEST_P(StartUpChoice, DecidesTheModeBeforeTheWindowOpens)
{
    const SStartCase& c = GetParam();
    // The settings are written before the application exists, so Init reads the requested mode
    // from them.
    WriteSettings(c.windowed, c.widescreen);
    auto application = MakeApplication();
    application->workAreaWidth = c.workAreaWidth;
    application->workAreaHeight = c.workAreaHeight;
    application->modes = c.modes;

    EXPECT_FALSE(application->Init());  // the stand-in engine core refuses to start in any case

    const auto& lines = orb.logLines;
    // Whether the engine core was started is read from its log, as the "orb.System_Initiate" line.
    EXPECT_EQ(c.starts, std::find(lines.begin(), lines.end(), "orb.System_Initiate") != lines.end());
    EXPECT_EQ(c.expectWindowed, orb.System_GetStateBool(ORB_WINDOWED));
    EXPECT_EQ(c.expectWidescreen, orb.System_GetStateBool(ORB_WIDESCREEN));
    std::vector<std::string> expected;
    for (const auto& box : c.boxes)
        expected.push_back(Box(box.first, box.second));
    EXPECT_EQ(expected, orb.Boxes());
    EXPECT_TRUE(application->messages.empty()) << "start-up messages are the shell's own boxes";

    // Only a refused start leaves this line among the log's error entries.
    const std::vector<std::string> errors = Html("Error");
    EXPECT_EQ(!c.starts, std::find(errors.begin(), errors.end(), "Resolution is not supported.") != errors.end());
}

INSTANTIATE_TEST_SUITE_P(Application, StartUpChoice, ::testing::ValuesIn(kStartCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ApplicationMessages, BuiltInTextsAreThePlayersMessages)
{
    // The loaded file supplies none of the keys checked here, so the expected texts are the
    // built-in ones.
    GetStringTable()->Load("no-strings.csv");
    EXPECT_EQ("Error!", GetStringTable()->Get("ERRORS"));
    EXPECT_EQ("Your screen resolution is not supported. The game will be closed.",
              GetStringTable()->Get("RESOLUTION_NOT_SUPPORTED"));
}

using ApplicationSwitch = ShellFixture;

TEST_F(ApplicationSwitch, RefusedSwitchesAreAnnouncedUnlessSilentAndKeepTheMode)
{
    struct SCase
    {
        const char* name;
        bool startWindowed;
        int workAreaWidth;
        Modes modes;
        bool wantFullScreen, silent;
        bool expectFullScreen;
        // A key from the string table. The expected message is the WARNING text and this text,
        // joined by "|".
        const char* message;  // text key, or null for none
    };
    // A work area 1000 pixels wide cannot hold the 1024 window, so a switch to window is refused.
    // A switch to full screen with no modes is refused too. Silent rows refuse without a message.
    // The last row already starts in full screen, so the request changes nothing and says nothing.
    const SCase cases[] = {
        {"window while full screen is required", true, 1000, {{1024, 768}}, false, false, true, "CANNOT_SWITCH_WINDOWED"},
        {"the same, silent", true, 1000, {{1024, 768}}, false, true, true, nullptr},
        {"full screen without a mode", true, 1920, {}, true, false, false, "FULLSCREEN_NOT_SUPPORTED"},
        {"the same, silent", true, 1920, {}, true, true, false, nullptr},
        {"full screen with a mode", true, 1920, {{1024, 768}}, true, false, true, nullptr},
        {"window when it fits", false, 1920, {{1024, 768}}, false, false, false, nullptr},
        {"the mode already in force", false, 1920, {{1024, 768}}, true, false, true, nullptr},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The settings file is removed first, so each row starts from settings written for that
        // row alone.
        std::filesystem::remove(save + "app.ini");
        WriteSettings(c.startWindowed, false);
        auto application = MakeApplication();
        application->workAreaWidth = c.workAreaWidth;
        application->modes = c.modes;
        application->Init();
        orb.ClearRecording();

        application->SetFullScreen(c.wantFullScreen, c.silent);

        EXPECT_EQ(c.expectFullScreen, application->IsFullScreen());
        std::vector<std::string> expected;
        if (c.message)
            expected.push_back(GetStringTable()->Get("WARNING") + "|" + GetStringTable()->Get(c.message));
        EXPECT_EQ(expected, application->messages);
    }
}

// The engine's toggle flips the mode both ways, and each flip is reported once through
// `windowModeChanges`, with no message.
TEST_F(ApplicationSwitch, TheEnginesSwitchTogglesAndTellsTheApplication)
{
    WriteSettings(true, false);
    auto application = MakeApplication();
    application->modes = {{1024, 768}};
    application->Init();

    orb.System_ToggleFullscreen();
    EXPECT_TRUE(application->IsFullScreen());
    EXPECT_EQ(1, application->windowModeChanges);

    orb.System_ToggleFullscreen();
    EXPECT_FALSE(application->IsFullScreen());
    EXPECT_EQ(2, application->windowModeChanges);
    EXPECT_TRUE(application->messages.empty());
}

// Started in full screen on a work area too narrow for the window, the engine's toggle is refused.
// The mode stays, no change is reported, and one warning is shown.
TEST_F(ApplicationSwitch, TheEnginesSwitchIsRefusedWhileFullScreenIsRequired)
{
    WriteSettings(false, false);
    auto application = MakeApplication();
    application->workAreaWidth = 1000;
    application->modes = {{1024, 768}};
    application->Init();

    orb.System_ToggleFullscreen();

    EXPECT_TRUE(application->IsFullScreen());
    EXPECT_EQ(0, application->windowModeChanges);
    EXPECT_EQ(std::vector<std::string>{GetStringTable()->Get("WARNING") + "|" +
                                       GetStringTable()->Get("CANNOT_SWITCH_WINDOWED")},
              application->messages);
}

using ApplicationFocusChecks = ShellFixture;

TEST_F(ApplicationFocusChecks, RunOnlyAfterAFocusLossWithTheDeviceKept)
{
    // A windowed game whose display then loses every usable size.
    struct SCase
    {
        const char* name;
        // The conditions set before FocusGain: a prior focus loss, a lost device, a session
        // unlock, and the quit flag.
        bool loseFocusFirst, deviceLost, sessionUnlocked, quitting;
        bool checksRun;
    };
    // The checks run only in the second row. The work area shrinks to 800 x 600 and no full-screen
    // mode is set up, so the checks find no usable size, exit once and show the resolution box.
    const SCase cases[] = {
        {"no focus loss yet", false, false, false, false, false},
        {"focus lost with the device kept", true, false, false, false, true},
        {"focus lost with the device lost", true, true, false, false, false},
        {"session unlocked", true, false, true, false, false},
        {"game already quitting", true, false, false, true, false},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        WriteSettings(true, false);
        auto application = MakeApplication();
        application->Init();
        orb.ClearRecording();

        // These steps run in this order before the shrink, so only the flags, not the new size,
        // decide whether FocusGain checks.
        orb.deviceLost = c.deviceLost;
        if (c.sessionUnlocked)
            application->OnSessionUnlock();
        if (c.loseFocusFirst)
            application->FocusLost();
        application->SetQuitFlag(c.quitting);
        application->workAreaWidth = 800;
        application->workAreaHeight = 600;
        application->FocusGain();

        EXPECT_EQ(c.checksRun ? 1 : 0, application->exits);
        EXPECT_EQ(c.checksRun ? std::vector<std::string>{Box("ERRORS", "RESOLUTION_NOT_SUPPORTED")}
                              : std::vector<std::string>{},
                  orb.Boxes());
    }
}

// The first gain after an unlock is skipped even though the 1000-wide area no longer fits the
// window. The next loss and gain run the checks and switch to full screen with a warning, without
// exiting.
TEST_F(ApplicationFocusChecks, SessionUnlockSkipsOnlyTheNextFocusGain)
{
    WriteSettings(true, false);
    auto application = MakeApplication();
    application->modes = {{1024, 768}};
    application->Init();
    orb.ClearRecording();

    application->OnSessionUnlock();
    application->FocusLost();
    application->workAreaWidth = 1000;
    application->FocusGain();
    EXPECT_FALSE(application->IsFullScreen());

    application->FocusLost();
    application->FocusGain();
    EXPECT_TRUE(application->IsFullScreen()) << "the live window is switched";
    EXPECT_EQ(std::vector<std::string>{Box("WARNING", "FORCING_FULLSCREEN")}, orb.Boxes());
    EXPECT_EQ(0, application->exits);
}

// Started in full screen, the game loses every mode while out of focus. The gain then forces a
// window and warns.
TEST_F(ApplicationFocusChecks, FocusGainForcesAWindowWhenFullScreenModesAreGone)
{
    WriteSettings(false, false);
    auto application = MakeApplication();
    application->modes = {{1024, 768}};
    application->Init();
    orb.ClearRecording();

    application->FocusLost();
    application->modes.clear();
    application->FocusGain();

    EXPECT_FALSE(application->IsFullScreen());
    EXPECT_EQ(std::vector<std::string>{Box("WARNING", "FORCING_WINDOW")}, orb.Boxes());
}
