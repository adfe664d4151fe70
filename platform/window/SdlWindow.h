// The window on SDL2 (internal to the platform layer: the OpenGL device draws
// into its SDL window).
#pragma once

#include "platform/window/GlContext.h"
#include "platform/window/Window.h"
#include "platform/window/X11WindowWatch.h"

#include <deque>
#include <memory>
#include <string>

#include <SDL2/SDL.h>

namespace platform {

// Keeps SDL's video subsystem initialised while it lives (SDL counts the
// uses); the first one that starts it keeps it started until the program ends.
// Where no display answers, SDL falls back by itself on a driver that shows
// nothing (offscreen, dummy): that counts as no start unless SDL_VIDEODRIVER
// asked for the drivers, so that nothing runs unseen.
class SdlVideo
{
public:
    SdlVideo();
    ~SdlVideo();
    SdlVideo(const SdlVideo&) = delete;
    SdlVideo& operator=(const SdlVideo&) = delete;
    bool Ok() const { return problem_.empty(); }
    // Why it did not start, in words for the player; empty when it did.
    const std::string& Problem() const { return problem_; }

private:
    std::string problem_;
};

// How a window's OpenGL is made. On X they are tried in this order; where the first fails its
// window is destroyed, and the next makes it again. Elsewhere SDL's OpenGL serves.
enum class OpenGlWay
{
    // SDL's OpenGL: through GLX on X, through EGL elsewhere.
    Sdl,
    // Our own EGL context (EglContext.h), for an X server without GLX, where SDL's cannot start.
    Egl,
};

// A context for the window made for the way, current on the calling thread; null with the reason
// in error.
std::unique_ptr<GlContext> CreateGlContext(SDL_Window* window, OpenGlWay way, bool depthStencil, std::string& error);

class SdlWindow : public Window
{
public:
    // Use CreateWindow. `way`: how the window's OpenGL is made; `context`: the one made with it,
    // handed out by the first CreateGlContext.
    SdlWindow(SDL_Window* window, bool depthStencil, OpenGlWay way, std::unique_ptr<GlContext> context);
    ~SdlWindow() override;

    SDL_Window* Handle() const { return window_; }
    // The context the window's drawing device draws with, current on the calling thread (the
    // window's own thread); null with the reason in error.
    std::unique_ptr<GlContext> CreateGlContext(std::string& error);
    OpenGlWay Way() const { return way_; }
    // Whether another client has destroyed the window: nothing may be presented to it then.
    bool Gone() { return watch_.Gone(); }

    bool PollEvent(WindowEvent& event) override;
    void Show() override;
    bool SetMode(WindowMode mode, int width, int height) override;
    WindowMode Mode() const override { return mode_; }
    void GetClientSize(int& width, int& height) const override;
    void SetTitle(const std::string& utf8Title) override;
    void SetIcon(const uint32_t* pixels, int width, int height) override;
    void Minimize() override;
    bool HasFocus() const override;
    bool IsMouseOver() const override;
    void GetMousePosition(int& x, int& y) const override;
    void WarpMouse(int x, int y) override;
    void CaptureMouse(bool capture) override;
    bool IsKeyDown(int key) const override;
    int Modifiers() const override;
    void ShowCursor(bool show) override;
    void SetCursor(const Cursor* cursor) override;
    std::unique_ptr<Cursor> CreateSystemCursor(SystemCursor shape) override;
    std::unique_ptr<Cursor> CreateCursor(const uint32_t* pixels, int width, int height, int hotX,
                                         int hotY) override;

private:
    // Turns one SDL event into the window's events; false when it means nothing here.
    bool Translate(const SDL_Event& sdl, WindowEvent& event);
    bool UpdateActive(WindowEvent& event);
    // The window's size in points, as SDL reports the mouse, and in pixels, as it is drawn.
    struct Sizes
    {
        int pointsWide = 0, pointsHigh = 0, pixelsWide = 0, pixelsHigh = 0;
    };
    void GetSizes(Sizes& sizes) const;
    // A position in the window's points into the event, in drawable pixels.
    void ToPixels(int x, int y, WindowEvent& event) const;

    SdlVideo video_;
    SDL_Window* window_;
    x11::WindowWatch watch_;
    bool depthStencil_;
    OpenGlWay way_;
    std::unique_ptr<GlContext> context_;
    WindowMode mode_ = WindowMode::Windowed;
    bool focused_ = false;
    bool minimized_ = false;
    bool active_ = false;
    // Full screen without a window manager: the window covers the display, and SDL knows nothing of it.
    bool placedByHand_ = false;
    bool windowedPositionKnown_ = false;
    int windowedX_ = 0;
    int windowedY_ = 0;
    // Text input can type several characters at once; they wait here.
    std::deque<WindowEvent> pending_;
    // Text arrives after its key-down and says nothing of the key, so the key
    // it belongs to is kept for the key-up: the last key pressed, and what
    // each key typed.
    int lastKeyDown_ = 0;
    char32_t typed_[256] = {};
};

} // namespace platform
