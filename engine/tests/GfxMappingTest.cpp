// The logical screen on the back buffer: fitted to the window's size or in
// widescreen, clipping from logical rectangles, clears, the view transform
// and render targets.
#include "engine/ScreenMapping.h"
#include "engine/tests/HeadlessTestSupport.h"
#include "platform/window/PointScale.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

using platform::graphics::Rect;

namespace {

Rect ClipOf(CHeadlessEngine& engine, int x, int y, int w, int h)
{
    engine.Gfx_SetClipping(x, y, w, h);
    return engine.Device().State().clip;
}

// Draws the whole 1024 x 768 screen and checks that it lands from the top to the bottom of the
// back buffer, between left and right.
void ExpectTheScreenFillsTheBackBuffer(CHeadlessEngine& engine, int backWidth, int backHeight, float left,
                                       float right)
{
    ASSERT_TRUE(engine.Gfx_BeginScene());
    orbQuad screen = MakeQuad(0, 0, 1024, 768);
    engine.Gfx_RenderQuad(&screen);
    engine.Gfx_EndScene();
    const auto& draw = engine.Device().Draws().back();
    SPoint topLeft = Landing(draw, draw.vertices[0], backWidth, backHeight);
    SPoint bottomRight = Landing(draw, draw.vertices[2], backWidth, backHeight);
    EXPECT_NEAR(topLeft.x, left, 0.01);
    EXPECT_NEAR(topLeft.y, 0, 0.01);
    EXPECT_NEAR(bottomRight.x, right, 0.01);
    EXPECT_NEAR(bottomRight.y, backHeight, 0.01);
}

} // namespace

TEST(GfxMapping, WidescreenScaleOffsetsAndMargins)
{
    struct Case
    {
        int desktopWidth, desktopHeight, safeWidth, safeHeight;
        float scale;
        int offsetX, offsetY, marginX, marginY;
    } cases[] = {
        {1920, 1080, 1024, 768, 1.40625f, 240, 0, 0, 0},
        {1024, 768, 1024, 768, 1.0f, 0, 0, 0, 0},
        {1280, 1024, 1024, 768, 1.25f, 0, -32, 0, 0},        // bars above and below
        {1920, 1080, 900, 768, 1.40625f, 240, 0, 87, 0},     // a narrower safe area crops the sides
        {1920, 1080, 1366, 768, 1.40625f, 240, 0, -240, 0},  // a wider one reaches into the bars, no further
    };
    for (const Case& c : cases)
    {
        SScreenMapping m = SScreenMapping::Make(true, 1024, 768, c.desktopWidth, c.desktopHeight, c.safeWidth,
                                                c.safeHeight);
        EXPECT_FLOAT_EQ(m.scale, c.scale) << c.desktopWidth << " x " << c.desktopHeight;
        EXPECT_EQ(m.offsetX, c.offsetX) << c.desktopWidth << " x " << c.desktopHeight;
        EXPECT_EQ(m.offsetY, c.offsetY) << c.desktopWidth << " x " << c.desktopHeight;
        EXPECT_EQ(m.marginX, c.marginX) << c.safeWidth;
        EXPECT_EQ(m.marginY, c.marginY) << c.safeWidth;
    }
    // Outside widescreen full screen the safe size crops nothing.
    SScreenMapping windowed = SScreenMapping::Make(false, 1024, 768, 1920, 1080, 900, 700);
    EXPECT_EQ(windowed.marginX + windowed.marginY, 0);
}

TEST(GfxMapping, AWindowOfAnySizeShowsTheWholePictureAndClicksMapBackThroughTheSameFit)
{
    // The mouse arrives in the window's points, the picture is drawn in its
    // drawable pixels (twice as many each way on a high-density display).
    struct Case
    {
        int pointsWide, pointsHigh, pixelsWide, pixelsHigh;
        float scale;
        int offsetX, offsetY;  // the left bar's width, minus the top bar's height
        int clickX, clickY;    // in points
        float x, y;            // the logical point clicked
    } cases[] = {
        {1024, 768, 1024, 768, 1.0f, 0, 0, 100, 200, 100, 200},
        {1280, 720, 1280, 720, 0.9375f, 160, 0, 640, 360, 512, 384},  // bars left and right
        {1280, 720, 1280, 720, 0.9375f, 160, 0, 100, 50, 0, 50 / 0.9375f},  // in the left bar: on the edge
        {800, 700, 800, 700, 0.78125f, 0, -50, 400, 350, 512, 384},   // bars above and below
        {800, 700, 800, 700, 0.78125f, 0, -50, 400, 690, 512, 767},   // in the bottom bar
        {1366, 768, 1366, 768, 1.0f, 171, 0, 181, 5, 10, 5},
        {1024, 768, 2048, 1536, 2.0f, 0, 0, 100, 200, 100, 200},       // high density
        {1280, 720, 2560, 1440, 1.875f, 320, 0, 640, 360, 512, 384},
        {512, 384, 512, 384, 0.5f, 0, 0, 511, 383, 1022, 766},        // smaller than the game
    };
    for (const Case& c : cases)
    {
        const std::string which = std::to_string(c.pointsWide) + " x " + std::to_string(c.pointsHigh) + " (" +
                                  std::to_string(c.pixelsWide) + " x " + std::to_string(c.pixelsHigh) + "), " +
                                  std::to_string(c.clickX) + ", " + std::to_string(c.clickY);
        SScreenMapping m = SScreenMapping::Make(false, 1024, 768, c.pixelsWide, c.pixelsHigh, 1024, 768);
        EXPECT_FLOAT_EQ(m.scale, c.scale) << which;
        EXPECT_EQ(m.offsetX, c.offsetX) << which;
        EXPECT_EQ(m.offsetY, c.offsetY) << which;
        float x = static_cast<float>(platform::PointsToPixels(c.clickX, c.pointsWide, c.pixelsWide));
        float y = static_cast<float>(platform::PointsToPixels(c.clickY, c.pointsHigh, c.pixelsHigh));
        m.ToVirtual(x, y);
        m.ClampToVisible(x, y);
        EXPECT_FLOAT_EQ(x, c.x) << which;
        EXPECT_FLOAT_EQ(y, c.y) << which;
    }
}

TEST(GfxMapping, AResizedWindowDrawsAndReadsClicksThroughOneFit)
{
    CHeadlessEngine engine;
    StartEngine(engine, false);
    engine.Window().Resize(1280, 720);
    orbInputEvent click{};
    engine.RunFrame([] {});
    // The device draws at the window's new size, the picture between bars.
    EXPECT_EQ(engine.Device().Parameters().width, 1280);
    EXPECT_EQ(engine.Device().Parameters().height, 720);
    ASSERT_TRUE(engine.Gfx_BeginScene());
    engine.Gfx_Clear(0);
    EXPECT_EQ(engine.Device().State().clip, (Rect{160, 0, 960, 720}));
    engine.Gfx_EndScene();
    ExpectTheScreenFillsTheBackBuffer(engine, 1280, 720, 160, 1120);

    // A click where logical (320, 400) was drawn reads as that point.
    engine.Window().PushMouse(platform::WindowEventType::ButtonDown, 160 + 300, 375, ORBK_LBUTTON);
    engine.RunFrame([&] { engine.Input_GetEvent(&click); });
    EXPECT_EQ(click.type, INPUT_MBUTTONDOWN);
    EXPECT_FLOAT_EQ(click.x, 320.0f);
    EXPECT_FLOAT_EQ(click.y, 400.0f);

    // A minimised window (no area) keeps the last fit.
    engine.Window().Resize(0, 0);
    engine.RunFrame([] {});
    EXPECT_EQ(engine.Device().Parameters().width, 1280);
}

TEST(GfxMapping, WindowAndLogicalCoordinatesMapBothWays)
{
    SScreenMapping m = SScreenMapping::Make(true, 1024, 768, 1280, 1024, 1024, 768);
    float x = 0, y = 0;
    m.ToScreen(x, y);
    EXPECT_FLOAT_EQ(x, 0.0f);
    EXPECT_FLOAT_EQ(y, 32.0f);
    x = 1024, y = 768;
    m.ToScreen(x, y);
    EXPECT_FLOAT_EQ(x, 1280.0f);
    EXPECT_FLOAT_EQ(y, 992.0f);
    m.ToVirtual(x, y);
    EXPECT_FLOAT_EQ(x, 1024.0f);
    EXPECT_FLOAT_EQ(y, 768.0f);
}

TEST(GfxMapping, QuadsLandScaledAndCentredInWidescreen)
{
    CHeadlessEngine engine;
    StartEngine(engine, true);
    EXPECT_EQ(engine.Device().Parameters().width, 1920);
    EXPECT_EQ(engine.Window().Mode(), platform::WindowMode::Widescreen);
    ExpectTheScreenFillsTheBackBuffer(engine, 1920, 1080, 240, 1680);
}

TEST(GfxMapping, QuadsLandOneToOneInAWindow)
{
    CHeadlessEngine engine;
    StartEngine(engine, false);
    EXPECT_EQ(engine.Device().Parameters().width, 1024);
    ASSERT_TRUE(engine.Gfx_BeginScene());
    orbQuad quad = MakeQuad(10, 20, 30, 40);
    engine.Gfx_RenderQuad(&quad);
    engine.Gfx_EndScene();
    const auto& draw = engine.Device().Draws().at(0);
    SPoint corner = Landing(draw, draw.vertices[2], 1024, 768);
    EXPECT_NEAR(corner.x, 40, 0.01);
    EXPECT_NEAR(corner.y, 60, 0.01);
}

TEST(GfxMapping, ClippingCutsLogicalRectanglesToTheVisibleArea)
{
    struct Case
    {
        bool widescreen;
        int safeWidth;
        int x, y, w, h;
        Rect clip;
    } cases[] = {
        {false, -1, 0, 0, 0, 0, {0, 0, 1024, 768}},
        {false, -1, -10, 20, 100, 100, {0, 20, 90, 100}},
        {false, -1, 1000, 0, 100, 50, {1000, 0, 24, 50}},
        {false, -1, 2000, 900, 10, 10, {1024, 768, 0, 0}},
        {true, -1, 0, 0, 0, 0, {240, 0, 1440, 1080}},
        {true, -1, 10, 10, 100, 100, {254, 14, 140, 140}},
        {true, -1, -100, 0, 200, 50, {240, 0, 140, 70}},
        {true, 900, 0, 0, 0, 0, {327, 0, 1263, 1080}},  // the truncations lose three pixels
        {true, 900, 0, 0, 50, 50, {327, 0, 0, 70}},
        // Scaled past what an int holds, far off to either side, or reaching across the screen.
        {true, -1, INT_MAX - 5, 0, INT_MAX, 50, {1680, 0, 0, 70}},
        {true, -1, INT_MIN, 0, INT_MAX, 50, {240, 0, 0, 70}},
        {true, -1, -1000000000, 0, 2000000000, 50, {240, 0, 1440, 70}},
        {true, -1, 0, INT_MIN, 50, INT_MAX, {240, 0, 70, 0}},
    };
    for (const Case& c : cases)
    {
        CHeadlessEngine engine;
        StartEngine(engine, c.widescreen, 1920, 1080, c.safeWidth, c.safeWidth < 0 ? -1 : 768);
        EXPECT_EQ(ClipOf(engine, c.x, c.y, c.w, c.h), c.clip)
            << (c.widescreen ? "widescreen " : "windowed ") << c.x << ", " << c.y << ", " << c.w << ", " << c.h;
    }
}

TEST(GfxMapping, ClearingTakesTheBarsAndThenClipsToThePicture)
{
    CHeadlessEngine engine;
    StartEngine(engine, true);
    ASSERT_TRUE(engine.Gfx_BeginScene());
    engine.Device().ClearRecords();
    engine.Gfx_Clear(0xFF102030);
    ASSERT_EQ(engine.Device().Clears().size(), 1u);
    const auto& clear = engine.Device().Clears()[0];
    EXPECT_EQ(clear.color, 0xFF102030u);
    // Without a depth buffer only the colour is cleared.
    EXPECT_EQ(clear.flags, 1u);
    EXPECT_TRUE(engine.Device().State().clipped);
    EXPECT_EQ(engine.Device().State().clip, (Rect{240, 0, 1440, 1080}));
    engine.Gfx_EndScene();
    EXPECT_EQ(engine.Device().Presents(), 1);
}

TEST(GfxMapping, AZBufferIsClearedWithTheStencil)
{
    CHeadlessEngine engine;
    engine.System_SetStateBool(ORB_ZBUFFER, true);
    StartEngine(engine, false);
    EXPECT_TRUE(engine.Device().Parameters().depthStencil);
    ASSERT_TRUE(engine.Gfx_BeginScene());
    EXPECT_TRUE(engine.Device().State().depthTest);
    engine.Gfx_Clear(0);
    const auto& clear = engine.Device().Clears().back();
    EXPECT_EQ(clear.flags, 7u);
    EXPECT_EQ(clear.z, 1.0f);
    EXPECT_EQ(clear.stencil, 1u);
    engine.Gfx_EndScene();
}

TEST(GfxMapping, TheTransformScalesAndTurnsAboutAPointThenMoves)
{
    CHeadlessEngine engine;
    StartEngine(engine, false);
    ASSERT_TRUE(engine.Gfx_BeginScene());
    orbQuad quad = MakeQuad(101, 100, 1, 1);
    // Twice the size and a quarter turn about (100, 100), then 10 to the right.
    // The rotation turns against the entities' angles, which callers pass negated.
    engine.Gfx_SetTransform(100, 100, 10, 0, static_cast<float>(M_PI / 2), 2, 2);
    engine.Gfx_RenderQuad(&quad);
    engine.Gfx_SetTransform();
    engine.Gfx_RenderQuad(&quad);
    engine.Gfx_EndScene();
    const auto& draws = engine.Device().Draws();
    ASSERT_EQ(draws.size(), 2u);
    SPoint turned = Landing(draws[0], draws[0].vertices[0], 1024, 768);
    EXPECT_NEAR(turned.x, 110, 0.01);
    EXPECT_NEAR(turned.y, 98, 0.01);
    SPoint plain = Landing(draws[1], draws[1].vertices[0], 1024, 768);
    EXPECT_NEAR(plain.x, 101, 0.01);
    EXPECT_NEAR(plain.y, 100, 0.01);
}

TEST(GfxMapping, TargetsAreDrawnAndClippedInTheirOwnPixels)
{
    CHeadlessEngine engine;
    StartEngine(engine, true);
    HTARGET target = engine.Target_Create(200, 100, false);
    ASSERT_NE(target, 0u);
    ASSERT_TRUE(engine.Gfx_BeginScene(target));
    engine.Gfx_Clear(0xFF0000FF);
    EXPECT_EQ(engine.Device().Clears().back().target, engine.Device().CurrentTarget());
    EXPECT_EQ(ClipOf(engine, 0, 0, 0, 0), (Rect{0, 0, 256, 128}));
    EXPECT_EQ(ClipOf(engine, -10, 90, 50, 50), (Rect{0, 90, 40, 38}));
    orbQuad quad = MakeQuad(10, 20, 30, 40);
    engine.Gfx_RenderQuad(&quad);
    engine.Gfx_EndScene();
    const auto& draw = engine.Device().Draws().back();
    EXPECT_NE(draw.target, nullptr);
    SPoint corner = Landing(draw, draw.vertices[2], 256, 128);
    EXPECT_NEAR(corner.x, 40, 0.01);
    EXPECT_NEAR(corner.y, 60, 0.01);
    // A scene on a target is not presented.
    EXPECT_EQ(engine.Device().Presents(), 0);
}

TEST(GfxMapping, ALostDeviceComesBackWithItsTargetsAndTellsTheGame)
{
    static int restores = 0;
    restores = 0;
    CHeadlessEngine engine;
    engine.System_SetStateFunc(ORB_GFXRESTOREFUNC, [] { return ++restores > 0; });
    StartEngine(engine, false);
    HTARGET target = engine.Target_Create(64, 64, true);
    HTEXTURE before = engine.Target_GetTexture(target);
    ASSERT_NE(before, 0u);
    EXPECT_EQ(engine.Texture_GetWidth(before), 64);

    engine.Device().Lose();
    EXPECT_TRUE(engine.Gfx_BeginScene());
    EXPECT_EQ(restores, 1);
    HTEXTURE after = engine.Target_GetTexture(target);
    EXPECT_NE(after, 0u);
    EXPECT_NE(after, before);
    EXPECT_EQ(engine.Texture_GetWidth(before), 0);
    EXPECT_EQ(engine.Texture_GetWidth(after), 64);
    engine.Gfx_EndScene();
    ASSERT_TRUE(engine.Gfx_BeginScene(target));
    engine.Gfx_EndScene();

    // Gfx_IsDeviceLost restores as well, the same way.
    engine.Device().Lose();
    EXPECT_FALSE(engine.Gfx_IsDeviceLost());
    EXPECT_EQ(restores, 2);
    EXPECT_NE(engine.Target_GetTexture(target), after);
}

TEST(GfxMapping, ASceneCannotBeginTwiceNorOnAnUnknownTarget)
{
    CHeadlessEngine engine;
    StartEngine(engine, false);
    ASSERT_TRUE(engine.Gfx_BeginScene());
    EXPECT_FALSE(engine.Gfx_BeginScene());
    EXPECT_STREQ(engine.System_GetErrorMessage(), "Gfx_BeginScene: Scene is already being rendered");
    engine.Gfx_EndScene();
    EXPECT_FALSE(engine.Gfx_BeginScene(12345));
    EXPECT_STREQ(engine.System_GetErrorMessage(), "Gfx_BeginScene: Can't set render target");
}
