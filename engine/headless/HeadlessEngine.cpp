// The headless engine: its scripted window and display, and its place as the
// engine that orbCreate hands out.
#include "engine/headless/HeadlessEngine.h"

#include <gtest/gtest.h>

CHeadlessEngine::CHeadlessEngine()
    : displayModes{{1920, 1080, 32, 60}, {1024, 768, 32, 60}, {800, 600, 32, 60}, {800, 600, 16, 60}}
{
    _UseClock(m_clock);
    _BecomeInstance();
    System_SetStateBool(ORB_USESOUND, false);
    System_SetStateBool(ORB_WINDOWED, true);
}

CHeadlessEngine::~CHeadlessEngine()
{
    // While this object is whole: the window and the device go first.
    if (System_GetStateHwnd(ORB_HWND))
        System_Shutdown();
}

bool CHeadlessEngine::Start()
{
    bool started = System_Initiate();
    EXPECT_TRUE(started) << System_GetErrorMessage();
    return started;
}

void CHeadlessEngine::RunFrame(const std::function<void()>& body)
{
    // Frame callbacks are plain functions, so the body waits in a static.
    static const std::function<void()>* running = nullptr;
    running = &body;
    orbCallback previous = System_GetStateFunc(ORB_FRAMEFUNC);
    System_SetStateFunc(ORB_FRAMEFUNC, [] {
        (*running)();
        return true;
    });
    EXPECT_TRUE(System_Start()) << System_GetErrorMessage();
    System_SetStateFunc(ORB_FRAMEFUNC, previous);
    running = nullptr;
}

platform::graphics::HeadlessDevice& CHeadlessEngine::Device()
{
    return *static_cast<platform::graphics::HeadlessDevice*>(_Device());
}

CScriptedWindow& CHeadlessEngine::Window()
{
    return *m_window;
}

std::unique_ptr<platform::Window> CHeadlessEngine::_OpenWindow(const std::string& utf8Title, platform::WindowMode mode,
                                                               int width, int height, std::string&)
{
    auto window = std::make_unique<CScriptedWindow>(mode, width, height);
    window->title = utf8Title;
    m_window = window.get();
    return window;
}

bool CHeadlessEngine::_DesktopMode(platform::DisplayMode& mode)
{
    mode = desktop;
    return desktop.width > 0;
}
