// Loads the libraries of the window's drawing driver on a thread of its own,
// so that the program's work before its window opens overlaps with it.
#pragma once

#include <string>
#include <thread>
#include <vector>

namespace platform {

// Made at the top of main and kept until main returns. Opening the first
// window loads the driver's libraries, a software renderer's compiler among
// them: tens of milliseconds of relocations on the thread that waits for the
// window. Loaded here first, they are found loaded when the window asks for
// them. A window opened sooner waits for the rest of the loading (it would
// wait for the loader's lock anyway), so the driver is used only once it is
// whole. The destructor waits for the thread; the libraries stay loaded while
// anything else still uses them.
class DriverPreload
{
public:
    DriverPreload();
    ~DriverPreload();
    DriverPreload(const DriverPreload&) = delete;
    DriverPreload& operator=(const DriverPreload&) = delete;

    // Returns once no preload is loading (at once where none was started).
    static void WaitForLoading();

    // The files the driver of this session would load, in loading order;
    // none where no drawing driver is used. For the video driver SDL is told
    // to use (empty: none named), whether an X display is named, the folder
    // of the system's libraries and the driver folder the environment names
    // (empty: none).
    static std::vector<std::string> Libraries(const std::string& videoDriver, bool hasDisplay,
                                              const std::string& libraryFolder, const std::string& driverPath);

private:
    // Written by the thread only, read after it has been joined.
    std::vector<void*> handles_;
    std::thread thread_;
};

} // namespace platform
