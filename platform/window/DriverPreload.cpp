// The drawing driver's libraries loaded ahead of the first window.
#include "platform/window/DriverPreload.h"

#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <system_error>
#include <utility>

#include <SDL2/SDL.h>
#include <dlfcn.h>
#include <sys/stat.h>

namespace platform {
namespace {

// How many preloads are still loading, for windows that wait for them.
std::mutex loadingMutex;
std::condition_variable loadingDone;
int loadingCount = 0;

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

} // namespace

std::vector<std::string> DriverPreload::Libraries(const std::string& videoDriver, bool hasDisplay,
                                                  const std::string& libraryFolder, const std::string& driverPath)
{
    // SDL takes an X display first; with none, or when told to draw offscreen or on Wayland, its
    // OpenGL comes through EGL. Its dummy driver draws nothing.
    const bool x11 = videoDriver.empty() ? hasDisplay : videoDriver == "x11";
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

DriverPreload::DriverPreload()
{
    const char* display = std::getenv("DISPLAY");
    std::vector<std::string> libraries = Libraries(Environment("SDL_VIDEODRIVER"), display && *display,
                                                   LibraryFolder(), Environment("LIBGL_DRIVERS_PATH"));
    if (libraries.empty())
        return;
    // A dlopen or dlsym waits while another thread loads a library, and the driver holds the
    // loader for most of its loading. SDL looks its D-Bus library up when its first subsystem
    // starts (it keeps it until SDL quits): that happens here, so that the video's start, which
    // follows at once, runs beside the loading instead of behind it.
    if (SDL_InitSubSystem(SDL_INIT_EVENTS) == 0)
        SDL_QuitSubSystem(SDL_INIT_EVENTS);
    {
        const std::lock_guard<std::mutex> lock(loadingMutex);
        ++loadingCount;
    }
    const auto loaded = [] {
        {
            const std::lock_guard<std::mutex> lock(loadingMutex);
            --loadingCount;
        }
        loadingDone.notify_all();
    };
    try
    {
        thread_ = std::thread([this, loaded, libraries = std::move(libraries)] {
            for (const std::string& library : libraries)
            {
                // A path that is not there (another driver, another layout) is left to the window.
                if (library.find('/') != std::string::npos && !IsFile(library))
                    continue;
                if (void* handle = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL))
                    handles_.push_back(handle);
            }
            loaded();
        });
    }
    catch (const std::system_error&)
    {
        // No thread to spare: the window loads its driver itself.
        loaded();
    }
}

void DriverPreload::WaitForLoading()
{
    std::unique_lock<std::mutex> lock(loadingMutex);
    loadingDone.wait(lock, [] { return loadingCount == 0; });
}

DriverPreload::~DriverPreload()
{
    if (thread_.joinable())
        thread_.join();
    // Only our references go: whatever the window loaded stays loaded.
    for (auto handle = handles_.rbegin(); handle != handles_.rend(); ++handle)
        dlclose(*handle);
}

} // namespace platform
