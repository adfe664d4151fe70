// The drawing driver's libraries loaded ahead of the first window.
#include "platform/startup/DriverPreload.h"
#include "platform/startup/FastStart.h"
#include "platform/startup/HeapFill.h"
#include "platform/startup/CompilerWarmUp.h"
#include "platform/system/StartThread.h"

#include <algorithm>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <system_error>
#include <utility>

#include <SDL2/SDL.h>
#include <dlfcn.h>
#include <sys/stat.h>

namespace platform {
namespace {

// How many preloads are still loading, for windows that wait for them; how many times a window's
// device has presented its first frame, for preloads that hold the compiler ready until then.
struct SShared
{
    std::mutex mutex;
    std::condition_variable loadingDone;
    std::condition_variable warmUpReleased;
    int loadingCount = 0;
    int firstFramesPresented = 0;
};

// Never destroyed: an exit (a script's os.exit, say) runs the destructors of the program's statics
// while a preload's thread may still wait on them, and destroying a condition variable that a
// thread waits on blocks for ever. That thread ends with the process.
SShared& Shared()
{
    static SShared* const shared = new SShared;
    return *shared;
}

// About what the warm-up's driver set-up and first compile take from this thread's heap (Mesa's
// software renderer: 9 MB), filled in before it at a tenth of the cost of faulting it in.
constexpr std::size_t kWarmUpHeap = 16 << 20;

std::string Environment(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

// The folder SDL was loaded from: the system's library folder, where Mesa keeps its drivers in
// "dri" below it.
std::string LibraryFolder()
{
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&SDL_Init), &info) == 0 || info.dli_fname == nullptr)
        return std::string();
    const std::string path = info.dli_fname;
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

bool IsFile(const std::string& path)
{
    struct stat status{};
    return stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

// D-Bus finds the session's bus through the environment, or at its usual place in the user's
// runtime folder. Where neither names one, it forks this whole program to run its launcher, which
// would look the bus up through the X server or start one: milliseconds before the driver's
// loading can start, and a bus of its own where none is running. SDL's D-Bus start is told of a
// bus that is not there instead, so its connection fails at once (SDL then works without D-Bus, as
// it does wherever no bus runs). Made while no other thread runs: the environment is changed and
// put back around the start.
class NoSessionBusLaunch
{
public:
    NoSessionBusLaunch()
    {
        const std::string runtime = Environment("XDG_RUNTIME_DIR");
        struct stat status{};
        if (!Environment(kVariable).empty() || (!runtime.empty() && stat((runtime + "/bus").c_str(), &status) == 0))
            return;
        set_ = setenv(kVariable, "unix:path=/nonexistent/session-bus", 1) == 0;
    }
    ~NoSessionBusLaunch()
    {
        if (set_)
            unsetenv(kVariable);
    }
    NoSessionBusLaunch(const NoSessionBusLaunch&) = delete;
    NoSessionBusLaunch& operator=(const NoSessionBusLaunch&) = delete;

private:
    static constexpr const char* kVariable = "DBUS_SESSION_BUS_ADDRESS";
    bool set_ = false;
};

} // namespace

bool DriverPreload::DrawsOnX(const std::string& videoDriver, bool hasDisplay)
{
    // SDL takes an X display first; with none, or when told to draw offscreen or on Wayland, its
    // OpenGL comes through EGL.
    return videoDriver.empty() ? hasDisplay : videoDriver == "x11";
}

std::vector<std::string> DriverPreload::Libraries(const std::string& videoDriver, bool hasDisplay,
                                                  const std::string& libraryFolder, const std::string& driverPath)
{
    // SDL's dummy driver, and those this does not know, draw without OpenGL here.
    const bool x11 = DrawsOnX(videoDriver, hasDisplay);
    const bool egl = !x11 && (videoDriver.empty() || videoDriver == "offscreen" || videoDriver == "wayland");
    if (!x11 && !egl)
        return {};
    std::vector<std::string> libraries{x11 ? "libGLX_mesa.so.0" : "libEGL_mesa.so.0"};
    // The driver itself: Mesa's software renderer, where the compiler that makes up most of the
    // loading comes in. Mesa's hardware drivers are built into the same file, so a machine with
    // a graphics card loads the same code under another name.
    const std::string folder = driverPath.empty() ? (libraryFolder.empty() ? "" : libraryFolder + "/dri")
                                                  : driverPath.substr(0, driverPath.find(':'));
    if (!folder.empty())
        libraries.push_back(folder + "/swrast_dri.so");
    return libraries;
}

std::vector<std::string> DriverPreload::Vendors(bool x11, const std::string& libraryFolder,
                                                const std::vector<std::string>& eglVendorFolders)
{
    // What the environment names replaces what is installed.
    const std::string named = Environment(x11 ? "__GLX_VENDOR_LIBRARY_NAME" : "__EGL_VENDOR_LIBRARY_FILENAMES");
    std::vector<std::string> names;
    std::vector<std::string> files;
    if (x11 && !named.empty())
        return {named};
    if (!named.empty())
    {
        for (std::size_t start = 0; start <= named.size();)
        {
            const std::size_t end = std::min(named.find(':', start), named.size());
            const std::string path = named.substr(start, end - start);
            files.push_back(path.substr(path.rfind('/') + 1));
            start = end + 1;
        }
    }
    else
    {
        std::error_code error;
        for (const std::string& folder : x11 ? std::vector<std::string>{libraryFolder} : eglVendorFolders)
            for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end;
                 entry.increment(error))
                files.push_back(entry->path().filename().string());
    }
    // GLX: libGLX_<vendor>.so.0; EGL: <order>_<vendor>.json.
    const std::string prefix = x11 ? "libGLX_" : "_";
    const std::string suffix = x11 ? ".so.0" : ".json";
    for (const std::string& file : files)
    {
        const std::size_t start = x11 ? (file.rfind(prefix, 0) == 0 ? prefix.size() : std::string::npos)
                                      : (file.find('_') == std::string::npos ? std::string::npos : file.find('_') + 1);
        if (start == std::string::npos || file.size() < start + suffix.size() + 1 ||
            file.compare(file.size() - suffix.size(), suffix.size(), suffix) != 0)
            continue;
        names.push_back(file.substr(start, file.size() - suffix.size() - start));
    }
    return names;
}

bool DriverPreload::OnlyMesa(const std::vector<std::string>& vendors)
{
    // Debian's "indirect" vendor, for servers that draw themselves, is Mesa's too.
    return !vendors.empty() && std::all_of(vendors.begin(), vendors.end(), [](const std::string& vendor) {
        return vendor == "mesa" || vendor == "indirect";
    });
}

DriverPreload::DriverPreload()
{
    {
        const std::lock_guard<std::mutex> lock(Shared().mutex);
        releasedAt_ = Shared().firstFramesPresented;
    }
    if (startup::PlainStart())
        return;
    const char* display = std::getenv("DISPLAY");
    const std::string videoDriver = Environment("SDL_VIDEODRIVER");
    const bool x11 = DrawsOnX(videoDriver, display && *display);
    std::vector<std::string> libraries =
        Libraries(videoDriver, display && *display, LibraryFolder(), Environment("LIBGL_DRIVERS_PATH"));
    if (libraries.empty())
        return;
    // A dlopen or dlsym waits while another thread loads a library, and the driver holds the
    // loader for most of its loading. SDL looks two things up once, the first time it needs them:
    // its D-Bus library when its first subsystem starts (it keeps it until SDL quits), and the
    // system's call that names threads when it makes its first thread (the audio device's, later).
    // Both happen here, so that the video's start and the audio's, which follow, run beside the
    // loading instead of behind it.
    {
        const NoSessionBusLaunch noLaunch;
        if (SDL_InitSubSystem(SDL_INIT_EVENTS) == 0)
            SDL_QuitSubSystem(SDL_INIT_EVENTS);
    }
    if (SDL_Thread* first = SDL_CreateThread([](void*) { return 0; }, "preload", nullptr))
        SDL_WaitThread(first, nullptr);
    {
        const std::lock_guard<std::mutex> lock(Shared().mutex);
        ++Shared().loadingCount;
    }
    const auto loaded = [] {
        {
            const std::lock_guard<std::mutex> lock(Shared().mutex);
            --Shared().loadingCount;
        }
        Shared().loadingDone.notify_all();
    };
    thread_ = StartThread([this, loaded, x11, libraries = std::move(libraries)] {
        // Mesa's files are loaded only where Mesa will draw: where it is the one vendor the
        // system's OpenGL dispatch (libglvnd) can hand the window to. Another vendor's
        // driver would leave them loaded for nothing (some tens of megabytes).
        if (!OnlyMesa(Vendors(x11, LibraryFolder(), {"/etc/glvnd/egl_vendor.d", "/usr/share/glvnd/egl_vendor.d"})))
        {
            loaded();
            return;
        }
        for (const std::string& library : libraries)
        {
            // A path that is not there (another driver, another layout) is left to the window.
            if (library.find('/') != std::string::npos && !IsFile(library))
                continue;
            if (void* handle = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL))
                handles_.push_back(handle);
        }
        // EGL's front, which the warm-up of the shader compiler goes through (small: its
        // vendor library comes in with the warm-up's display).
        void* egl = dlopen("libEGL.so.1", RTLD_NOW | RTLD_LOCAL);
        if (egl != nullptr)
            handles_.push_back(egl);
        loaded();
        if (egl != nullptr)
            FillThreadHeap(kWarmUpHeap);
        WarmUpCompiler(egl);
    });
    // No thread to spare: the window loads its driver itself.
    if (!thread_.joinable())
        loaded();
}

bool DriverPreload::WarmUpReleased() const
{
    return ending_ || Shared().firstFramesPresented != releasedAt_;
}

void DriverPreload::WarmUpCompiler(void* egl)
{
    const CompilerWarmUp warmUp(egl, [this] {
        const std::lock_guard<std::mutex> lock(Shared().mutex);
        return WarmUpReleased();
    });
    if (!warmUp.Compiled())
        return;
    std::unique_lock<std::mutex> lock(Shared().mutex);
    Shared().warmUpReleased.wait(lock, [this] { return WarmUpReleased(); });
}

void DriverPreload::FirstFramePresented()
{
    {
        const std::lock_guard<std::mutex> lock(Shared().mutex);
        ++Shared().firstFramesPresented;
    }
    Shared().warmUpReleased.notify_all();
}

namespace {
const bool listening = startup::ListenForFirstFrame(&DriverPreload::FirstFramePresented);
} // namespace

void DriverPreload::WaitForLoading()
{
    std::unique_lock<std::mutex> lock(Shared().mutex);
    Shared().loadingDone.wait(lock, [] { return Shared().loadingCount == 0; });
}

DriverPreload::~DriverPreload()
{
    {
        const std::lock_guard<std::mutex> lock(Shared().mutex);
        ending_ = true;
    }
    Shared().warmUpReleased.notify_all();
    if (thread_.joinable())
        thread_.join();
    // Only our references go: whatever the window loaded stays loaded.
    for (auto handle = handles_.rbegin(); handle != handles_.rend(); ++handle)
        dlclose(*handle);
}

} // namespace platform
