// The window and the device made while the driver's libraries are still loading on another thread.
#include "platform/graphics/gl/tests/GlFixture.h"
#include "platform/startup/DriverPreload.h"

namespace {

// Constructed before the fixture's SetUp opens the window, destroyed after its TearDown.
class GlPreloaded : public GlFixture
{
protected:
    platform::DriverPreload preload;
};

} // namespace

TEST_F(GlPreloaded, AWindowOpenedWhileItsDriverLoadsDraws)
{
    auto red = MakeTexture(2, 2, {0xFFFF0000, 0xFFFF0000, 0xFFFF0000, 0xFFFF0000});
    ASSERT_NE(red, nullptr);
    device->Clear(platform::graphics::kClearTarget, 0xFF000000, 1, 0);
    device->SetTexture(0, red.get());
    DrawQuad(8, 8, 24, 24, 0xFFFFFFFF);
    EXPECT_TRUE(ColorNear(Pixel(16, 16), 0xFFFF0000));
    EXPECT_TRUE(ColorNear(Pixel(40, 40), 0xFF000000));
}
