// The game's window: display modes, the events the engine reacts to, the
// mouse and keyboard state, and cursors.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace platform {

// Windowed: a window whose client area has the requested size, centred on
// the desktop at first. FullScreen: the display switched to the requested
// size. Widescreen: the desktop's own size, the window filling it.
enum class WindowMode { Windowed, FullScreen, Widescreen };

enum class WindowEventType
{
    Activate,   // the window became the active one (focused and not minimised)
    Deactivate, // it stopped being so
    Close,      // the user or the system asks the window to close
    Resize,     // x, y: the new client size (the drawable area, in pixels)
    Paint,      // the window's picture was damaged
    KeyDown,    // key: a virtual-key code; repeat: auto-repeated
    KeyUp,
    Character,  // character: a typed character (from text input)
    MouseMove,  // x, y: client pixels
    ButtonDown, // key: 1 left, 2 right, 4 middle; repeat: a double click
    ButtonUp,
    Wheel,      // wheel: steps, positive away from the user
};

struct WindowEvent
{
    WindowEventType type = WindowEventType::Paint;
    int key = 0;
    bool repeat = false;
    // Character events; key-downs of Backspace, Tab, Enter and Escape carry
    // their control character here too, since text input sends none for them.
    // A key-up carries the character its key typed when it went down (0 if none).
    char32_t character = 0;
    // Client pixels of the mouse for mouse events (outside the client area
    // while the mouse is captured), the client size for Resize. Client
    // pixels are the drawable area's, which a high-density display makes
    // more than the window's size in points.
    int x = 0;
    int y = 0;
    int wheel = 0;
    // Key events: the modifier flags (below) as they were when the key went, which the state
    // by the time the events are read may no longer show (Alt let go right after Enter).
    int modifiers = 0;
};

// Modifier flags as the engine's input events carry them.
enum ModifierFlags : int
{
    kModifierShift = 0x1,
    kModifierCtrl = 0x2,
    kModifierAlt = 0x4,
    kModifierCapsLock = 0x8,
    kModifierScrollLock = 0x10,
    kModifierNumLock = 0x20,
};

enum class SystemCursor { Arrow, Hand };

// A mouse cursor picture; the window shows one at a time.
class Cursor
{
public:
    virtual ~Cursor() = default;
};

class Window
{
public:
    virtual ~Window() = default;

    // The next pending event; false when there is none. Never waits.
    virtual bool PollEvent(WindowEvent& event) = 0;

    // Shows the window, black until its first frame. Its drawing device is
    // best made before: the display server then fills the new window in while
    // the program gets its first frame ready, instead of before the device's
    // start, which waits for the server's answers.
    virtual void Show() = 0;

    // Switches the mode; width and height are the client size (Windowed) or
    // the display mode (FullScreen) and are ignored for Widescreen. False,
    // with the mode unchanged, when the display cannot do it. Leaving windowed
    // mode keeps the window's position for the way back.
    virtual bool SetMode(WindowMode mode, int width, int height) = 0;
    virtual WindowMode Mode() const = 0;
    // The drawable area in pixels. The window may get another size than the
    // one asked for (the player, a tiling window manager, a desktop scale);
    // a Resize event follows every change.
    virtual void GetClientSize(int& width, int& height) const = 0;
    virtual void SetTitle(const std::string& utf8Title) = 0;
    // 0xAARRGGBB pixels, rows from the top.
    virtual void SetIcon(const uint32_t* pixels, int width, int height) = 0;
    virtual void Minimize() = 0;
    // The window has the keyboard focus (it is the foreground window).
    virtual bool HasFocus() const = 0;

    // The mouse is over the client area and no other window covers it there.
    virtual bool IsMouseOver() const = 0;
    // In client pixels, as the mouse events.
    virtual void GetMousePosition(int& x, int& y) const = 0;
    // Moves the system cursor to a point of the client area (client pixels).
    virtual void WarpMouse(int x, int y) = 0;
    // While captured, mouse events arrive also from outside the window.
    virtual void CaptureMouse(bool capture) = 0;
    // Whether the key (virtual-key code, or 1, 2, 4 for the mouse buttons)
    // is held, as of the events taken so far. False for codes outside 0..255.
    virtual bool IsKeyDown(int key) const = 0;
    virtual int Modifiers() const = 0;

    virtual void ShowCursor(bool show) = 0;
    // The cursor shown over the window; null shows the system arrow. The
    // cursor must stay alive while it is shown.
    virtual void SetCursor(const Cursor* cursor) = 0;
    virtual std::unique_ptr<Cursor> CreateSystemCursor(SystemCursor shape) = 0;
    // A cursor from 0xAARRGGBB pixels with its hot spot; null when the
    // system refuses it.
    virtual std::unique_ptr<Cursor> CreateCursor(const uint32_t* pixels, int width, int height, int hotX,
                                                 int hotY) = 0;
};

// Calls `call` on the thread that meets it when the connection to the display server is lost (the
// server ended, or another client killed the program's connection, as xdotool windowkill does);
// the program ends with status 1 once it returns. The display is gone by then: `call` must not use
// it (a last save). One call for the whole program; an empty one takes it back.
void OnDisplayLost(std::function<void()> call);

// Whether the connection to the display server was lost; no message box can be shown then.
bool DisplayLost();

// Creates the window in the mode, hidden until Show, its picture with a depth
// and stencil buffer when asked for; null with a reason in error when it
// cannot be made.
std::unique_ptr<Window> CreateWindow(const std::string& utf8Title, WindowMode mode, int width, int height,
                                     bool depthStencil, std::string& error);

} // namespace platform
