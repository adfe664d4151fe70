// The real engine core drawing into the recording graphics device, with a
// scripted window and a stepping clock: for tests of anything that draws,
// reads input or runs frames through ORB. Link the module engine_headless
// (it brings the headless graphics backend; do not link another).
//
//     CHeadlessEngine engine;                     // windowed, sound off
//     engine.System_SetStateInt(ORB_SCREENWIDTH, 1024);
//     ASSERT_TRUE(engine.Start());
//     ... draw between Gfx_BeginScene and Gfx_EndScene ...
//     engine.Device().Draws()                     // the batches, with their states
//
// While it lives, orbCreate hands out this engine, so objects that take their
// own engine reference (sprites, fonts) draw into it; they must be gone
// before it is. Release only counts their references.
#pragma once

#include "engine/ORB_Impl.h"
#include "engine/headless/ScriptedWindow.h"
#include "engine/headless/SteppingClock.h"
#include "platform/graphics/headless/HeadlessDevice.h"

#include <functional>

class CHeadlessEngine : public ORB_Impl
{
public:
    CHeadlessEngine();
    ~CHeadlessEngine() override;
    CHeadlessEngine(const CHeadlessEngine&) = delete;
    CHeadlessEngine& operator=(const CHeadlessEngine&) = delete;

    // System_Initiate; false with the engine's error text in the test's output.
    bool Start();
    // One frame of the frame loop (System_Start) with `body` as the frame
    // callback, which then stops the loop (so no render callback follows).
    // The events queued on the window arrive before it.
    void RunFrame(const std::function<void()>& body);

    // The display the engine finds: its modes and its desktop. Set before Start.
    std::vector<platform::DisplayMode> displayModes;
    platform::DisplayMode desktop{1920, 1080, 32, 60};

    // Valid after Start, until System_Shutdown.
    platform::graphics::HeadlessDevice& Device();
    CScriptedWindow& Window();
    CSteppingClock& Clock() { return m_clock; }

    // References taken through orbCreate and not yet released.
    int References() const { return _References(); }

protected:
    std::unique_ptr<platform::Window> _OpenWindow(const std::string& utf8Title, platform::WindowMode mode, int width,
                                                  int height, std::string& error) override;
    std::vector<platform::DisplayMode> _DisplayModes() override { return displayModes; }
    bool _DesktopMode(platform::DisplayMode& mode) override;

private:
    CSteppingClock m_clock;
    CScriptedWindow* m_window = nullptr;
};
