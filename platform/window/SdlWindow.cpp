// The window on SDL2: modes, event translation, mouse, keyboard and cursors.
#include "platform/window/SdlWindow.h"

#include "platform/startup/DriverPreload.h"
#include "platform/window/EglContext.h"
#include "platform/window/KeyCodes.h"
#include "platform/window/KeyMap.h"
#include "platform/system/CloseWaiting.h"
#include "platform/window/PointScale.h"
#include "platform/window/X11CloseWaiting.h"
#include "platform/window/X11Placement.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include <SDL2/SDL_syswm.h>

namespace platform {
namespace {

class SdlGlContext : public GlContext
{
public:
    SdlGlContext(SDL_Window* window, SDL_GLContext context) : window_(window), context_(context) {}
    ~SdlGlContext() override { SDL_GL_DeleteContext(context_); }
    void SwapBuffers() override { SDL_GL_SwapWindow(window_); }
    void SetSwapInterval(int interval) override { SDL_GL_SetSwapInterval(interval); }

private:
    SDL_Window* window_;
    SDL_GLContext context_;
};

class SdlCursor : public Cursor
{
public:
    explicit SdlCursor(SDL_Cursor* cursor) : cursor_(cursor) {}
    ~SdlCursor() override { SDL_FreeCursor(cursor_); }
    SDL_Cursor* Handle() const { return cursor_; }

private:
    SDL_Cursor* cursor_;
};

int ButtonKey(Uint8 button)
{
    switch (button)
    {
    case SDL_BUTTON_LEFT: return kKeyLeftButton;
    case SDL_BUTTON_RIGHT: return kKeyRightButton;
    case SDL_BUTTON_MIDDLE: return kKeyMiddleButton;
    default: return 0;
    }
}

int FlagsOfModifiers(Uint16 mod)
{
    int flags = 0;
    if (mod & KMOD_SHIFT)
        flags |= kModifierShift;
    if (mod & KMOD_CTRL)
        flags |= kModifierCtrl;
    if (mod & KMOD_ALT)
        flags |= kModifierAlt;
    if (mod & KMOD_CAPS)
        flags |= kModifierCapsLock;
    if (mod & KMOD_SCROLL)
        flags |= kModifierScrollLock;
    if (mod & KMOD_NUM)
        flags |= kModifierNumLock;
    return flags;
}

// One code point of UTF-8 text; advances text. Invalid bytes are skipped.
char32_t NextCodePoint(const char*& text)
{
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    char32_t c = *p++;
    int more = 0;
    if (c >= 0xF0)
        c &= 0x07, more = 3;
    else if (c >= 0xE0)
        c &= 0x0F, more = 2;
    else if (c >= 0xC0)
        c &= 0x1F, more = 1;
    else if (c >= 0x80)
        c = 0;
    for (; more > 0 && (*p & 0xC0) == 0x80; --more)
        c = c << 6 | (*p++ & 0x3F);
    if (more > 0)
        c = 0;
    text = reinterpret_cast<const char*>(p);
    return c;
}

SDL_Surface* SurfaceFromPixels(const uint32_t* pixels, int width, int height)
{
    return SDL_CreateRGBSurfaceFrom(const_cast<uint32_t*>(pixels), width, height, 32, width * 4, 0x00FF0000,
                                    0x0000FF00, 0x000000FF, 0xFF000000);
}

// Why the driver SDL started shows nothing to the player: empty where it does, or where
// SDL_VIDEODRIVER chose the drivers (the tests and benchmarks draw offscreen).
std::string UnseenDriverProblem()
{
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = SDL_GetHint("SDL_VIDEODRIVER");
    if (driver == nullptr || (std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0) ||
        (asked != nullptr && *asked != '\0'))
        return std::string();
    std::string named;
    for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY"})
        if (const char* value = SDL_getenv(variable); value != nullptr && *value != '\0')
            named += std::string(named.empty() ? "" : ", ") + variable + "=" + value;
    if (named.empty())
        return "there is no display to show it on (neither DISPLAY nor WAYLAND_DISPLAY is set)";
    return "no display can be reached (" + named + ")";
}

} // namespace

// Starting SDL's video costs a connection to the display server, its input
// method (libX11 parses the locale's whole compose table) and its screen
// lists: tens of milliseconds a time under X. The questions the program asks
// before its window opens would each pay that again, so the first successful
// start is kept until the program ends; later starts only count a use.
SdlVideo::SdlVideo()
{
    struct SKeptStart
    {
        SKeptStart() { SDL_InitSubSystem(SDL_INIT_VIDEO); }
        ~SKeptStart() { SDL_QuitSubSystem(SDL_INIT_VIDEO); }
    };
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
    {
        problem_ = std::string("SDL's video does not start: ") + SDL_GetError();
        return;
    }
    problem_ = UnseenDriverProblem();
    if (!problem_.empty())
    {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return;
    }
    static const SKeptStart kept;
}

SdlVideo::~SdlVideo()
{
    if (Ok())
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

namespace {

std::vector<OpenGlWay> OpenGlWays()
{
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver == nullptr || std::strcmp(driver, "x11") != 0)
        return {OpenGlWay::Sdl};
    return {OpenGlWay::Sdl, OpenGlWay::Egl};
}

// The window made for the way, hidden, and its context current on the calling thread; the window
// is null (destroyed again) where either failed, with the reason in error.
SDL_Window* MakeWindow(OpenGlWay way, const std::string& utf8Title, int width, int height, bool depthStencil,
                       std::unique_ptr<GlContext>& context, std::string& error)
{
    Uint32 flags = SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (way == OpenGlWay::Sdl)
    {
        // A 2.1 context, and its depth and stencil, must be asked for before the window exists.
        // Without them a software renderer also drops the drawing that a later opaque picture
        // covers whole.
        flags |= SDL_WINDOW_OPENGL;
        SDL_GL_ResetAttributes();
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, depthStencil ? 24 : 0);
        SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, depthStencil ? 8 : 0);
    }
    // The player (or the window manager) may give the window any size, and a high-density display
    // its full number of pixels: the engine fits its picture to whatever drawable area it has.
    SDL_Window* window =
        SDL_CreateWindow(utf8Title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
    if (window == nullptr)
    {
        error = std::string("can't create window: ") + SDL_GetError();
        return nullptr;
    }
    context = CreateGlContext(window, way, depthStencil, error);
    if (context == nullptr)
    {
        SDL_DestroyWindow(window);
        return nullptr;
    }
    return window;
}

} // namespace

std::unique_ptr<GlContext> CreateGlContext(SDL_Window* window, OpenGlWay way, bool depthStencil, std::string& error)
{
    if (way == OpenGlWay::Egl)
    {
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        {
            error = "the window has no X window";
            return nullptr;
        }
        return egl::CreateContext(info.info.x11.display, info.info.x11.window, depthStencil, error);
    }
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (context == nullptr)
    {
        error = SDL_GetError();
        return nullptr;
    }
    return std::make_unique<SdlGlContext>(window, context);
}

std::unique_ptr<Window> CreateWindow(const std::string& utf8Title, WindowMode mode, int width, int height,
                                     bool depthStencil, std::string& error)
{
    // The engine asks for every close itself, and a click that activates the
    // window is a click like any other.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    SdlVideo video;
    if (!video.Ok())
    {
        error = video.Problem();
        return nullptr;
    }
    // The window loads its OpenGL driver; one being loaded ahead is finished first.
    DriverPreload::WaitForLoading();
    // The window comes with its context: a driver that refuses one way of OpenGL is found out
    // here, while the window can still be made again for the next way.
    SDL_Window* handle = nullptr;
    std::unique_ptr<GlContext> context;
    OpenGlWay made = OpenGlWay::Sdl;
    std::string refused;
    for (const OpenGlWay way : OpenGlWays())
    {
        std::string reason;
        handle = MakeWindow(way, utf8Title, width, height, depthStencil, context, reason);
        if (handle != nullptr)
        {
            made = way;
            break;
        }
        refused += (refused.empty() ? "" : "; ") + reason;
    }
    if (handle == nullptr)
    {
        error = refused;
        return nullptr;
    }
    auto window = std::make_unique<SdlWindow>(handle, depthStencil, made, std::move(context));
    if (!window->SetMode(mode, width, height))
    {
        error = "the display can't show " + std::to_string(width) + " x " + std::to_string(height);
        return nullptr;
    }
    SDL_StartTextInput();
    return window;
}

namespace {

// The window whose events are looked through for a close while the main thread is busy.
SDL_Window* g_closeLookedFor = nullptr;

bool CloseWaitingOnTheWindow()
{
    return g_closeLookedFor != nullptr && x11::CloseWaiting(g_closeLookedFor);
}

} // namespace

SdlWindow::SdlWindow(SDL_Window* window, bool depthStencil, OpenGlWay way, std::unique_ptr<GlContext> context)
    : window_(window), watch_(window), depthStencil_(depthStencil), way_(way), context_(std::move(context))
{
    g_closeLookedFor = window_;
    SetCloseWaitingCheck(&CloseWaitingOnTheWindow);
}

std::unique_ptr<GlContext> SdlWindow::CreateGlContext(std::string& error)
{
    if (context_ != nullptr)
        return std::move(context_);
    return platform::CreateGlContext(window_, way_, depthStencil_, error);
}

void SdlWindow::Show()
{
    SDL_ShowWindow(window_);
    x11::PaintBlack(window_);
}

SdlWindow::~SdlWindow()
{
    if (g_closeLookedFor == window_)
    {
        g_closeLookedFor = nullptr;
        SetCloseWaitingCheck(nullptr);
    }
    // Before its window: SDL lets its OpenGL library go with the last OpenGL window.
    context_.reset();
    watch_.DestroyWindow(window_);
}

bool SdlWindow::PollEvent(WindowEvent& event)
{
    if (!pending_.empty())
    {
        event = pending_.front();
        pending_.pop_front();
        return true;
    }
    SDL_Event sdl;
    while (SDL_PollEvent(&sdl))
        if (Translate(sdl, event))
            return true;
    return false;
}

bool SdlWindow::UpdateActive(WindowEvent& event)
{
    const bool active = focused_ && !minimized_;
    if (active == active_)
        return false;
    active_ = active;
    event = WindowEvent();
    event.type = active ? WindowEventType::Activate : WindowEventType::Deactivate;
    return true;
}

bool SdlWindow::Translate(const SDL_Event& sdl, WindowEvent& event)
{
    event = WindowEvent();
    switch (sdl.type)
    {
    case SDL_QUIT:
        event.type = WindowEventType::Close;
        return true;
    case SDL_SYSWMEVENT:
        // Another client destroyed the window: the game ends as it does when the window is closed.
        if (!watch_.TellsEnd(sdl))
            return false;
        event.type = WindowEventType::Close;
        return true;
    case SDL_WINDOWEVENT:
        switch (sdl.window.event)
        {
        case SDL_WINDOWEVENT_FOCUS_GAINED: focused_ = true; return UpdateActive(event);
        case SDL_WINDOWEVENT_FOCUS_LOST: focused_ = false; return UpdateActive(event);
        case SDL_WINDOWEVENT_MINIMIZED: minimized_ = true; return UpdateActive(event);
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED: minimized_ = false; return UpdateActive(event);
        case SDL_WINDOWEVENT_CLOSE: event.type = WindowEventType::Close; return true;
        case SDL_WINDOWEVENT_EXPOSED: event.type = WindowEventType::Paint; return true;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            // SDL tells the size in points; the engine draws in pixels.
            event.type = WindowEventType::Resize;
            GetClientSize(event.x, event.y);
            return true;
        default: return false;
        }
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        event.key = VirtualKeyFromSdl(sdl.key.keysym.sym);
        if (event.key == 0)
            return false;
        event.type = sdl.type == SDL_KEYDOWN ? WindowEventType::KeyDown : WindowEventType::KeyUp;
        event.repeat = sdl.key.repeat != 0;
        event.modifiers = FlagsOfModifiers(sdl.key.keysym.mod);
        if (sdl.type == SDL_KEYDOWN)
        {
            event.character = ControlCharacter(event.key);
            typed_[event.key] = event.character;
            lastKeyDown_ = event.key;
        }
        else
            event.character = typed_[event.key];
        return true;
    case SDL_TEXTINPUT:
        for (const char* text = sdl.text.text; *text != '\0';)
            if (const char32_t c = NextCodePoint(text))
            {
                if (lastKeyDown_ != 0 && typed_[lastKeyDown_] == 0)
                    typed_[lastKeyDown_] = c;
                lastKeyDown_ = 0;
                WindowEvent character;
                character.type = WindowEventType::Character;
                character.character = c;
                pending_.push_back(character);
            }
        if (pending_.empty())
            return false;
        event = pending_.front();
        pending_.pop_front();
        return true;
    case SDL_MOUSEMOTION:
        event.type = WindowEventType::MouseMove;
        ToPixels(sdl.motion.x, sdl.motion.y, event);
        return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        event.key = ButtonKey(sdl.button.button);
        if (event.key == 0)
            return false;
        event.type = sdl.type == SDL_MOUSEBUTTONDOWN ? WindowEventType::ButtonDown : WindowEventType::ButtonUp;
        // The second click of each pair is the double click; a third starts anew.
        event.repeat = sdl.type == SDL_MOUSEBUTTONDOWN && sdl.button.clicks >= 2 && sdl.button.clicks % 2 == 0;
        ToPixels(sdl.button.x, sdl.button.y, event);
        return true;
    case SDL_MOUSEWHEEL:
        event.wheel = sdl.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -sdl.wheel.y : sdl.wheel.y;
        if (event.wheel == 0)
            return false;
        event.type = WindowEventType::Wheel;
        ToPixels(sdl.wheel.mouseX, sdl.wheel.mouseY, event);
        return true;
    default:
        return false;
    }
}

bool SdlWindow::SetMode(WindowMode mode, int width, int height)
{
    const int display = std::max(SDL_GetWindowDisplayIndex(window_), 0);
    bool desktopSized = true;
    SDL_DisplayMode closest;
    if (mode == WindowMode::FullScreen)
    {
        SDL_DisplayMode wanted{0, width, height, 0, nullptr};
        if (SDL_GetClosestDisplayMode(display, &wanted, &closest) == nullptr || closest.w != width ||
            closest.h != height)
            return false;
        SDL_DisplayMode desktop;
        desktopSized = SDL_GetDesktopDisplayMode(display, &desktop) == 0 && desktop.w == width && desktop.h == height;
    }
    const bool wasWindowed = mode_ == WindowMode::Windowed;
    if (wasWindowed && mode != WindowMode::Windowed && (SDL_GetWindowFlags(window_) & SDL_WINDOW_SHOWN))
    {
        SDL_GetWindowPosition(window_, &windowedX_, &windowedY_);
        windowedPositionKnown_ = true;
    }
    // Full screen that keeps the display's mode needs no window manager; the way back from it
    // takes the same road.
    const bool byHand = mode == WindowMode::Windowed ? placedByHand_
                                                     : desktopSized && x11::LacksWindowManager(window_);
    if (byHand)
    {
        // Coming from a mode that SDL set, SDL gives that mode up first.
        if (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN)
            SDL_SetWindowFullscreen(window_, 0);
        SDL_Rect area{};
        SDL_GetDisplayBounds(display, &area);
        if (mode == WindowMode::Windowed)
        {
            area.x = windowedPositionKnown_ ? windowedX_ : area.x + (area.w - width) / 2;
            area.y = windowedPositionKnown_ ? windowedY_ : area.y + (area.h - height) / 2;
            area.w = width;
            area.h = height;
        }
        x11::Place(window_, area);
        placedByHand_ = mode != WindowMode::Windowed;
        mode_ = mode;
        return true;
    }
    if (mode == WindowMode::FullScreen && SDL_SetWindowDisplayMode(window_, &closest) != 0)
        return false;
    const Uint32 flags = mode == WindowMode::Windowed     ? 0
                         : mode == WindowMode::FullScreen ? SDL_WINDOW_FULLSCREEN
                                                          : SDL_WINDOW_FULLSCREEN_DESKTOP;
    if (SDL_SetWindowFullscreen(window_, flags) != 0)
        return false;
    placedByHand_ = false;
    if (mode == WindowMode::Windowed)
    {
        SDL_SetWindowSize(window_, width, height);
        if (windowedPositionKnown_)
            SDL_SetWindowPosition(window_, windowedX_, windowedY_);
        else
            SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    }
    mode_ = mode;
    return true;
}

void SdlWindow::GetClientSize(int& width, int& height) const
{
    SDL_GL_GetDrawableSize(window_, &width, &height);
}

void SdlWindow::GetSizes(Sizes& sizes) const
{
    SDL_GetWindowSize(window_, &sizes.pointsWide, &sizes.pointsHigh);
    GetClientSize(sizes.pixelsWide, sizes.pixelsHigh);
}

void SdlWindow::ToPixels(int x, int y, WindowEvent& event) const
{
    Sizes sizes;
    GetSizes(sizes);
    event.x = PointsToPixels(x, sizes.pointsWide, sizes.pixelsWide);
    event.y = PointsToPixels(y, sizes.pointsHigh, sizes.pixelsHigh);
}

void SdlWindow::SetTitle(const std::string& utf8Title)
{
    SDL_SetWindowTitle(window_, utf8Title.c_str());
}

void SdlWindow::SetIcon(const uint32_t* pixels, int width, int height)
{
    if (SDL_Surface* surface = SurfaceFromPixels(pixels, width, height))
    {
        SDL_SetWindowIcon(window_, surface);
        SDL_FreeSurface(surface);
    }
}

void SdlWindow::Minimize()
{
    SDL_MinimizeWindow(window_);
}

bool SdlWindow::HasFocus() const
{
    return (SDL_GetWindowFlags(window_) & SDL_WINDOW_INPUT_FOCUS) != 0;
}

bool SdlWindow::IsMouseOver() const
{
    return SDL_GetMouseFocus() == window_;
}

void SdlWindow::GetMousePosition(int& x, int& y) const
{
    // The global position works also while the mouse is outside the window.
    int windowX = 0, windowY = 0;
    SDL_GetGlobalMouseState(&x, &y);
    SDL_GetWindowPosition(window_, &windowX, &windowY);
    WindowEvent position;
    ToPixels(x - windowX, y - windowY, position);
    x = position.x;
    y = position.y;
}

void SdlWindow::WarpMouse(int x, int y)
{
    Sizes sizes;
    GetSizes(sizes);
    SDL_WarpMouseInWindow(window_, PixelsToPoints(x, sizes.pointsWide, sizes.pixelsWide),
                          PixelsToPoints(y, sizes.pointsHigh, sizes.pixelsHigh));
}

void SdlWindow::CaptureMouse(bool capture)
{
    SDL_CaptureMouse(capture ? SDL_TRUE : SDL_FALSE);
}

bool SdlWindow::IsKeyDown(int key) const
{
    if (!IsKeyCode(key))
        return false;
    const Uint32 buttons = SDL_GetMouseState(nullptr, nullptr);
    switch (key)
    {
    case kKeyLeftButton: return buttons & SDL_BUTTON(SDL_BUTTON_LEFT);
    case kKeyRightButton: return buttons & SDL_BUTTON(SDL_BUTTON_RIGHT);
    case kKeyMiddleButton: return buttons & SDL_BUTTON(SDL_BUTTON_MIDDLE);
    default: return IsVirtualKeyHeld(key, SDL_GetKeyboardState(nullptr));
    }
}

int SdlWindow::Modifiers() const
{
    return FlagsOfModifiers(static_cast<Uint16>(SDL_GetModState()));
}

void SdlWindow::ShowCursor(bool show)
{
    SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
}

void SdlWindow::SetCursor(const Cursor* cursor)
{
    const auto* sdl = dynamic_cast<const SdlCursor*>(cursor);
    SDL_SetCursor(sdl ? sdl->Handle() : SDL_GetDefaultCursor());
}

std::unique_ptr<Cursor> SdlWindow::CreateSystemCursor(SystemCursor shape)
{
    SDL_Cursor* cursor =
        SDL_CreateSystemCursor(shape == SystemCursor::Hand ? SDL_SYSTEM_CURSOR_HAND : SDL_SYSTEM_CURSOR_ARROW);
    return cursor ? std::make_unique<SdlCursor>(cursor) : nullptr;
}

std::unique_ptr<Cursor> SdlWindow::CreateCursor(const uint32_t* pixels, int width, int height, int hotX, int hotY)
{
    SDL_Surface* surface = SurfaceFromPixels(pixels, width, height);
    if (surface == nullptr)
        return nullptr;
    SDL_Cursor* cursor = SDL_CreateColorCursor(surface, hotX, hotY);
    SDL_FreeSurface(surface);
    return cursor ? std::make_unique<SdlCursor>(cursor) : nullptr;
}

} // namespace platform
