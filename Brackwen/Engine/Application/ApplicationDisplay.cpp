// CApplication's start-up and the display checks: whether the game can run on this display and
// whether it runs windowed, in full screen or in widescreen mode.
#include "Brackwen/Engine/Application/Application.h"

#include "Brackwen/Core/GameLog.h"
#include "Brackwen/Engine/Preloader/CResourcePreloadManager.h"
#include "Brackwen/Engine/ResourceCache/CResourceManager.h"
#include "engine/RenderContext.h"
#include "platform/image/DecodeAhead.h"

#include <cmath>
#include <locale>
#include <sstream>

namespace {

std::string DecimalText(float value)
{
    std::ostringstream text;
    text.imbue(std::locale::classic());
    text << value;
    return text.str();
}

// Marks the shell's own switches, so that the checks they trigger do not run into each other.
class CModeChangeMark
{
public:
    explicit CModeChangeMark(bool& flag) : m_flag(flag) { m_flag = true; }
    ~CModeChangeMark() { m_flag = false; }
    CModeChangeMark(const CModeChangeMark&) = delete;
    CModeChangeMark& operator=(const CModeChangeMark&) = delete;

private:
    bool& m_flag;
};

} // namespace

namespace Brackwen {

bool CApplication::Init()
{
    // Decoded beside the window's start, for the texture cache made at the end.
    const auto systemFont = CResourceManager::DecodeSystemFontAhead();
    ReadWorkArea();
    m_orb->System_SetStateFunc(ORB_FULLSCREENCHANGEDFUNC, &CApplication::AfterWindowModeChangeThunk);
    m_orb->System_SetStateFunc(ORB_FULLSCREENREQUESTFUNC, &CApplication::BeforeWindowModeChangeThunk);
    m_modeCallbacksRegistered = true;
    ApplySettings();

    if (!CheckResolution())
    {
        ShowLocalizedBox("ERRORS", "RESOLUTION_NOT_SUPPORTED");
        return false;
    }
    // The window does not exist yet: these only decide the mode it opens in.
    ForceFullScreenIfNeeded();
    SelectWideModeIfNeeded();
    SelectNormalModeIfNeeded();
    ForceWindowIfNeeded();

    if (!CEngine::Init())
        return false;

    GetGameLog()->Debug("mDeviceWidth = " + DecimalText(m_deviceWidth));
    GetGameLog()->Debug("mDeviceHeight = " + DecimalText(m_deviceHeight));

    m_renderContext = std::make_unique<CRenderContext>();
    CRenderContext::SetCurrent(m_renderContext.get());

    m_orb->System_SetStateBool(ORB_ZBUFFER, false);
    // A menu needs no more frames than the display shows: unpaced, it keeps cores busy for nothing.
    m_orb->System_SetStateInt(ORB_FPS, m_framesPacedByDisplay ? -1 : 0);

    m_preloader = GetResourcePreloadManager();
    return true;
}

void CApplication::ReadWorkArea()
{
    GetWorkArea(m_workAreaWidth, m_workAreaHeight);
}

bool CApplication::FitsDesktop() const
{
    return m_screenWidth <= static_cast<float>(m_workAreaWidth) &&
           m_screenHeight <= static_cast<float>(m_workAreaHeight);
}

bool CApplication::HasDisplayMode(float width, float height) const
{
    // Sizes are compared exactly: a fractional or out-of-range size matches no mode.
    const auto isPixelCount = [](float value) { return value >= 0.0f && value <= 1.0e6f && std::floor(value) == value; };
    if (!isPixelCount(width) || !isPixelCount(height))
        return false;
    return DisplayModeExists(static_cast<int>(width), static_cast<int>(height));
}

bool CApplication::IsFullScreenModeSupported() const
{
    return HasDisplayMode(m_screenWidth, m_screenHeight) || HasDisplayMode(m_deviceWidth, m_deviceHeight);
}

bool CApplication::HasScreenSizeMode() const
{
    return HasDisplayMode(m_screenWidth, m_screenHeight);
}

bool CApplication::CheckResolution()
{
    if (FitsDesktop() || IsFullScreenModeSupported())
        return true;
    GetGameLog()->Error("Resolution is not supported.");
    return false;
}

void CApplication::ForceFullScreenIfNeeded()
{
    if (m_modeChangeInProgress)
        return;
    m_fullScreenRequired = !FitsDesktop();
    if (m_fullScreenRequired && !IsFullScreen())
    {
        CModeChangeMark mark(m_modeChangeInProgress);
        ShowLocalizedBox("WARNING", "FORCING_FULLSCREEN");
        SetFullScreen(true, false);
    }
}

void CApplication::SelectWideModeIfNeeded()
{
    if (m_modeChangeInProgress || !IsFullScreen() || HasDisplayMode(m_screenWidth, m_screenHeight))
        return;
    CModeChangeMark mark(m_modeChangeInProgress);
    SetWidescreen(true);
}

void CApplication::SelectNormalModeIfNeeded()
{
    if (m_modeChangeInProgress || !IsFullScreen() || HasDisplayMode(m_deviceWidth, m_deviceHeight))
        return;
    CModeChangeMark mark(m_modeChangeInProgress);
    SetWidescreen(false);
}

void CApplication::ForceWindowIfNeeded()
{
    if (!IsFullScreen() || IsFullScreenModeSupported())
        return;
    ShowLocalizedBox("WARNING", "FORCING_WINDOW");
    SetFullScreen(false, false);
}

void CApplication::SetFullScreen(bool fullScreen, bool silent)
{
    if (fullScreen == IsFullScreen())
        return;
    if (fullScreen && !IsFullScreenModeSupported())
    {
        if (!silent)
            ShowLocalizedMessage("WARNING", "FULLSCREEN_NOT_SUPPORTED");
        return;
    }
    if (!fullScreen && m_fullScreenRequired)
    {
        if (!silent)
            ShowLocalizedMessage("WARNING", "CANNOT_SWITCH_WINDOWED");
        return;
    }
    // The engine core does not hand its request callback back; it is this shell's own once Init
    // registered it, and before that no switch is asked for.
    if (m_modeCallbacksRegistered && CanLeaveFullScreen())
        m_orb->System_SetStateBool(ORB_WINDOWED, !fullScreen);
}

bool CApplication::CanLeaveFullScreen()
{
    if (!IsFullScreen() || !m_fullScreenRequired)
        return true;
    ShowLocalizedMessage("WARNING", "CANNOT_SWITCH_WINDOWED");
    return false;
}

} // namespace Brackwen
