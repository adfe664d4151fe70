// The state table without a device: defaults, ids, what is stored and what
// reads back.
#include "engine/tests/EngineTestSupport.h"

#include "engine/FrameTimer.h"
#include "platform/files/Files.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Two different callbacks let a read-back show which one was stored.
bool CallbackA() { return true; }
bool CallbackB() { return false; }

// The title is kept as UTF-16 behind the char* interface. The result is reinterpreted as char16_t
// and copied up to its terminating zero, so this relies on the title never reading back as null.
std::u16string Title(ORB& orb)
{
    return reinterpret_cast<const char16_t*>(orb.System_GetStateString(ORB_TITLE));
}

// The UTF-16 buffer passes through the char* parameter unchanged.
void SetTitle(ORB& orb, const std::u16string& title)
{
    orb.System_SetStateString(ORB_TITLE, reinterpret_cast<const char*>(title.c_str()));
}

} // namespace

TEST(ORBStates, Defaults)
{
    EngineRef engine;
    struct { orbBoolState id; bool value; } bools[] = {
        {ORB_WINDOWED, false}, {ORB_ZBUFFER, false}, {ORB_TEXTUREFILTER, true}, {ORB_USESOUND, true},
        {ORB_DONTSUSPEND, false}, {ORB_HIDEMOUSE, true}, {ORB_WIDESCREEN, false}, {ORB_TEXTURECLAMP, true},
        {ORB_FRAMEPACING, false}, {ORB_STENCIL, false},
    };
    // The id goes into the failure message, so a mismatch names its state.
    for (auto b : bools)
        EXPECT_EQ(engine->System_GetStateBool(b.id), b.value) << "bool state " << b.id;

    // Screen and desktop sizes both start at 800 x 600. Power status starts at -2 and the
    // safe-area sizes at -1.
    struct { orbIntState id; int value; } ints[] = {
        {ORB_SCREENWIDTH, 800}, {ORB_SCREENHEIGHT, 600}, {ORB_SCREENBPP, 32}, {ORB_SAMPLERATE, 44100},
        {ORB_FXVOLUME, 100}, {ORB_MUSVOLUME, 100}, {ORB_STREAMVOLUME, 100}, {ORB_FPS, 0},
        {ORB_POWERSTATUS, -2}, {ORB_DESKTOPWIDTH, 800}, {ORB_DESKTOPHEIGHT, 600}, {ORB_SAFEWIDTH, -1},
        {ORB_SAFEHEIGHT, -1}, {ORB_STENCILMODE, 0}, {ORB_FRAMEPACE, 0},
    };
    for (auto i : ints)
        EXPECT_EQ(engine->System_GetStateInt(i.id), i.value) << "int state " << i.id;

    EXPECT_EQ(Title(*engine), u"ORB");
    EXPECT_EQ(engine->System_GetStateString(ORB_ICON), nullptr);
    EXPECT_EQ(engine->System_GetStateString(ORB_INIFILE), nullptr);
    EXPECT_EQ(engine->System_GetStateString(ORB_LOGFILE), nullptr);
    EXPECT_EQ(engine->System_GetStateHwnd(ORB_HWND), nullptr);
    EXPECT_EQ(engine->System_GetStateHwnd(ORB_HWNDPARENT), nullptr);
    EXPECT_EQ(engine->System_GetStateFunc(ORB_FRAMEFUNC), nullptr);
    EXPECT_FALSE(engine->System_IsActive());
    // Before anything fails, the error message is an empty string, not null.
    EXPECT_STREQ(engine->System_GetErrorMessage(), "");
}

TEST(ORBStates, BooleanStatesAreStoredWithoutADevice)
{
    EngineRef engine;
    // ORB_FRAMEPACING is left out because it never reads back as set (see below).
    for (orbBoolState id : {ORB_WINDOWED, ORB_ZBUFFER, ORB_TEXTUREFILTER, ORB_USESOUND, ORB_DONTSUSPEND,
                            ORB_HIDEMOUSE, ORB_WIDESCREEN, ORB_TEXTURECLAMP, ORB_STENCIL})
    {
        // Each value is flipped from its default, so every set really changes it, and a setter
        // that ignored its argument would fail here.
        bool flipped = !engine->System_GetStateBool(id);
        engine->System_SetStateBool(id, flipped);
        EXPECT_EQ(engine->System_GetStateBool(id), flipped) << "bool state " << id;
    }
    // Frame pacing is taken but never reads back.
    engine->System_SetStateBool(ORB_FRAMEPACING, true);
    EXPECT_FALSE(engine->System_GetStateBool(ORB_FRAMEPACING));
    // Ids without a state (7 is one the engine class sets) change nothing.
    engine->System_SetStateBool(static_cast<orbBoolState>(7), true);
    EXPECT_FALSE(engine->System_GetStateBool(static_cast<orbBoolState>(7)));
    // An id far beyond the table also reads false.
    EXPECT_FALSE(engine->System_GetStateBool(static_cast<orbBoolState>(50)));
}

TEST(ORBStates, IntegerStatesAreStoredWithoutADevice)
{
    EngineRef engine;
    // Every value differs from its default, so a stored value can be told apart from an untouched
    // one.
    struct { orbIntState id; int value; } ints[] = {
        {ORB_SCREENWIDTH, 1024}, {ORB_SCREENHEIGHT, 768}, {ORB_SCREENBPP, 16}, {ORB_SAMPLERATE, 22050},
        {ORB_FXVOLUME, 10}, {ORB_MUSVOLUME, 20}, {ORB_STREAMVOLUME, 30}, {ORB_FPS, 300},
        {ORB_DESKTOPWIDTH, 1920}, {ORB_DESKTOPHEIGHT, 1080}, {ORB_SAFEWIDTH, 1024}, {ORB_SAFEHEIGHT, 768},
    };
    for (auto i : ints)
    {
        engine->System_SetStateInt(i.id, i.value);
        EXPECT_EQ(engine->System_GetStateInt(i.id), i.value) << "int state " << i.id;
    }
    // Read-only, and write-only without a device.
    engine->System_SetStateInt(ORB_POWERSTATUS, 50);
    EXPECT_EQ(engine->System_GetStateInt(ORB_POWERSTATUS), -2);
    engine->System_SetStateInt(ORB_STENCILMODE, 2);
    EXPECT_EQ(engine->System_GetStateInt(ORB_STENCILMODE), 0);
    engine->System_SetStateInt(ORB_FRAMEPACE, 50);
    // ORB_FRAMEPACE reads back ORB_FPS, which the loop above set to 300, not the 50 just written.
    EXPECT_EQ(engine->System_GetStateInt(ORB_FRAMEPACE), 300) << "ORB_FPS as set above";
    EXPECT_EQ(engine->System_GetStateInt(static_cast<orbIntState>(0)), 0);  // an id without a state
}

TEST(ORBStates, FrameRateSettingGivesTheFixedFrameTime)
{
    // The fixed frame time is 1000 / fps, cut to a whole number. For example, 60 gives 16 (from
    // 16.67) and 300 gives 3. Zero and negative rates give 0, meaning no fixed frame time.
    struct { int fps; int ms; } cases[] = {{60, 16}, {50, 20}, {300, 3}, {1, 1000}, {0, 0}, {-1, 0}, {-5, 0}};
    for (auto c : cases)
        EXPECT_EQ(CFrameTimer::FixedFrameMs(c.fps), c.ms) << c.fps << " frames per second";
}

// All ten callbacks are set. Only frame, render, focus lost, focus gained and exit read back; the
// rest read back as null even though they were set.
TEST(ORBStates, OnlySomeCallbacksReadBack)
{
    EngineRef engine;
    orbFuncState all[] = {ORB_FRAMEFUNC, ORB_RENDERFUNC, ORB_FOCUSLOSTFUNC, ORB_FOCUSGAINFUNC, ORB_GFXRESTOREFUNC,
                          ORB_EXITFUNC, ORB_FULLSCREENCHANGEDFUNC, ORB_FULLSCREENREQUESTFUNC, ORB_SESSIONLOCKFUNC,
                          ORB_SESSIONUNLOCKFUNC};
    for (orbFuncState id : all)
        engine->System_SetStateFunc(id, CallbackA);
    for (orbFuncState id : all)
    {
        bool readable = id == ORB_FRAMEFUNC || id == ORB_RENDERFUNC || id == ORB_FOCUSLOSTFUNC
                     || id == ORB_FOCUSGAINFUNC || id == ORB_EXITFUNC;
        EXPECT_EQ(engine->System_GetStateFunc(id), readable ? CallbackA : nullptr) << "callback " << id;
    }
    engine->System_SetStateFunc(ORB_FRAMEFUNC, CallbackB);
    EXPECT_EQ(engine->System_GetStateFunc(ORB_FRAMEFUNC), CallbackB);
    // Setting a null callback clears the stored one.
    engine->System_SetStateFunc(ORB_FRAMEFUNC, nullptr);
    EXPECT_EQ(engine->System_GetStateFunc(ORB_FRAMEFUNC), nullptr);
}

TEST(ORBStates, ParentWindowIsSetBeforeTheWindowAndTheWindowIsReadOnly)
{
    EngineRef engine;
    // Only the address of host is used, as an opaque window handle.
    int host;
    engine->System_SetStateHwnd(ORB_HWNDPARENT, &host);
    EXPECT_EQ(engine->System_GetStateHwnd(ORB_HWNDPARENT), &host);
    // ORB_HWND ignores any value written to it and stays null here, while the parent handle reads
    // back as given.
    engine->System_SetStateHwnd(ORB_HWND, &host);
    EXPECT_EQ(engine->System_GetStateHwnd(ORB_HWND), nullptr);
}

TEST(ORBStates, TitleIsUtf16AndCutToItsBuffer)
{
    EngineRef engine;
    SetTitle(*engine, u"Quendral \u2013 Velmarch");
    EXPECT_EQ(Title(*engine), u"Quendral \u2013 Velmarch");

    // A 300-character title reads back cut to its first 255 code units.
    std::u16string longTitle(300, u'x');
    SetTitle(*engine, longTitle);
    EXPECT_EQ(Title(*engine), longTitle.substr(0, 255));

    // A character outside the basic plane is never cut in half.
    std::u16string pairAtTheEdge = std::u16string(254, u'x') + u"\U0001F600";
    SetTitle(*engine, pairAtTheEdge);
    EXPECT_EQ(Title(*engine), std::u16string(254, u'x'));

    // A null title reads back as an empty string, not null.
    engine->System_SetStateString(ORB_TITLE, nullptr);
    EXPECT_EQ(Title(*engine), u"");
}

TEST(ORBStates, IconIsKeptAsGivenEvenAsAnIntegerId)
{
    EngineRef engine;
    // The integer 101 is turned into a pointer. The test compares pointers, so the engine must
    // store and return this value as is, without reading it as text.
    const char* resourceId = reinterpret_cast<const char*>(static_cast<std::uintptr_t>(101));
    engine->System_SetStateString(ORB_ICON, resourceId);
    EXPECT_EQ(engine->System_GetStateString(ORB_ICON), resourceId);
}

TEST(ORBStates, IniAndLogPathsAreMadeAbsolute)
{
    EngineRef engine;
    std::string folder = Scratch("states-paths");
    std::string log = folder + "/app.log";

    // A relative path with a backslash is resolved against the executable's folder and reads back
    // with forward slashes.
    engine->System_SetStateString(ORB_INIFILE, "settings\\app.ini");
    EXPECT_EQ(std::string(engine->System_GetStateString(ORB_INIFILE)),
              platform::ExecutableFolder() + "settings/app.ini");
    // A null path clears the state, and it reads back as null.
    engine->System_SetStateString(ORB_INIFILE, nullptr);
    EXPECT_EQ(engine->System_GetStateString(ORB_INIFILE), nullptr);

    // An absolute path reads back unchanged.
    engine->System_SetStateString(ORB_LOGFILE, log.c_str());
    EXPECT_EQ(std::string(engine->System_GetStateString(ORB_LOGFILE)), log);
    engine->System_SetStateString(ORB_LOGFILE, nullptr);
    EXPECT_EQ(engine->System_GetStateString(ORB_LOGFILE), nullptr);
}

TEST(ORBStates, PathsTooLongForTheirBuffersAreNotUsed)
{
    // A cut path would name (and, for the log, empty) some other file.
    EngineRef engine;
    std::string folder = Scratch("states-long");
    // The name alone is kPathSize characters, so the full path cannot fit the buffer. It is
    // refused and reads back null rather than being cut.
    std::string longName = folder + "/" + std::string(ORB_Impl::kPathSize, 'a') + ".log";
    engine->System_SetStateString(ORB_LOGFILE, longName.c_str());
    EXPECT_EQ(engine->System_GetStateString(ORB_LOGFILE), nullptr);
    engine->System_SetStateString(ORB_INIFILE, longName.c_str());
    EXPECT_EQ(engine->System_GetStateString(ORB_INIFILE), nullptr);
}
