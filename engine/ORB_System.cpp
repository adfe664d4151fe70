// The engine's life between System_Initiate and System_Shutdown: the window,
// its events, the frame loop with its time step and pacing, and launching
// documents. The window's session-lock notifications do not exist on this
// platform, so the session callbacks are never called.
#include "engine/ORB_Impl.h"

#include "engine/TextBuffer.h"
#include "platform/clock/Clock.h"
#include "platform/image/Image.h"
#include "platform/system/ProcessorGate.h"
#include "platform/system/SystemInfo.h"
#include "platform/system/TerminationSignals.h"
#include "platform/window/Desktop.h"
#include "platform/window/KeyCodes.h"

#include <cstdint>
#include <cstdio>
#include <ctime>

namespace {

constexpr int kKeyF4 = 0x73;
constexpr int kKeyEnter = 0x0D;
constexpr int kKeyLeftWin = 0x5B;
constexpr int kKeyRightWin = 0x5C;

} // namespace

std::unique_ptr<platform::Window> ORB_Impl::_OpenWindow(const std::string& utf8Title, platform::WindowMode mode,
                                                        int width, int height, std::string& error)
{
    // The back buffer has a depth-stencil surface with the z-buffer state on at the start only.
    return platform::CreateWindow(utf8Title, mode, width, height, m_zBuffer, error);
}

bool ORB_Impl::System_Initiate()
{
    if (m_window)
        return true;
    std::string title = Utf16ToUtf8(m_title);
    std::time_t now = std::time(nullptr);
    std::tm local = *std::localtime(&now);
    platform::SMemoryInfo memory = platform::GetMemoryInfo();
    System_Log("ORB Started..\n");
    System_Log("ORB version: %X.%X", 1, 0x80);
    System_Log("Date: %02d.%02d.%d, %02d:%02d:%02d\n", local.tm_mday, local.tm_mon + 1, local.tm_year + 1900,
               local.tm_hour, local.tm_min, local.tm_sec);
    System_Log("Application: %s", title.c_str());
    System_Log("OS: %s", platform::GetSystemDescription().c_str());
    System_Log("Memory: %lluK total, %lluK free\n", static_cast<unsigned long long>(memory.totalPhysical / 1024),
               static_cast<unsigned long long>(memory.availablePhysical / 1024));

    m_mainThread = std::this_thread::get_id();
    m_quit = false;
    // A host window cannot hold ours on this platform; the game runs in a
    // window of its own, one frame per System_Start as the host expects.
    if (m_hwndParent)
        m_windowed = true;
    if (!_PrepareDisplayModes())
    {
        System_Shutdown();
        return false;
    }
    std::string error;
    const SDisplayMode& mode = _CurrentMode();
    m_window = _OpenWindow(title, _CurrentWindowMode(), mode.present.width, mode.present.height, error);
    if (!m_window)
    {
        System_Log("%s", error.c_str());
        _PostError("Can't create window");
        return false;
    }
    m_hwnd = m_window.get();
    platform::OnDisplayLost([this] { _DisplayLost(); });
    // The window's own size, once it shows one; the mode's until then.
    m_backWidth = mode.present.width;
    m_backHeight = mode.present.height;
    _ReadBackBufferSize();
    if (m_cursor)
        m_window->SetCursor(static_cast<const platform::Cursor*>(m_cursor));
    _ApplyWindowIcon();
    Random_Seed(0);
    _UpdatePowerStatus();
    _InputInit();
    if (!_GfxInit() || !_SoundInit())
    {
        System_Shutdown();
        return false;
    }
    m_window->Show();
    System_Log("Init done.\n");
    m_timer.Reset(m_clock->Milliseconds());
    m_startDepth = 0;
    return true;
}

void ORB_Impl::System_Shutdown()
{
    System_Log("\nFinishing..");
    _CloseSearch();
    _ClearQueue();
    m_typed.clear();
    _SoundDone();
    _GfxDone();
    platform::OnDisplayLost({});
    m_window.reset();
    m_hwnd = nullptr;
    m_cursorHidden = false;
    System_Log("The End.");
}

bool ORB_Impl::System_Start()
{
    if (!m_window)
    {
        _PostError("System_Start: System_Initiate wasn't called");
        return false;
    }
    if (!m_frameFunc)
    {
        _PostError("System_Start: No frame function defined");
        return false;
    }
    ++m_startDepth;
    m_active = true;
    // A callback may shut the engine down; the loop then ends with the window.
    while (m_window && _DispatchMessages())
    {
        _UpdateMouse();
        if (!m_active && !m_dontSuspend)
        {
            m_clock->Sleep(1);
            continue;
        }
        // At least a millisecond between frames. The last milliseconds before
        // a frame are waited for without sleeping, which would overshoot;
        // Sleep(0) only gives the processor away for a moment.
        std::uint32_t dt = m_timer.SinceLastFrame(m_clock->Milliseconds());
        while (dt < 1)
        {
            m_clock->Sleep(0);
            dt = m_timer.SinceLastFrame(m_clock->Milliseconds());
        }
        if (_WaitForDisplay())
            continue;
        if (dt >= static_cast<std::uint32_t>(m_fixedFrameMs + m_pacingDelayMs))
        {
            if (_RunFrame(dt) || m_hwndParent)
                break;
        }
        else if (m_fixedFrameMs && dt + 3 < static_cast<std::uint32_t>(m_fixedFrameMs))
            m_clock->Sleep(1);
        else
            m_clock->Sleep(0);
    }
    _ClearQueue();
    if (--m_startDepth == 0)
        m_active = false;
    return true;
}

bool ORB_Impl::_RunFrame(std::uint32_t dt)
{
    const std::uint32_t start = m_clock->Milliseconds();
    if (m_timer.Step(dt, m_fixedFrameMs, start))
        _UpdatePowerStatus();
    m_displayPacer.FrameStarted(start);
    m_focusClicks.FrameRan();
    _TakeTypedCharacter();
    {
        const platform::GateClosing making(platform::RenderingGate());
        if (!m_frameFunc || m_frameFunc())
            return true;
        if (m_renderFunc)
            m_renderFunc();
    }
    m_displayPacer.FrameEnded(m_clock->Milliseconds());
    if (m_framePacing)
        m_pacingDelayMs = m_pacer.Next(m_timer.SinceLastFrame(m_clock->Milliseconds()), m_fixedFrameMs);
    _ClearQueue();
    return false;
}

bool ORB_Impl::_WaitForDisplay()
{
    // Only ORB_FPS -1 asks for the display's pace; benchmarks run at 0, as fast as they go.
    if (m_fps != -1)
        return false;
    const std::uint32_t wait = m_displayPacer.Wait(m_clock->Milliseconds());
    if (wait == 0)
        return false;
    // Asleep, not spinning: a paced game leaves the processor to others meanwhile.
    m_clock->Sleep(wait);
    return true;
}

bool ORB_Impl::_DispatchMessages()
{
    if (!m_quit && platform::TerminationRequested())
        _TerminationRequested();
    platform::WindowEvent event;
    while (!m_quit && m_window && m_window->PollEvent(event))
        _HandleEvent(event);
    return !m_quit;
}

void ORB_Impl::_HandleEvent(const platform::WindowEvent& event)
{
    using Type = platform::WindowEventType;
    switch (event.type)
    {
    case Type::Activate:
    case Type::Deactivate:
    {
        bool active = event.type == Type::Activate;
        if (active)
            m_focusClicks.Activated();
        else
            m_focusClicks.Deactivated();
        if (active == m_active)
            return;
        _FocusChange(active);
        // The loop stands still while the window is inactive: the picture
        // left on screen is drawn once more now, showing that it does.
        if (!active && m_device && m_renderFunc)
            m_renderFunc();
        return;
    }
    case Type::Close:
        _CloseRequested();
        return;
    case Type::Paint:
        // Full screen is a window too here: one the display server hid (minimized, on another
        // workspace) comes back blank, and a paused game draws no frame to fill it.
        if (m_device && m_renderFunc)
            m_renderFunc();
        return;
    case Type::Resize:
        _Resize();
        return;
    case Type::KeyDown:
    {
        // The Windows keys belong to the desktop; Alt+F4 is the close command
        // and Alt+Enter the switch between window and full screen, neither of
        // them a key for the game. Alt is read from the event: a quick player
        // has let it go before the frame reads the events.
        if (event.key == kKeyLeftWin || event.key == kKeyRightWin)
            return;
        const bool alt = (event.modifiers & platform::kModifierAlt) != 0;
        if (event.key == kKeyF4 && alt)
        {
            // The key asks first; when it may close, the close command it
            // becomes asks once more, as that command does from anywhere.
            if (!m_exitFunc || m_exitFunc())
                _CloseRequested();
            return;
        }
        if (event.key == kKeyEnter && alt)
        {
            if (!event.repeat)
                System_ToggleFullscreen();
            return;
        }
        _BuildEvent(INPUT_KEYDOWN, event.key, event.modifiers | (event.repeat ? ORBINP_REPEAT : 0), -1, -1,
                    static_cast<int>(event.character));
        return;
    }
    case Type::KeyUp:
        _BuildEvent(INPUT_KEYUP, event.key, event.modifiers, -1, -1, static_cast<int>(event.character));
        return;
    case Type::Character:
        _AddCharacter(event.character);
        return;
    case Type::MouseMove:
        _BuildEvent(INPUT_MOUSEMOVE, 0, 0, static_cast<float>(event.x), static_cast<float>(event.y));
        return;
    case Type::ButtonDown:
        if (m_focusClicks.PassPress(event.key))
            _BuildEvent(INPUT_MBUTTONDOWN, event.key, event.repeat ? ORBINP_REPEAT : 0, static_cast<float>(event.x),
                        static_cast<float>(event.y));
        return;
    case Type::ButtonUp:
        if (m_focusClicks.PassRelease(event.key))
            _BuildEvent(INPUT_MBUTTONUP, event.key, 0, static_cast<float>(event.x), static_cast<float>(event.y));
        return;
    case Type::Wheel:
        _BuildEvent(INPUT_MOUSEWHEEL, event.wheel, 0, static_cast<float>(event.x), static_cast<float>(event.y));
        return;
    }
}

void ORB_Impl::_FocusChange(bool active)
{
    m_active = active;
    orbCallback callback = active ? m_focusGainFunc : m_focusLostFunc;
    if (callback)
        callback();
}

void ORB_Impl::_CloseRequested()
{
    if (m_exitFunc && !m_exitFunc())
        return;
    m_active = false;
    m_quit = true;
}

void ORB_Impl::_TerminationRequested()
{
    // The close command's work (the exit save) without its say: the system does not wait.
    if (m_exitFunc)
        m_exitFunc();
    m_active = false;
    m_quit = true;
}

void ORB_Impl::_DisplayLost()
{
    // No box can say it, and no frame is drawn any more; the save needs no display.
    std::fputs("The connection to the display was lost: the game saves and ends.\n", stderr);
    if (!m_quit)
        _TerminationRequested();
    // The exit handlers that run then (the scripts' finalizers among them) do not hold the end.
    platform::EndWithin(platform::kLastStepsSeconds, "the program's exit handlers", 1);
}

bool ORB_Impl::System_Launch(const char* url)
{
    return url && platform::OpenWithDesktop(url);
}

// The executable carries no resources here: the icon of integer resource id N is the picture
// "data/iconN.png" of the game's folder, where every other file of the game is read from. A name that is text, or a missing picture, keeps the
// desktop's icon.
void ORB_Impl::_ApplyWindowIcon()
{
    const auto id = reinterpret_cast<std::uintptr_t>(m_icon);
    if (!m_window || id == 0 || id > 0xFFFF)
        return;
    platform::image::Image icon;
    std::string error;
    const std::string path = _MakePath(("data/icon" + std::to_string(id) + ".png").c_str());
    if (!platform::image::DecodeFile(path, icon, error))
    {
        System_Log("Window icon: %s", error.c_str());
        return;
    }
    m_window->SetIcon(icon.pixels.data(), icon.width, icon.height);
}

void ORB_Impl::_ApplyWindowTitle()
{
    m_window->SetTitle(Utf16ToUtf8(m_title));
}
