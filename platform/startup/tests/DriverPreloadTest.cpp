// Which driver libraries are loaded ahead of the window, a preload that no window follows or that
// has no thread, the environment it leaves, and the warm-up of the shader compiler.
#include "platform/startup/DriverPreload.h"
#include "platform/startup/CompilerWarmUp.h"
#include "platform/system/StartThread.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <dlfcn.h>
#include <gtest/gtest.h>

using platform::DriverPreload;

TEST(platform_DriverPreload, LoadsTheLibrariesOfTheDriverSdlWillUse)
{
    const std::string folder = "/usr/lib/x86_64-linux-gnu";
    const std::string driver = folder + "/dri/swrast_dri.so";
    const struct
    {
        const char* videoDriver;
        bool hasDisplay;
        std::string libraryFolder, driverPath;
        std::vector<std::string> expected;
    } cases[] = {
        // SDL takes X when a display is named, EGL otherwise.
        {"", true, folder, "", {"libGLX_mesa.so.0", driver}},
        {"", false, folder, "", {"libEGL_mesa.so.0", driver}},
        // A driver named in the environment wins over the display.
        {"offscreen", true, folder, "", {"libEGL_mesa.so.0", driver}},
        {"wayland", true, folder, "", {"libEGL_mesa.so.0", driver}},
        {"x11", false, folder, "", {"libGLX_mesa.so.0", driver}},
        // Drivers that draw without OpenGL, or that this does not know, load nothing ahead.
        {"dummy", true, folder, "", {}},
        {"kmsdrm", false, folder, "", {}},
        // The driver folder the environment names comes first (its first entry is searched first).
        {"", true, folder, "/opt/mesa/dri:/usr/lib/dri", {"libGLX_mesa.so.0", "/opt/mesa/dri/swrast_dri.so"}},
        // Without a known folder only the vendor library is loaded.
        {"", true, "", "", {"libGLX_mesa.so.0"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DriverPreload::Libraries(c.videoDriver, c.hasDisplay, c.libraryFolder, c.driverPath), c.expected)
            << "video driver '" << c.videoDriver << "', display " << c.hasDisplay << ", driver path '"
            << c.driverPath << "'";
}

// Mesa's files are loaded ahead only where Mesa is the one vendor the system can hand the window
// to: the vendors installed for X or EGL, or those the environment names.
TEST(platform_DriverPreload, LoadsMesaOnlyWhereMesaIsTheOneVendor)
{
    namespace fs = std::filesystem;
    const fs::path root = fs::absolute("vendors");
    fs::remove_all(root);
    const auto make = [&](const std::string& folder, std::vector<std::string> files) {
        fs::create_directories(root / folder);
        for (const std::string& file : files)
            std::ofstream(root / folder / file) << "";
        return (root / folder).string();
    };
    const std::string mesaOnly = make("lib-mesa", {"libGLX_mesa.so.0", "libGLX_mesa.so.0.0.0", "libGLX_indirect.so.0",
                                                   "libGL.so.1", "libSDL2-2.0.so.0"});
    const std::string withNvidia = make("lib-nvidia", {"libGLX_mesa.so.0", "libGLX_nvidia.so.0"});
    const std::string eglMesa = make("egl-mesa", {"50_mesa.json"});
    const std::string eglNvidia = make("egl-nvidia", {"10_nvidia.json", "README"});
    const std::string empty = make("empty", {});
    const struct
    {
        bool x11;
        std::string libraryFolder;
        std::vector<std::string> eglFolders;
        const char* glxNamed;
        const char* eglNamed;
        bool onlyMesa;
    } cases[] = {
        {true, mesaOnly, {}, nullptr, nullptr, true},
        {true, withNvidia, {}, nullptr, nullptr, false},
        {true, empty, {}, nullptr, nullptr, false},
        {true, root.string() + "/not-there", {}, nullptr, nullptr, false},
        {true, withNvidia, {}, "mesa", nullptr, true},
        {true, mesaOnly, {}, "nvidia", nullptr, false},
        {false, mesaOnly, {eglMesa}, nullptr, nullptr, true},
        {false, mesaOnly, {eglMesa, eglNvidia}, nullptr, nullptr, false},
        {false, mesaOnly, {empty}, nullptr, nullptr, false},
        {false, mesaOnly, {eglMesa, eglNvidia}, nullptr, "/opt/egl/50_mesa.json", true},
        {false, mesaOnly, {eglMesa}, nullptr, "/opt/egl/50_mesa.json:/opt/egl/10_nvidia.json", false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.x11 ? "X, " : "EGL, ") + c.libraryFolder + (c.glxNamed ? c.glxNamed : "") +
                     (c.eglNamed ? c.eglNamed : ""));
        for (const auto& [variable, value] :
             {std::pair{"__GLX_VENDOR_LIBRARY_NAME", c.glxNamed}, std::pair{"__EGL_VENDOR_LIBRARY_FILENAMES", c.eglNamed}})
        {
            if (value)
                setenv(variable, value, 1);
            else
                unsetenv(variable);
        }
        EXPECT_EQ(DriverPreload::OnlyMesa(DriverPreload::Vendors(c.x11, c.libraryFolder, c.eglFolders)), c.onlyMesa);
    }
    unsetenv("__GLX_VENDOR_LIBRARY_NAME");
    unsetenv("__EGL_VENDOR_LIBRARY_FILENAMES");
}

// A start that fails before its window (a wrong data folder, say) ends while the driver may still be
// loading: the end waits for the loading and lets go of the libraries (the sanitized builds see a
// thread left running or a race), and a second preload loads them again.
TEST(platform_DriverPreload, EndsCleanlyWhenNoWindowFollows)
{
    for (int run = 0; run < 2; ++run)
        DriverPreload preload;
}

// Without a thread for the loading the window loads its driver itself: nothing is left loading for
// it to wait for.
TEST(platform_DriverPreload, WithoutAThreadNothingIsLeftLoading)
{
    const platform::ThreadStartLimit none(0);
    const DriverPreload preload;
    DriverPreload::WaitForLoading();
}

// Without a session bus in the environment, D-Bus would fork the program to look for one; the
// preload hides that for SDL's start only: whatever the program starts later sees the environment
// it was given.
TEST(platform_DriverPreload, LeavesTheSessionBusVariableAsItFoundIt)
{
    const char* const variable = "DBUS_SESSION_BUS_ADDRESS";
    for (const char* given : {static_cast<const char*>(nullptr), "unix:path=/run/user/1000/bus"})
    {
        SCOPED_TRACE(given ? given : "unset");
        if (given)
            setenv(variable, given, 1);
        else
            unsetenv(variable);
        {
            DriverPreload preload;
            const char* seen = std::getenv(variable);
            EXPECT_EQ(seen ? std::string(seen) : "unset", given ? given : "unset");
        }
    }
    unsetenv(variable);
}

// The warm-up compiles its shader in a windowless context where the driver offers one (the tests'
// Mesa does), and does nothing once cancelled or without EGL.
TEST(platform_CompilerWarmUp, CompilesUnlessCancelledOrWithoutEgl)
{
    void* egl = dlopen("libEGL.so.1", RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(egl, nullptr) << dlerror();
    {
        const platform::CompilerWarmUp warmUp(egl, [] { return false; });
        EXPECT_TRUE(warmUp.Compiled());
    }
    // Cancelled after the display is up: the context and the shader are not made.
    int asked = 0;
    {
        const platform::CompilerWarmUp warmUp(egl, [&asked] { return ++asked > 1; });
        EXPECT_FALSE(warmUp.Compiled());
    }
    EXPECT_EQ(asked, 2);
    EXPECT_FALSE(platform::CompilerWarmUp(nullptr, [] { return false; }).Compiled());
    dlclose(egl);
}
