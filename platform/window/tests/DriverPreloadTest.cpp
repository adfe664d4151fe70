// Which driver libraries are loaded ahead of the window, and a preload that no window follows.
#include "platform/window/DriverPreload.h"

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

// A start that fails before its window (a wrong data folder, say) ends while the driver may still be
// loading: the end waits for the loading and lets go of the libraries (the sanitized builds see a
// thread left running or a race), and a second preload loads them again.
TEST(platform_DriverPreload, EndsCleanlyWhenNoWindowFollows)
{
    for (int run = 0; run < 2; ++run)
        DriverPreload preload;
}
