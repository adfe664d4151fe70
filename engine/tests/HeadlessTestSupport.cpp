// Starting the headless engine for the drawing tests, and reading where its draws land.
#include "engine/tests/HeadlessTestSupport.h"

#include <gtest/gtest.h>

// In widescreen on 1920 x 1080, 768 logical rows fill 1080 pixels (scale 1080 / 768 = 1.40625), so
// 1024 columns become 1440 pixels, centred with (1920 - 1440) / 2 = 240 on each side.
const SScreen kScreens[2] = {{"window", false, 1.0f, 0.0f}, {"widescreen", true, 1.40625f, 240.0f}};

void StartEngine(CHeadlessEngine& engine, bool widescreen, int desktopWidth, int desktopHeight, int safeWidth,
                 int safeHeight)
{
    // The display offers the desktop's size besides 1024 x 768, so widescreen full screen can take
    // the desktop mode.
    engine.displayModes = {{desktopWidth, desktopHeight, 32, 60}, {1024, 768, 32, 60}};
    engine.System_SetStateInt(ORB_SCREENWIDTH, 1024);
    engine.System_SetStateInt(ORB_SCREENHEIGHT, 768);
    engine.System_SetStateInt(ORB_DESKTOPWIDTH, desktopWidth);
    engine.System_SetStateInt(ORB_DESKTOPHEIGHT, desktopHeight);
    engine.System_SetStateInt(ORB_SAFEWIDTH, safeWidth);
    engine.System_SetStateInt(ORB_SAFEHEIGHT, safeHeight);
    engine.System_SetStateBool(ORB_WINDOWED, !widescreen);
    engine.System_SetStateBool(ORB_WIDESCREEN, widescreen);
    // This fatal assertion returns only from StartEngine, so a caller goes on unless it checks for
    // failures itself.
    ASSERT_TRUE(engine.Start());
}

SPoint BackBufferLanding(CHeadlessEngine& engine, const platform::graphics::DrawRecord& draw,
                         const platform::graphics::Vertex& vertex)
{
    // The device's current back-buffer size is read at each call, so the landing follows a resize,
    // e.g. 1280 x 720 after Window().Resize.
    const platform::graphics::PresentParameters& backBuffer = engine.Device().Parameters();
    return Landing(draw, vertex, backBuffer.width, backBuffer.height);
}
