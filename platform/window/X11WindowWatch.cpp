// The program's one handler of X errors, under one lock: the errors that name a window destroyed
// under the program are dropped and its end is told; a trapped connection's errors are counted.
#include "platform/window/X11WindowWatch.h"
#include "platform/window/X11UnreadEvents.h"
#include "platform/window/Window.h"

#include <SDL2/SDL_syswm.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <mutex>
#include <vector>

namespace platform::x11 {
namespace {

// Xlib's handler is the whole program's, and any thread that calls Xlib may meet an error.
std::mutex lock;

struct SWatched
{
    Display* display;
    ::Window window;
    // The first of GLX's error codes on the display's server; 0 where it has no GLX.
    int glxErrors;
    // An error has named the window: it no longer exists.
    bool gone;
};
// The windows of the watches that live.
std::vector<SWatched> watched;
// The connection of the trap that lives, and the errors counted on it.
Display* trapped = nullptr;
int trappedErrors = 0;
// The handler is ours while a watch or a trap lives; the one that was there before gets the rest.
int users = 0;
XErrorHandler outside = nullptr;

// GLX's errors for a drawable that does not exist, counted from its first error code as its
// protocol numbers them.
constexpr int kGlxBadDrawable = 2;
constexpr int kGlxBadCurrentDrawable = 11;
constexpr int kGlxBadWindow = 12;

// The errors that say that a window or a drawable does not exist, in the core protocol and in GLX.
bool SaysMissing(const XErrorEvent& error, int glxErrors)
{
    const int code = error.error_code;
    return code == BadWindow || code == BadDrawable ||
           (glxErrors != 0 && (code == glxErrors + kGlxBadDrawable || code == glxErrors + kGlxBadCurrentDrawable ||
                               code == glxErrors + kGlxBadWindow));
}

// Whether the error is one that the end of a watched window explains, noting the end.
bool FromWindowsEnd(Display* display, const XErrorEvent& error)
{
    const std::lock_guard<std::mutex> held(lock);
    for (SWatched& w : watched)
    {
        if (error.resourceid == w.window && SaysMissing(error, w.glxErrors))
        {
            w.gone = true;
            return true;
        }
    }
    // SDL goes on with the events that were queued for the window before it went, and where a
    // request about it failed, the next one uses what the failed one left unset (the parent that
    // XQueryTree did not fill in, when a ConfigureNotify is translated to the root). Those name
    // no window of ours, but come on the connection of one that is gone.
    for (const SWatched& w : watched)
        if (w.gone && w.display == display && SaysMissing(error, w.glxErrors))
            return true;
    return false;
}

// The watched window's entry; the lock is held.
std::vector<SWatched>::iterator EntryOf(::Window window)
{
    return std::find_if(watched.begin(), watched.end(), [window](const SWatched& w) { return w.window == window; });
}

// Once gone, the window stays gone for its watch.
void NoteGone(::Window window)
{
    const std::lock_guard<std::mutex> held(lock);
    EntryOf(window)->gone = true;
}

int Handle(Display* display, XErrorEvent* error)
{
    {
        const std::lock_guard<std::mutex> held(lock);
        if (display == trapped)
        {
            ++trappedErrors;
            return 0;
        }
    }
    if (FromWindowsEnd(display, *error))
        return 0;
    XErrorHandler next = nullptr;
    {
        const std::lock_guard<std::mutex> held(lock);
        next = outside;
    }
    return next != nullptr ? next(display, error) : 0;
}

// What the program does when the display is lost; the main thread sets it, and the thread that
// meets the loss calls it.
std::function<void()> onDisplayLost;
std::atomic<bool> displayLost{false};
// The handler that was there before (SDL's, which puts the display's mode back), called after.
XIOErrorHandler outsideLost = nullptr;

// Xlib ends the program with status 1 once this returns.
int HandleLostConnection(Display* display)
{
    displayLost = true;
    std::function<void()> call;
    XIOErrorHandler next = nullptr;
    {
        const std::lock_guard<std::mutex> held(lock);
        call = onDisplayLost;
        next = outsideLost;
    }
    if (call)
        call();
    return next != nullptr ? next(display) : 0;
}

// A watch or a trap begins: the first makes the handler ours. The handler is swapped under the
// lock, which Handle takes before it reads the one that was there: an error of another connection
// that comes meanwhile waits for it, where it would find none yet and be dropped. Xlib calls
// handlers without its own locks, so holding ours across XSetErrorHandler orders the two.
void Use()
{
    const std::lock_guard<std::mutex> held(lock);
    if (users++ == 0)
        outside = XSetErrorHandler(&Handle);
}

// A watch or a trap ends: the last puts back the handler that was there before. It stays noted: an
// error that Xlib took to Handle just before the swap goes on to it all the same.
void Release()
{
    const std::lock_guard<std::mutex> held(lock);
    if (--users == 0)
        XSetErrorHandler(outside);
}

} // namespace

ErrorTrap::ErrorTrap(void* display) : display_(display)
{
    // The errors of earlier requests still go where they went.
    XSync(static_cast<Display*>(display_), False);
    {
        const std::lock_guard<std::mutex> held(lock);
        trapped = static_cast<Display*>(display_);
        trappedErrors = 0;
    }
    Use();
}

ErrorTrap::~ErrorTrap()
{
    XSync(static_cast<Display*>(display_), False);
    {
        const std::lock_guard<std::mutex> held(lock);
        trapped = nullptr;
    }
    Release();
}

bool ErrorTrap::Failed()
{
    XSync(static_cast<Display*>(display_), False);
    const std::lock_guard<std::mutex> held(lock);
    return trappedErrors > 0;
}

WindowWatch::WindowWatch(SDL_Window* window)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return;
    Display* display = info.info.x11.display;
    display_ = display;
    window_ = info.info.x11.window;
    // Every client of a server gets the same codes, the GLX connection's too.
    int opcode = 0, event = 0, glxErrors = 0;
    if (!XQueryExtension(display, "GLX", &opcode, &event, &glxErrors))
        glxErrors = 0;
    bool first = false;
    {
        const std::lock_guard<std::mutex> held(lock);
        first = watched.empty();
        watched.push_back({display, window_, glxErrors, false});
    }
    Use();
    if (first)
        SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
}

void WindowWatch::DestroyWindow(SDL_Window* window)
{
    auto* display = static_cast<Display*>(display_);
    if (display != nullptr)
    {
        // SDL hides the window first, and where it believes it mapped (for one that is gone it
        // asks the server in vain, and reads what the failed answer left unset), it waits for its
        // UnmapNotify, which a window that is gone never sends. This one, at the head of SDL's
        // queue, ends that wait at once; where SDL does not wait, it drops it later with the
        // other events of a window it no longer knows.
        XEvent unmapped{};
        unmapped.xunmap.type = UnmapNotify;
        unmapped.xunmap.display = display;
        unmapped.xunmap.event = window_;
        unmapped.xunmap.window = window_;
        XPutBackEvent(display, &unmapped);
    }
    SDL_DestroyWindow(window);
    // The errors of the window's last requests arrive while the watch still takes them.
    if (display != nullptr)
        XSync(display, False);
}

WindowWatch::~WindowWatch()
{
    if (display_ == nullptr)
        return;
    bool last = false;
    {
        const std::lock_guard<std::mutex> held(lock);
        watched.erase(EntryOf(window_));
        last = watched.empty();
    }
    Release();
    if (last)
        SDL_EventState(SDL_SYSWMEVENT, SDL_DISABLE);
}

bool WindowWatch::TellsEnd(const SDL_Event& event)
{
    if (event.type != SDL_SYSWMEVENT || event.syswm.msg == nullptr || event.syswm.msg->subsystem != SDL_SYSWM_X11)
        return false;
    const XEvent& x = event.syswm.msg->msg.x11.event;
    if (window_ == 0 || !EndsWindow(x, window_))
        return false;
    NoteGone(window_);
    return true;
}

bool WindowWatch::Gone()
{
    auto* display = static_cast<Display*>(display_);
    if (display == nullptr)
        return false;
    {
        const std::lock_guard<std::mutex> held(lock);
        if (EntryOf(window_)->gone)
            return true;
    }
    // Reads what the server has sent meanwhile: a frame held long by a script has read nothing.
    bool seen = false;
    LookAtUnreadEvents(display, [&](const XEvent& event) { seen = seen || EndsWindow(event, window_); });
    if (seen)
        NoteGone(window_);
    return seen;
}

} // namespace platform::x11

namespace platform {

void OnDisplayLost(std::function<void()> call)
{
    // Swapped under the lock, as the error handler is (Use): a loss met meanwhile finds the
    // handler that was there before.
    const std::lock_guard<std::mutex> held(x11::lock);
    if (!call)
    {
        XSetIOErrorHandler(x11::outsideLost);
        x11::outsideLost = nullptr;
    }
    else if (!x11::onDisplayLost)
        x11::outsideLost = XSetIOErrorHandler(&x11::HandleLostConnection);
    x11::onDisplayLost = std::move(call);
}

bool DisplayLost()
{
    return x11::displayLost;
}

} // namespace platform
