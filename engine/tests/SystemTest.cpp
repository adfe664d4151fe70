// The engine's life: start-up and shutdown, the frame loop with its time
// steps, pacing and callbacks, the window's events, display-mode switches
// and snapshots.
#include "Brackwen/Core/SystemReport.h"
#include "engine/FramePacer.h"
#include "engine/headless/HeadlessEngine.h"
#include "engine/tests/EngineTestSupport.h"
#include "platform/image/Image.h"
#include "platform/system/ProcessorGate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

// What the callbacks saw, in order; the frame callback's answer comes from a script.
struct SCallbacks
{
    std::vector<std::string> calls;
    std::vector<float> deltas;
    std::function<bool()> frame = [] { return true; };
    bool exitAllowed = true;
    bool requestAllowed = true;
    CHeadlessEngine* engine = nullptr;
};
SCallbacks* g_seen = nullptr;

void Register(CHeadlessEngine& engine, SCallbacks& seen)
{
    g_seen = &seen;
    seen.engine = &engine;
    engine.System_SetStateFunc(ORB_FRAMEFUNC, [] {
        g_seen->calls.push_back("frame");
        g_seen->deltas.push_back(g_seen->engine->Timer_GetDelta());
        return g_seen->frame();
    });
    engine.System_SetStateFunc(ORB_RENDERFUNC, [] {
        g_seen->calls.push_back("render");
        return true;
    });
    engine.System_SetStateFunc(ORB_FOCUSLOSTFUNC, [] {
        g_seen->calls.push_back("focus lost");
        return true;
    });
    engine.System_SetStateFunc(ORB_FOCUSGAINFUNC, [] {
        g_seen->calls.push_back("focus gained");
        return true;
    });
    engine.System_SetStateFunc(ORB_EXITFUNC, [] {
        g_seen->calls.push_back("exit?");
        return g_seen->exitAllowed;
    });
    engine.System_SetStateFunc(ORB_FULLSCREENREQUESTFUNC, [] {
        g_seen->calls.push_back("full screen?");
        return g_seen->requestAllowed;
    });
    engine.System_SetStateFunc(ORB_FULLSCREENCHANGEDFUNC, [] {
        g_seen->calls.push_back("full screen changed");
        return true;
    });
}

// The frame callback stops the loop after `frames` frames, each taking `workMs`.
std::function<bool()> Frames(CHeadlessEngine& engine, int frames, std::uint32_t workMs = 0)
{
    auto left = std::make_shared<int>(frames);
    return [&engine, left, workMs] {
        engine.Clock().Advance(workMs);
        return --*left <= 0;
    };
}

class System : public ::testing::Test
{
protected:
    void Start()
    {
        engine.System_SetStateInt(ORB_SCREENWIDTH, 1024);
        engine.System_SetStateInt(ORB_SCREENHEIGHT, 768);
        engine.System_SetStateInt(ORB_DESKTOPWIDTH, 1920);
        engine.System_SetStateInt(ORB_DESKTOPHEIGHT, 1080);
        Register(engine, seen);
        ASSERT_TRUE(engine.Start());
    }

    CHeadlessEngine engine;
    SCallbacks seen;
};

} // namespace

TEST_F(System, StartingTheLoopNeedsAWindowAndAFrameCallback)
{
    EXPECT_FALSE(engine.System_Start());
    EXPECT_STREQ(engine.System_GetErrorMessage(), "System_Start: System_Initiate wasn't called");
    ASSERT_TRUE(engine.Start());
    EXPECT_FALSE(engine.System_Start());
    EXPECT_STREQ(engine.System_GetErrorMessage(), "System_Start: No frame function defined");
}

TEST_F(System, StartUpAndShutdownAreLoggedAndTheWindowFollowsTheStates)
{
    LogCapture log(engine, "system-log");
    engine.System_SetStateString(ORB_TITLE, reinterpret_cast<const char*>(u"Quendral \u2013 Velmarch"));
    engine.System_SetStateInt(ORB_SCREENWIDTH, 1024);
    engine.System_SetStateInt(ORB_SCREENHEIGHT, 768);
    ASSERT_TRUE(engine.Start());
    EXPECT_EQ(engine.Window().title, "Quendral \xE2\x80\x93 Velmarch");
    EXPECT_EQ(engine.Window().Mode(), platform::WindowMode::Windowed);
    EXPECT_EQ(engine.System_GetStateHwnd(ORB_HWND), &engine.Window());
    EXPECT_EQ(engine.System_GetStateInt(ORB_SAFEWIDTH), 1024);
    EXPECT_EQ(engine.System_GetStateInt(ORB_SCREENBPP), 32);
    // The game log's system report now names the adapter.
    EXPECT_EQ(GetVideoDescription(), "headless recording device");
    engine.System_SetStateString(ORB_TITLE, reinterpret_cast<const char*>(u"Other"));
    EXPECT_EQ(engine.Window().title, "Other");
    // The screen size is fixed once the device exists.
    engine.System_SetStateInt(ORB_SCREENWIDTH, 800);
    EXPECT_EQ(engine.System_GetStateInt(ORB_SCREENWIDTH), 1024);

    engine.System_Shutdown();
    EXPECT_EQ(engine.System_GetStateHwnd(ORB_HWND), nullptr);
    std::vector<std::string> expected = {"ORB Started..", "ORB version: 1.80", "Application: Quendral",
                                         "Description: headless recording device", "Mode: 1024 x 768 x X8R8G8B8",
                                         "Init done.", "Finishing..", "The End."};
    std::vector<std::string> lines = log.Lines();
    size_t at = 0;
    for (const std::string& line : lines)
        if (at < expected.size() && line.find(expected[at]) != std::string::npos)
            ++at;
    EXPECT_EQ(at, expected.size()) << "missing: " << (at < expected.size() ? expected[at] : "");
}

TEST_F(System, TheEnginesOwnSoundCannotStartHere)
{
    engine.System_SetStateBool(ORB_USESOUND, true);
    EXPECT_FALSE(engine.System_Initiate());
    EXPECT_STREQ(engine.System_GetErrorMessage(), "Can't load BASS.DLL");
    EXPECT_EQ(engine.System_GetStateHwnd(ORB_HWND), nullptr);
}

TEST_F(System, LongStepsAreReplacedByTheFixedStep)
{
    struct Case
    {
        int fps;
        std::uint32_t stallMs;
        float delta;
    } cases[] = {{50, 250, 0.02f}, {0, 250, 0.01f}, {0, 200, 0.2f}, {50, 30, 0.03f}, {-1, 5000, 0.01f}};
    for (const Case& c : cases)
    {
        CHeadlessEngine engine;
        SCallbacks seen;
        Register(engine, seen);
        engine.System_SetStateInt(ORB_FPS, c.fps);
        ASSERT_TRUE(engine.Start());
        // The first frame stalls; the second one measures it.
        seen.frame = Frames(engine, 2, c.stallMs);
        engine.System_Start();
        ASSERT_EQ(seen.deltas.size(), 2u);
        EXPECT_FLOAT_EQ(seen.deltas[1], c.delta) << c.fps << " fps, " << c.stallMs << " ms";
    }
}

TEST_F(System, AFixedFrameTimeSleepsThenSpinsToTheNextFrame)
{
    engine.System_SetStateInt(ORB_FPS, 50);
    Start();
    seen.frame = Frames(engine, 2, 12);
    engine.Clock().sleeps.clear();
    ASSERT_TRUE(engine.System_Start());
    // From 12 ms after a frame: 1 ms sleeps while 3 ms remain beyond, then spins to 20 ms.
    std::vector<std::uint32_t> waits(engine.Clock().sleeps.begin() + (engine.Clock().sleeps.size() - 8),
                                     engine.Clock().sleeps.end());
    EXPECT_EQ(waits, (std::vector<std::uint32_t>{1, 1, 1, 1, 1, 0, 0, 0}));
    EXPECT_FLOAT_EQ(seen.deltas[1], 0.02f);
    EXPECT_FLOAT_EQ(engine.Timer_GetTime(), seen.deltas[0] + 0.02f);
}

TEST_F(System, EachFrameCallsTheFrameThenTheRenderCallback)
{
    Start();
    seen.frame = Frames(engine, 3, 5);
    EXPECT_TRUE(engine.System_Start());
    EXPECT_EQ(seen.calls, (std::vector<std::string>{"frame", "render", "frame", "render", "frame"}));
    // Leaving the loop leaves the engine inactive.
    EXPECT_FALSE(engine.System_IsActive());
}

// Decoding ahead waits at the rendering gate while a frame is updated and drawn, and only then.
TEST_F(System, TheRenderingGateIsClosedWhileAFrameIsMade)
{
    Start();
    static std::vector<bool> open;
    open.clear();
    seen.frame = [last = Frames(engine, 2)] {
        open.push_back(platform::RenderingGate().IsOpen());
        return last();
    };
    engine.System_SetStateFunc(ORB_RENDERFUNC, [] {
        open.push_back(platform::RenderingGate().IsOpen());
        return true;
    });
    EXPECT_TRUE(platform::RenderingGate().IsOpen());
    EXPECT_TRUE(engine.System_Start());
    EXPECT_EQ(open, (std::vector<bool>{false, false, false})) << "frame, render, and the frame that ends the loop";
    EXPECT_TRUE(platform::RenderingGate().IsOpen()) << "opened again though the last frame left the loop";
}

TEST_F(System, TheFrameRateIsMeasuredOverHalfSeconds)
{
    Start();
    seen.frame = Frames(engine, 30, 17);
    engine.Clock().Advance(17);
    engine.System_Start();
    // 30 frames of 17 ms in 510 ms.
    EXPECT_NEAR(engine.Timer_GetFPS(), 58.82f, 0.01f);
}

TEST_F(System, TheExitCallbackCanKeepTheWindowOpen)
{
    Start();
    seen.exitAllowed = false;
    int frames = 0;
    seen.frame = [&] {
        if (++frames == 1)
            engine.Window().PushClose();
        if (frames == 2)
        {
            g_seen->exitAllowed = true;
            engine.Window().PushClose();
        }
        return frames == 10;
    };
    EXPECT_TRUE(engine.System_Start());
    EXPECT_EQ(frames, 2);
    EXPECT_EQ(std::count(seen.calls.begin(), seen.calls.end(), "exit?"), 2);
    // A closed window ends every later loop at once.
    EXPECT_TRUE(engine.System_Start());
    EXPECT_EQ(frames, 2);
}

TEST_F(System, AltF4AsksToCloseAndIsNoKey)
{
    Start();
    engine.Window().modifiers = platform::kModifierAlt;
    orbInputEvent event;
    bool anyEvent = true;
    seen.frame = [&] {
        anyEvent = engine.Input_GetEvent(&event);
        return true;
    };
    // Vetoed, the key is asked once and the frame goes on without it.
    seen.exitAllowed = false;
    engine.Window().PushKey(true, 0x73);
    engine.System_Start();
    EXPECT_FALSE(anyEvent);
    EXPECT_EQ(seen.calls, (std::vector<std::string>{"exit?", "frame"}));

    // Allowed, the close command that follows the key is asked too, and the
    // window closes before another frame.
    seen.calls.clear();
    seen.exitAllowed = true;
    engine.Window().PushKey(true, 0x73);
    engine.System_Start();
    EXPECT_EQ(seen.calls, (std::vector<std::string>{"exit?", "exit?"}));
}

// Alt+Enter switches between window and full screen, and no control hears an Enter; Alt is the
// one the key event was sent with, also when it is let go before the frame reads the events.
TEST_F(System, AltEnterSwitchesTheModeAndIsNoKey)
{
    Start();
    seen.requestAllowed = true;
    bool anyKey = true;
    int typed = -1;
    seen.frame = [&] {
        anyKey = engine.Input_KeyDown(0x0D);
        typed = engine.Input_GetChar();
        return true;
    };
    engine.Window().modifiers = platform::kModifierAlt;
    engine.Window().PushKey(true, 0x0D, false, U'\r');
    engine.Window().modifiers = 0;
    engine.Window().PushKey(false, 0x0D, false, U'\r');
    engine.System_Start();
    EXPECT_FALSE(engine.System_GetStateBool(ORB_WINDOWED));
    EXPECT_FALSE(anyKey);
    EXPECT_EQ(typed, 0);

    // Held, its repeats switch nothing; Enter alone is a key.
    engine.Window().modifiers = platform::kModifierAlt;
    engine.Window().PushKey(true, 0x0D, true, U'\r');
    engine.System_Start();
    EXPECT_FALSE(engine.System_GetStateBool(ORB_WINDOWED));
    engine.Window().modifiers = 0;
    engine.Window().PushKey(true, 0x0D, false, U'\r');
    engine.System_Start();
    EXPECT_FALSE(engine.System_GetStateBool(ORB_WINDOWED));
    EXPECT_TRUE(anyKey);
    EXPECT_EQ(typed, '\r');
}

TEST_F(System, AnInactiveGameStandsStillUnlessToldNotTo)
{
    for (bool dontSuspend : {false, true})
    {
        CHeadlessEngine engine;
        SCallbacks seen;
        Register(engine, seen);
        engine.System_SetStateBool(ORB_DONTSUSPEND, dontSuspend);
        ASSERT_TRUE(engine.Start());
        int frames = 0;
        seen.frame = [&] {
            if (++frames == 1)
                engine.Window().PushActive(false);
            engine.Clock().Advance(10);
            return frames == 2;
        };
        // The game comes back after about 300 ms.
        int polls = 0;
        engine.Window().beforePoll = [&] {
            if (++polls == 300)
                engine.Window().PushActive(true);
        };
        EXPECT_TRUE(engine.System_Start());
        EXPECT_EQ(frames, 2);
        std::vector<std::string> focus;
        for (const std::string& call : seen.calls)
            if (call.rfind("focus", 0) == 0)
                focus.push_back(call);
        if (dontSuspend)
        {
            // Frames go on while inactive.
            EXPECT_EQ(focus, std::vector<std::string>{"focus lost"});
            EXPECT_LT(polls, 10);
            continue;
        }
        EXPECT_EQ(focus, (std::vector<std::string>{"focus lost", "focus gained"}));
        // Meanwhile the loop slept a millisecond at a time, and the time stood
        // still: the long step after it counts as a stall.
        EXPECT_GE(std::count(engine.Clock().sleeps.begin(), engine.Clock().sleeps.end(), 1u), 290);
        EXPECT_FLOAT_EQ(seen.deltas[1], 0.01f);
    }
}

TEST_F(System, PaintingRedrawsAWindowAndAFullScreen)
{
    Start();
    seen.frame = [] { return true; };
    for (bool windowed : {true, false})
    {
        SCOPED_TRACE(windowed ? "window" : "full screen");
        engine.System_SetStateBool(ORB_WINDOWED, windowed);
        seen.calls.clear();
        engine.Window().PushMouse(platform::WindowEventType::Paint, 0, 0);
        engine.System_Start();
        EXPECT_EQ(seen.calls, (std::vector<std::string>{"render", "frame"}));
    }
}

TEST_F(System, TogglingFullScreenAsksFirstAndTellsAfter)
{
    Start();
    seen.requestAllowed = false;
    EXPECT_FALSE(engine.System_ToggleFullscreen());
    EXPECT_TRUE(engine.System_GetStateBool(ORB_WINDOWED));

    seen.requestAllowed = true;
    engine.Device().ClearRecords();
    EXPECT_TRUE(engine.System_ToggleFullscreen());
    EXPECT_FALSE(engine.System_GetStateBool(ORB_WINDOWED));
    EXPECT_EQ(engine.Window().Mode(), platform::WindowMode::FullScreen);
    EXPECT_EQ(engine.Device().Calls().front(), "Reset 1024 x 768");
    EXPECT_EQ(seen.calls, (std::vector<std::string>{"full screen?", "full screen?", "full screen changed"}));

    // Widescreen full screen takes the desktop's size.
    engine.System_SetStateBool(ORB_WIDESCREEN, true);
    EXPECT_EQ(engine.Window().Mode(), platform::WindowMode::Widescreen);
    EXPECT_EQ(engine.Device().Parameters().width, 1920);
    EXPECT_TRUE(engine.System_ToggleFullscreen());
    EXPECT_EQ(engine.Window().Mode(), platform::WindowMode::Windowed);
    EXPECT_EQ(engine.Device().Parameters().width, 1024);
}

TEST_F(System, FullScreenWithoutAModeOfTheGamesSizeKeepsTheDesktopsModeAndScalesToIt)
{
    engine.displayModes = {{1920, 1080, 32, 60}, {1280, 720, 16, 60}};
    LogCapture log(engine, "system-desktop-full-screen");
    Start();
    EXPECT_TRUE(engine.Gfx_IsModeAvailable(false, false));
    EXPECT_TRUE(engine.System_ToggleFullscreen());
    EXPECT_FALSE(engine.System_GetStateBool(ORB_WINDOWED));
    EXPECT_FALSE(engine.System_GetStateBool(ORB_WIDESCREEN));
    // No display mode is switched: the window takes the desktop as it is.
    EXPECT_EQ(engine.Window().Mode(), platform::WindowMode::Widescreen);
    EXPECT_EQ(engine.Device().Parameters().width, 1920);
    EXPECT_EQ(engine.Device().Parameters().height, 1080);
    float x = 0, y = 0;
    engine.Input_VirtualToScreen(&x, &y);
    EXPECT_FLOAT_EQ(x, 240.0f);
    EXPECT_FALSE(log.Contains("SetPresentParametrs"));
    EXPECT_STREQ(engine.System_GetErrorMessage(), "");
}

TEST_F(System, AFullScreenStartTakesTheDesktopsModeWhenTheDisplayHasNoneOfTheSize)
{
    struct Case
    {
        std::vector<platform::DisplayMode> modes;
        bool widescreenAsked;
        bool widescreen;
        platform::WindowMode window;
    } cases[] = {
        {{{1920, 1080, 32, 60}}, false, false, platform::WindowMode::Widescreen},
        {{{1024, 768, 32, 60}}, false, false, platform::WindowMode::FullScreen},
        {{{1024, 768, 32, 60}}, true, true, platform::WindowMode::Widescreen},
        {{{640, 480, 32, 60}}, false, false, platform::WindowMode::Widescreen},
        {{}, true, true, platform::WindowMode::Widescreen},
    };
    for (const Case& c : cases)
    {
        CHeadlessEngine engine;
        engine.displayModes = c.modes;
        engine.System_SetStateInt(ORB_SCREENWIDTH, 1024);
        engine.System_SetStateInt(ORB_SCREENHEIGHT, 768);
        engine.System_SetStateInt(ORB_DESKTOPWIDTH, 1920);
        engine.System_SetStateInt(ORB_DESKTOPHEIGHT, 1080);
        engine.System_SetStateBool(ORB_WINDOWED, false);
        engine.System_SetStateBool(ORB_WIDESCREEN, c.widescreenAsked);
        ASSERT_TRUE(engine.Start());
        const std::string which = std::to_string(c.modes.size()) + " modes, widescreen " +
                                  std::to_string(c.widescreenAsked);
        EXPECT_FALSE(engine.System_GetStateBool(ORB_WINDOWED)) << which;
        EXPECT_EQ(engine.System_GetStateBool(ORB_WIDESCREEN), c.widescreen) << which;
        EXPECT_EQ(engine.Window().Mode(), c.window) << which;
        EXPECT_STREQ(engine.System_GetErrorMessage(), "") << which;
    }

    // Without a readable desktop a window cannot be had; the start-up ends
    // as a failed graphics start-up does, with a shutdown.
    struct Failure
    {
        bool windowed;
        const char* error;
    } failures[] = {
        {true, "Can't determine desktop video mode"},
        {false, "Can't create D3D device"},  // and no full-screen mode either
    };
    for (const Failure& f : failures)
    {
        CHeadlessEngine engine;
        engine.desktop = {};
        engine.displayModes = {{640, 480, 32, 60}};
        engine.System_SetStateBool(ORB_WINDOWED, f.windowed);
        LogCapture log(engine, "system-no-desktop");
        EXPECT_FALSE(engine.System_Initiate());
        EXPECT_STREQ(engine.System_GetErrorMessage(), f.error);
        EXPECT_TRUE(log.Contains("Can't determine desktop video mode")) << f.error;
        EXPECT_TRUE(log.Contains("The End.")) << f.error;
        EXPECT_EQ(engine.System_GetStateHwnd(ORB_HWND), nullptr);
    }
}

TEST_F(System, AModeTheWindowRefusesGoesBackAndIsNotOfferedAgain)
{
    Start();
    engine.Window().refusedModes = {platform::WindowMode::FullScreen};
    engine.System_SetStateBool(ORB_WINDOWED, false);
    EXPECT_TRUE(engine.System_GetStateBool(ORB_WINDOWED));
    EXPECT_EQ(engine.Window().Mode(), platform::WindowMode::Windowed);
    EXPECT_FALSE(engine.Gfx_IsModeAvailable(false, false));
    EXPECT_EQ(engine.System_GetErrorMessage(),
              std::string("----WARNING: failure _GfxRestore - pD3DDevice->Reset - Width 1024, Height 768, Windowed 0"));
    // The way back restored the device in the window.
    ASSERT_TRUE(engine.Gfx_BeginScene());
    engine.Gfx_EndScene();
}

TEST_F(System, ModesDoNotChangeWhileASceneIsOpen)
{
    Start();
    ASSERT_TRUE(engine.Gfx_BeginScene());
    engine.System_SetStateBool(ORB_WINDOWED, false);
    engine.System_SetStateInt(ORB_FPS, -1);
    EXPECT_TRUE(engine.System_GetStateBool(ORB_WINDOWED));
    EXPECT_EQ(engine.System_GetStateInt(ORB_FPS), 0);
    engine.Gfx_EndScene();
}

TEST_F(System, VerticalSyncFollowsTheSignOfTheFrameRate)
{
    Start();
    engine.Device().ClearRecords();
    engine.System_SetStateInt(ORB_FPS, -1);
    engine.System_SetStateInt(ORB_FPS, -1);
    engine.System_SetStateInt(ORB_FPS, 60);
    engine.System_SetStateInt(ORB_FPS, 300);
    std::vector<std::string> resets;
    for (const std::string& call : engine.Device().Calls())
        if (call.rfind("Reset", 0) == 0)
            resets.push_back(call);
    EXPECT_EQ(resets, (std::vector<std::string>{"Reset 1024 x 768 vsync", "Reset 1024 x 768"}));
}

TEST_F(System, SnapshotsTakeTheFirstFreeNumberAndNeverOverwrite)
{
    Start();
    std::string folder = engine.Resource_MakePath(nullptr);
    auto shot = [&](int n) {
        char name[32];
        std::snprintf(name, sizeof name, "shot%03d.bmp", n);
        return folder + name;
    };
    for (int n = 0; n < 5; ++n)
        std::filesystem::remove(shot(n));
    WriteText(shot(0), "mine");
    WriteText(shot(2), "mine too");
    engine.Gfx_Clear(0xFF204080);
    engine.System_Snapshot();
    engine.System_Snapshot();
    EXPECT_EQ(ReadText(shot(0)), "mine");
    EXPECT_EQ(ReadText(shot(2)), "mine too");
    EXPECT_TRUE(std::filesystem::exists(shot(1)));
    EXPECT_TRUE(std::filesystem::exists(shot(3)));

    std::string named = Scratch("system-snapshot") + "/named.bmp";
    engine.System_Snapshot(named.c_str());
    platform::image::Image image;
    std::string error;
    ASSERT_TRUE(platform::image::DecodeFile(named, image, error)) << error;
    EXPECT_EQ(image.width, 1024);
    EXPECT_EQ(image.height, 768);
    EXPECT_EQ(image.pixels[0] & 0xFFFFFF, 0x204080u);
    for (int n = 0; n < 5; ++n)
        std::filesystem::remove(shot(n));
}

TEST(FramePacer, ThePeriodIsStretchedToAWholeCountPerSecond)
{
    // A fresh pacer moves a twentieth of the way from 0, so the average is
    // elapsed / 20 after the first frame.
    struct Case
    {
        std::uint32_t elapsedMs;
        int fixedMs;
        int delay;
    } cases[] = {
        {320, 0, 16},      // 1000 mod 16 = 8: 16 / 0.992 stays 16
        {600, 3, 27},      // 30 / 0.99 = 30.3
        {140, 0, 7},       // 7 / 0.994
        {12000, 0, 1000},  // 1000 mod 600 = 400: 600 / 0.6
        {20000, 0, 1000},
        {600, 40, 0},      // within the fixed frame time: no delay
        {10, 0, 0},        // an average below a millisecond
        // Frames slower than a second have nothing to round to; 1000 mod g
        // would be 1000 and the division one by zero.
        {30000, 0, 1500},
        {4000000000u, 3, 199999997},
    };
    for (const Case& c : cases)
    {
        CFramePacer pacer;
        EXPECT_EQ(pacer.Next(c.elapsedMs, c.fixedMs), c.delay) << c.elapsedMs << " ms";
    }
}

TEST(FramePacer, TheAverageRisesFastAndFallsSlowly)
{
    CFramePacer pacer;
    for (int i = 0; i < 400; ++i)
        pacer.Next(20, 0);
    pacer.Next(40, 0);  // more than 10 % slower: 0.4 of the way
    EXPECT_NEAR(pacer.Average(), 28.0f, 0.01f);
    pacer.Next(25, 0);  // faster, but above three quarters: 0.001 of the way
    EXPECT_NEAR(pacer.Average(), 27.997f, 0.001f);
    pacer.Next(10, 0);  // much faster: 0.05 of the way
    EXPECT_NEAR(pacer.Average(), 27.097f, 0.001f);
}

TEST_F(System, FramePacingWaitsForTheSmoothedFrameTime)
{
    engine.System_SetStateBool(ORB_FRAMEPACING, true);
    Start();
    // A hundred frames whose callbacks take 30 ms, then one quick frame: the
    // frame after it still waits for about the usual period.
    int frames = 0;
    seen.frame = [&] {
        engine.Clock().Advance(++frames <= 100 ? 30 : 5);
        return frames == 102;
    };
    engine.System_Start();
    EXPECT_NEAR(seen.deltas.back(), 0.028f, 0.0015f);

    // Without pacing the quick frame is followed at once.
    engine.System_SetStateBool(ORB_FRAMEPACING, false);
    frames = 100;
    seen.deltas.clear();
    engine.System_Start();
    EXPECT_NEAR(seen.deltas.back(), 0.005f, 0.0015f);
}

TEST_F(System, LaunchingNothingFails)
{
    EXPECT_FALSE(engine.System_Launch(nullptr));
}
