// CEngine::ApplySettings: callbacks, the settings file and its copy, the members as engine states.
#include "ZemtaFramework/Engine/tests/EngineTestSupport.h"

#include <gmock/gmock.h>

#include <cmath>
#include <limits>

using ::testing::Contains;
using ::testing::HasSubstr;
using ZemtaFramework::CEngine;

namespace {

using EngineSettingsTest = EngineFixture;

// Sets the members ApplySettings reads, then checks the engine core states it leaves: five
// callbacks bound to CEngine's static thunks, the settings and log files inside the save folder,
// the icon, the UTF-16 title and the sizes as ints.
TEST_F(EngineSettingsTest, RegistersTheCallbacksAndTurnsTheMembersIntoStates)
{
    auto engine = MakeEngine();
    engine->Title() = u"Velmarch";
    engine->IconId() = 101;
    engine->ScreenWidth() = 1024;
    engine->ScreenHeight() = 768;
    engine->DeviceWidth() = 1366;
    // The .9 shows that a size is truncated toward zero, so the desktop height becomes 768 rather
    // than 769.
    engine->DeviceHeight() = 768.9f;
    engine->ApplySettings();

    EXPECT_EQ(orb.System_GetStateFunc(ORB_FRAMEFUNC), &CEngine::FrameFuncThunk);
    EXPECT_EQ(orb.System_GetStateFunc(ORB_RENDERFUNC), &CEngine::RenderFuncThunk);
    EXPECT_EQ(orb.System_GetStateFunc(ORB_FOCUSLOSTFUNC), &CEngine::FocusLostThunk);
    EXPECT_EQ(orb.System_GetStateFunc(ORB_FOCUSGAINFUNC), &CEngine::FocusGainThunk);
    EXPECT_EQ(orb.System_GetStateFunc(ORB_EXITFUNC), &CEngine::ExitThunk);

    EXPECT_EQ(std::filesystem::path(orb.System_GetStateString(ORB_INIFILE)), std::filesystem::path(save + "app.ini"));
    EXPECT_EQ(std::filesystem::path(orb.System_GetStateString(ORB_LOGFILE)), std::filesystem::path(save + "app.log"));
    // The icon state carries the resource number itself cast to a pointer, so two pointer values
    // are compared here, not text.
    EXPECT_EQ(orb.System_GetStateString(ORB_ICON), reinterpret_cast<const char*>(std::uintptr_t{101}));
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(orb.System_GetStateString(ORB_TITLE))), u"Velmarch");

    EXPECT_EQ(orb.System_GetStateInt(ORB_SCREENWIDTH), 1024);
    EXPECT_EQ(orb.System_GetStateInt(ORB_SCREENHEIGHT), 768);
    EXPECT_EQ(orb.System_GetStateInt(ORB_DESKTOPWIDTH), 1366);
    EXPECT_EQ(orb.System_GetStateInt(ORB_DESKTOPHEIGHT), 768) << "sizes are truncated";
    // The safe sizes, frame rate, sound and depth buffer are left untouched by this test; these
    // are the states ApplySettings gives their default members.
    EXPECT_EQ(orb.System_GetStateInt(ORB_SAFEWIDTH), -1);
    EXPECT_EQ(orb.System_GetStateInt(ORB_SAFEHEIGHT), -1);
    EXPECT_EQ(orb.System_GetStateInt(ORB_FPS), 300);
    EXPECT_FALSE(orb.System_GetStateBool(ORB_USESOUND));
    EXPECT_TRUE(orb.System_GetStateBool(ORB_ZBUFFER));
    EXPECT_EQ(engine->GetSavePath(), save);
}

TEST_F(EngineSettingsTest, SettingsKeysBecomeTheInitialWindowAndCursorStates)
{
    // One settings text and the three states it must give.
    struct SCase
    {
        const char* settings;
        bool windowed, widescreen, hideMouse;
    };
    // An empty file or a missing [SYSTEM] section gives fullscreen, no widescreen and a hidden
    // cursor; any nonzero value, 7 or -1 alike, counts as on.
    const SCase cases[] = {
        {"", false, false, true},
        {"[SYSTEM]\nWindowed=0\nWidescreen=0\nSysCursor=0\n", false, false, true},
        {"[SYSTEM]\nWindowed=1\nWidescreen=1\nSysCursor=1\n", true, true, false},
        {"[SYSTEM]\nWindowed=7\nWidescreen=-1\nSysCursor=2\n", true, true, false},
        {"[Other]\nWindowed=1\n", false, false, true},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.settings);
        WriteFile(save + "app.ini", c.settings);
        // The opposite of what the settings ask for, so that every state must be set.
        orb.System_SetStateBool(ORB_WINDOWED, !c.windowed);
        orb.System_SetStateBool(ORB_WIDESCREEN, !c.widescreen);
        orb.System_SetStateBool(ORB_HIDEMOUSE, !c.hideMouse);
        // A new engine for each case, while the engine core and its states carry over from the
        // previous case.
        MakeEngine()->ApplySettings();
        EXPECT_EQ(orb.System_GetStateBool(ORB_WINDOWED), c.windowed);
        EXPECT_EQ(orb.System_GetStateBool(ORB_WIDESCREEN), c.widescreen);
        EXPECT_EQ(orb.System_GetStateBool(ORB_HIDEMOUSE), c.hideMouse);
    }
}

// The install folder is the working folder, so the shipped app.ini is found there; with no copy in
// the save folder yet, it is copied byte for byte and then read.
TEST_F(EngineSettingsTest, FirstStartCopiesTheShippedSettingsAndLaterStartsKeepThePlayersCopy)
{
    WriteFile(install + "/app.ini", "[SYSTEM]\nWindowed=1\n");
    MakeEngine()->ApplySettings();
    EXPECT_EQ(ReadFile(save + "app.ini"), "[SYSTEM]\nWindowed=1\n");
    EXPECT_TRUE(orb.System_GetStateBool(ORB_WINDOWED));

    // Now that a copy exists, the changed shipped file, with its extra Widescreen=1, is ignored
    // and the player's copy wins.
    WriteFile(save + "app.ini", "[SYSTEM]\nWindowed=0\n");
    WriteFile(install + "/app.ini", "[SYSTEM]\nWindowed=1\nWidescreen=1\n");
    MakeEngine()->ApplySettings();
    EXPECT_EQ(ReadFile(save + "app.ini"), "[SYSTEM]\nWindowed=0\n");
    EXPECT_FALSE(orb.System_GetStateBool(ORB_WINDOWED));
    EXPECT_FALSE(orb.System_GetStateBool(ORB_WIDESCREEN));
}

// With neither file present, nothing is written and the states keep the defaults seen in the
// empty-file case above.
TEST_F(EngineSettingsTest, WithoutShippedSettingsNoFileIsMadeAndTheDefaultsHold)
{
    MakeEngine()->ApplySettings();
    EXPECT_FALSE(std::filesystem::exists(save + "app.ini"));
    EXPECT_FALSE(orb.System_GetStateBool(ORB_WINDOWED));
    EXPECT_TRUE(orb.System_GetStateBool(ORB_HIDEMOUSE));
}

// The paths given to the engine core still land inside the folder, and the save path gets a
// backslash appended.
TEST_F(EngineSettingsTest, SaveFolderWithoutSeparatorStillPrefixesTheFiles)
{
    auto engine = MakeEngine();
    engine->SaveFolder() = root + "/save";
    engine->ApplySettings();
    EXPECT_EQ(std::filesystem::path(orb.System_GetStateString(ORB_INIFILE)), std::filesystem::path(save + "app.ini"));
    EXPECT_EQ(std::filesystem::path(orb.System_GetStateString(ORB_LOGFILE)), std::filesystem::path(save + "app.log"));
    EXPECT_EQ(engine->GetSavePath(), root + "/save\\");
}

// NaN, both infinities, ±3e9 and 2147483648 (one past the int maximum, exact as a float) all leave
// the state at its previous 640 and log exactly one warning that names the kept value.
TEST_F(EngineSettingsTest, SizesNoIntCanHoldLeaveTheStateWithAWarning)
{
    const float cases[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                           -std::numeric_limits<float>::infinity(), 3.0e9f, -3.0e9f, 2147483648.0f};
    for (float value : cases)
    {
        SCOPED_TRACE(value);
        orb.System_SetStateInt(ORB_SCREENWIDTH, 640);
        // Clears the previous case's lines so that StepLines holds only this case's warning.
        orb.ClearRecording();
        auto engine = MakeEngine();
        engine->ScreenWidth() = value;
        engine->ApplySettings();
        EXPECT_EQ(orb.System_GetStateInt(ORB_SCREENWIDTH), 640);
        ASSERT_EQ(orb.StepLines().size(), 1u);
        EXPECT_THAT(orb.StepLines()[0], HasSubstr("-WARNING: Screen width "));
        EXPECT_THAT(orb.StepLines()[0], HasSubstr("640 is kept."));
    }
    EXPECT_THAT(Html("Warning"), Contains(HasSubstr("Screen width")));

    // Values that do fit: -2147483648 is exactly the int minimum and is accepted, and 59.99 frames
    // per second truncates to 59.
    auto engine = MakeEngine();
    engine->ScreenWidth() = -2147483648.0f;
    engine->FrameRate() = 59.99f;
    engine->ApplySettings();
    EXPECT_EQ(orb.System_GetStateInt(ORB_SCREENWIDTH), std::numeric_limits<int>::min());
    EXPECT_EQ(orb.System_GetStateInt(ORB_FPS), 59);
}

} // namespace
