// Loads the libraries of the window's drawing driver on a thread of its own,
// so that the program's work before its window opens overlaps with it.
#pragma once

#include <string>
#include <thread>
#include <vector>

namespace platform {

// Made at the top of main, before any other thread starts (it changes the
// environment for a moment), and kept until main returns. Opening the first
// window loads the driver's libraries, a software renderer's compiler among
// them: tens of milliseconds of relocations on the thread that waits for the
// window. Loaded here first, they are found loaded when the window asks for
// them. A window opened sooner waits for the rest of the loading (it would
// wait for the loader's lock anyway), so the driver is used only once it is
// whole. Once loaded, the thread readies the driver's shader compiler for the
// window's first shaders (CompilerWarmUp) and holds it ready until the window
// has presented its first frame. The destructor waits for the thread; the
// libraries stay loaded while anything else still uses them.
class DriverPreload
{
public:
    DriverPreload();
    ~DriverPreload();
    DriverPreload(const DriverPreload&) = delete;
    DriverPreload& operator=(const DriverPreload&) = delete;

    // Returns once no preload is loading (at once where none was started).
    static void WaitForLoading();
    // Hears the first frame presented (startup::FirstFramePresented): the preloads let go of the contexts that held the shader compiler
    // ready for it (see CompilerWarmUp). Letting go ends the renderer's threads
    // and frees their memory, tens of milliseconds on the preload's thread
    // that hold the locks of the program's thread stacks and memory map; done
    // as soon as the window's first shaders were compiled, the start-up's own
    // thread creations and allocations waited for them on the way to the
    // first frame.
    static void FirstFramePresented();

    // The files the driver of this session would load, in loading order;
    // none where no drawing driver is used. For the video driver SDL is told
    // to use (empty: none named), whether an X display is named, the folder
    // of the system's libraries and the driver folder the environment names
    // (empty: none).
    static std::vector<std::string> Libraries(const std::string& videoDriver, bool hasDisplay,
                                              const std::string& libraryFolder, const std::string& driverPath);
    // Whether SDL will draw on an X display, for the video driver it is told to use and whether a
    // display is named.
    static bool DrawsOnX(const std::string& videoDriver, bool hasDisplay);
    // The OpenGL vendors the system's dispatch library (libglvnd) may hand a window to: under X
    // the GLX vendor libraries of the library folder (libGLX_<vendor>.so.0), otherwise the EGL
    // vendor files of the folders (<order>_<vendor>.json); where the environment names them
    // (__GLX_VENDOR_LIBRARY_NAME, __EGL_VENDOR_LIBRARY_FILENAMES), those.
    static std::vector<std::string> Vendors(bool x11, const std::string& libraryFolder,
                                            const std::vector<std::string>& eglVendorFolders);
    // Whether the vendors are Mesa's alone.
    static bool OnlyMesa(const std::vector<std::string>& vendors);

private:
    // On the thread, once the driver is loaded: readies the shader compiler
    // and holds it ready until the window's first frame is presented or this
    // preload ends.
    void WarmUpCompiler(void* egl);
    // Under the loading lock.
    bool WarmUpReleased() const;

    // Under the loading lock: the count of first frames this preload was
    // made after, and whether it is ending.
    int releasedAt_ = 0;
    bool ending_ = false;
    // Written by the thread only, read after it has been joined.
    std::vector<void*> handles_;
    std::thread thread_;
};

} // namespace platform
