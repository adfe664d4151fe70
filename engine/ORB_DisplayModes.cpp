// The three display modes (windowed, full screen, widescreen full screen):
// which are available, which is current, switching between them, the back
// buffer the window's size gives, and where the logical screen lies on it.
#include "engine/ORB_Impl.h"

#include <string>

namespace {

// The pixel format's number (see SDisplayMode): 16-bit desktops are R5G6B5
// (or X1R5G5B5 with 15 bits), deeper ones X8R8G8B8; 0 = unknown.
int FormatNumber(int bitsPerPixel)
{
    switch (bitsPerPixel)
    {
    case 15: return 2;
    case 16: return 1;
    case 24:
    case 32: return 4;
    default: return 0;
    }
}

} // namespace

std::vector<platform::DisplayMode> ORB_Impl::_DisplayModes()
{
    return platform::ListDisplayModes();
}

bool ORB_Impl::_DesktopMode(platform::DisplayMode& mode)
{
    return platform::GetDesktopMode(mode);
}

bool ORB_Impl::_PrepareDisplayModes()
{
    platform::DisplayMode desktop;
    int desktopFormat = _DesktopMode(desktop) ? FormatNumber(desktop.bitsPerPixel) : 0;
    if (desktopFormat == 0)
    {
        _PostError("Can't determine desktop video mode");
        if (m_windowed)
            return false;
    }
    // Frames follow the display's refresh; one that does not say paces as the common 60 Hz.
    m_displayPacer.SetRefreshRate(desktopFormat != 0 && desktop.refreshRate > 0 ? desktop.refreshRate : 60);
    m_modeWindowed.present = {m_screenWidth, m_screenHeight, m_fps == -1, m_zBuffer};
    m_modeWindowed.format = desktopFormat;

    // Asked once: every question to the display costs a round of its start-up.
    const std::vector<platform::DisplayMode> offered = _DisplayModes();
    const platform::DisplayMode* ownMode = desktopFormat != 0 ? &desktop : nullptr;
    bool fullScreen = _SetPresentParameters(m_modeFullScreen, offered, m_screenWidth, m_screenHeight, 1, ownMode);
    bool widescreen = _SetPresentParameters(m_modeWidescreen, offered, m_desktopWidth, m_desktopHeight, 2, ownMode);
    m_modeWidescreen.onDesktop = true;
    if (!fullScreen && !widescreen)
    {
        _PostError("Can't find appropriate full screen video mode");
        m_windowed = true;
    }
    if (m_windowed && m_modeWindowed.format == 0)
    {
        // No mode is left that a device could be made in.
        _PostError("Can't create D3D device");
        return false;
    }
    if (!m_windowed && !Gfx_IsModeAvailable(false, m_widescreen))
        m_widescreen = !m_widescreen;
    if (m_safeWidth < 0 || m_safeHeight < 0)
    {
        m_safeWidth = m_screenWidth;
        m_safeHeight = m_screenHeight;
    }
    m_screenBPP = _CurrentMode().format >= 4 ? 32 : 16;
    return true;
}

bool ORB_Impl::_SetPresentParameters(SDisplayMode& mode, const std::vector<platform::DisplayMode>& offered, int width,
                                     int height, int recordNumber, const platform::DisplayMode* desktop)
{
    mode = SDisplayMode();
    // The deepest format the display offers at that size; a 16-bit screen takes 16-bit formats only.
    for (const platform::DisplayMode& candidate : offered)
    {
        int format = FormatNumber(candidate.bitsPerPixel);
        if (candidate.width != width || candidate.height != height || (m_screenBPP == 16 && format > 3))
            continue;
        if (format > mode.format)
            mode.format = format;
    }
    if (mode.format == 0 && desktop)
    {
        // No mode of that size: full screen keeps the desktop's own mode, and
        // the picture is scaled to it as to any other back buffer.
        mode.format = FormatNumber(desktop->bitsPerPixel);
        mode.onDesktop = true;
        width = desktop->width;
        height = desktop->height;
    }
    if (mode.format == 0)
    {
        _PostError(("----WARNING: failure SetPresentParametrs( ppValue " + std::to_string(recordNumber) + ", width " +
                    std::to_string(width) + ", height " + std::to_string(height) + ", Windowed 0 )")
                       .c_str());
        return false;
    }
    mode.present = {width, height, m_fps == -1, m_zBuffer};
    return true;
}

ORB_Impl::SDisplayMode& ORB_Impl::_CurrentMode()
{
    return m_windowed ? m_modeWindowed : m_widescreen ? m_modeWidescreen : m_modeFullScreen;
}

platform::WindowMode ORB_Impl::_CurrentWindowMode()
{
    if (m_windowed)
        return platform::WindowMode::Windowed;
    return _CurrentMode().onDesktop ? platform::WindowMode::Widescreen : platform::WindowMode::FullScreen;
}

SScreenMapping ORB_Impl::_ScreenMapping() const
{
    return SScreenMapping::Make(!m_windowed && m_widescreen, m_screenWidth, m_screenHeight, m_backWidth,
                                m_backHeight, m_safeWidth, m_safeHeight);
}

platform::graphics::PresentParameters ORB_Impl::_BackBufferParameters()
{
    platform::graphics::PresentParameters parameters = _CurrentMode().present;
    parameters.width = m_backWidth;
    parameters.height = m_backHeight;
    return parameters;
}

bool ORB_Impl::_ReadBackBufferSize()
{
    int width = 0, height = 0;
    m_window->GetClientSize(width, height);
    // A minimised window has no area; the picture keeps the size it had.
    if (width <= 0 || height <= 0 || (width == m_backWidth && height == m_backHeight))
        return false;
    m_backWidth = width;
    m_backHeight = height;
    return true;
}

void ORB_Impl::_Resize()
{
    if (!_ReadBackBufferSize() || !m_device)
        return;
    // Nothing on the device is lost: only the back buffer's size changes,
    // and with it the projection and the clip rectangles made for the old one.
    m_device->Reset(_BackBufferParameters());
    m_clipped = false;
    m_device->SetClipRect(nullptr);
    m_viewTarget = 0;
    _SetProjectionMatrix();
}

bool ORB_Impl::Gfx_IsModeAvailable(bool windowed, bool widescreen)
{
    const SDisplayMode& mode = windowed ? m_modeWindowed : widescreen ? m_modeWidescreen : m_modeFullScreen;
    return mode.format != 0;
}

bool ORB_Impl::_ApplyDisplayMode()
{
    SDisplayMode& mode = _CurrentMode();
    m_screenBPP = mode.format >= 4 ? 32 : 16;
    if (!m_window->SetMode(_CurrentWindowMode(), mode.present.width, mode.present.height))
    {
        // The display refuses the mode: it is not offered again.
        _PostRestoreWarning("failure _GfxRestore - pD3DDevice->Reset");
        mode.format = 0;
        return false;
    }
    _ReadBackBufferSize();
    return _GfxRestore();
}

void ORB_Impl::_ApplyFrameSync()
{
    // ORB_FPS -1 waits for the vertical blank in every mode; any other value never does.
    for (SDisplayMode* mode : {&m_modeWindowed, &m_modeFullScreen, &m_modeWidescreen})
        mode->present.vsync = m_fps == -1;
    _GfxRestore();
}

bool ORB_Impl::System_ToggleFullscreen()
{
    if (m_fullscreenRequestFunc && !m_fullscreenRequestFunc())
        return false;
    // The other mode may not be available; the mode then stays as it was.
    System_SetStateBool(ORB_WINDOWED, !m_windowed);
    if (m_fullscreenChangedFunc)
        m_fullscreenChangedFunc();
    return true;
}
