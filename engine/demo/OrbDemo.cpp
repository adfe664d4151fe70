// Opens a 1024 x 768 window through the engine core and draws textured,
// rotated, alpha-blended, additive and masked quads, lines, a clipped area
// and a render target, and over them an animated sprite, a particle fountain
// and text in the built-in "SystemFont" and in a BMFont font (DemoFont.fnt
// beside the program, made by the build). Escape ends, Enter switches between window and full
// screen, "--widescreen" starts in widescreen full screen. With
// SDL_VIDEODRIVER=offscreen it draws a few frames, saves a snapshot
// (shotNNN.bmp beside the program) and exits.
#include "engine/ORB.h"
#include "engine/demo/DemoPrimitives.h"
#include "engine/demo/DemoTexture.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

constexpr int kScreenWidth = 1024;
constexpr int kScreenHeight = 768;
constexpr int kKeyEnter = 0x0D;
constexpr int kKeyEscape = 0x1B;

struct SDemo
{
    ORB* orb = nullptr;
    HTEXTURE checker = 0, disc = 0, star = 0;
    HTARGET target = 0;
    std::unique_ptr<CDemoPrimitives> primitives;
    int framesLeft = -1;  // -1: until the window closes
} g_demo;

// A quad of w x h centred on (cx, cy), turned by angle, over the whole
// picture and the whole mask.
orbQuad Quad(float cx, float cy, float w, float h, float angle, HTEXTURE texture, std::uint32_t color, int blend)
{
    orbQuad quad{};
    const float corners[4][2] = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
    float c = std::cos(angle), s = std::sin(angle);
    for (int i = 0; i < 4; ++i)
    {
        float x = corners[i][0] * w, y = corners[i][1] * h;
        float u = corners[i][0] + 0.5f, v = corners[i][1] + 0.5f;
        quad.v[i] = orbVertex{cx + x * c - y * s, cy + x * s + y * c, 0.5f, color, u, v, u, v};
    }
    quad.tex = texture;
    quad.blend = blend;
    quad.maskScaleX = quad.maskScaleY = 1.0f;
    quad.clamp = true;
    return quad;
}

void DrawIntoTarget(ORB& orb, float time)
{
    if (!orb.Gfx_BeginScene(g_demo.target))
        return;
    orb.Gfx_Clear(0xFF000000);
    orbQuad quad = Quad(128, 128, 160, 160, time, g_demo.checker, 0xFFFFFFFF, BLEND_DEFAULT);
    orb.Gfx_RenderQuad(&quad);
    orb.Gfx_EndScene();
}

bool Frame()
{
    ORB& orb = *g_demo.orb;
    if (orb.Input_KeyDown(kKeyEscape))
        return true;
    if (orb.Input_KeyDown(kKeyEnter))
        orb.System_ToggleFullscreen();
    g_demo.primitives->Update(orb.Timer_GetDelta());
    return g_demo.framesLeft >= 0 && --g_demo.framesLeft < 0;
}

bool Render()
{
    ORB& orb = *g_demo.orb;
    float time = orb.Timer_GetTime();
    DrawIntoTarget(orb, time);
    if (!orb.Gfx_BeginScene())
        return false;
    orb.Gfx_Clear(0xFF101828);

    // Rotated, alpha-blended checkers.
    for (int i = 0; i < 8; ++i)
    {
        orbQuad quad = Quad(120.0f + i * 110, 130, 90, 90, time * (0.5f + i * 0.2f), g_demo.checker,
                            (static_cast<std::uint32_t>(80 + i * 22) << 24) | 0xFFFFFF, BLEND_DEFAULT);
        orb.Gfx_RenderQuad(&quad);
    }
    // Additive glows, tinted by adding the vertex colour.
    for (int i = 0; i < 12; ++i)
    {
        float a = time + i * 0.5236f;
        orbQuad quad = Quad(260 + 120 * std::cos(a), 420 + 120 * std::sin(a), 96, 96, 0, g_demo.disc,
                            0xC0203060, BLEND_COLORADD);
        orb.Gfx_RenderQuad(&quad);
    }
    // The checker cut out by a star-shaped mask, the mask sliding.
    orbQuad masked = Quad(580, 420, 220, 220, time * 0.3f, g_demo.checker, 0xFFFFFFFF, BLEND_DEFAULT);
    masked.maskTex = g_demo.star;
    masked.maskOffsetU = 0.1f * std::sin(time);
    orb.Gfx_RenderQuad(&masked);
    // The render target's picture.
    orbQuad target = Quad(880, 380, 170, 170, -time * 0.2f, orb.Target_GetTexture(g_demo.target), 0xFFFFFFFF,
                          BLEND_DEFAULT);
    orb.Gfx_RenderQuad(&target);
    // A clipped strip of spinning discs and a fan of lines.
    orb.Gfx_SetClipping(100, 600, 824, 100);
    for (int i = 0; i < 20; ++i)
    {
        orbQuad quad = Quad(60.0f + i * 50 + std::fmod(time * 80, 50.0f), 650, 80, 80, 0, g_demo.disc,
                            0xFFFFC040, BLEND_DEFAULT);
        orb.Gfx_RenderQuad(&quad);
    }
    orb.Gfx_SetClipping();
    for (int i = 0; i < 32; ++i)
    {
        float a = time * 0.5f + i * 0.19635f;
        orb.Gfx_RenderLine(512, 740, 512 + 300 * std::cos(a), 740 - 30 * std::fabs(std::sin(a)), 0xFF80FF80);
    }
    g_demo.primitives->Render();
    orb.Gfx_EndScene();
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    bool widescreen = false;
    for (int i = 1; i < argc; ++i)
        widescreen = widescreen || std::strcmp(argv[i], "--widescreen") == 0;
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    bool offscreen = driver && std::strcmp(driver, "offscreen") == 0;

    ORB* orb = orbCreate();
    g_demo.orb = orb;
    orb->System_SetStateBool(ORB_USESOUND, false);
    orb->System_SetStateBool(ORB_WINDOWED, !widescreen);
    orb->System_SetStateBool(ORB_WIDESCREEN, widescreen);
    orb->System_SetStateBool(ORB_HIDEMOUSE, false);
    orb->System_SetStateInt(ORB_SCREENWIDTH, kScreenWidth);
    orb->System_SetStateInt(ORB_SCREENHEIGHT, kScreenHeight);
    orb->System_SetStateInt(ORB_FPS, 60);
    orb->System_SetStateString(ORB_TITLE, reinterpret_cast<const char*>(u"ORB demo"));
    orb->System_SetStateFunc(ORB_FRAMEFUNC, Frame);
    orb->System_SetStateFunc(ORB_RENDERFUNC, Render);
    if (!orb->System_Initiate())
    {
        std::fprintf(stderr, "orb_demo: %s\n", orb->System_GetErrorMessage());
        orb->Release();
        return 1;
    }

    g_demo.checker = PaintTexture(*orb, 64, 64, [](float x, float y) -> std::uint32_t {
        return ((int(x * 8) + int(y * 8)) & 1) ? 0xFFE0C040 : 0xFF3060C0;
    });
    g_demo.disc = PaintTexture(*orb, 64, 64, [](float x, float y) -> std::uint32_t {
        float d = std::sqrt((x - 0.5f) * (x - 0.5f) + (y - 0.5f) * (y - 0.5f)) * 2;
        return static_cast<std::uint32_t>((d >= 1 ? 0 : 1 - d * d) * 255) << 24 | 0xFFFFFF;
    });
    g_demo.star = PaintTexture(*orb, 64, 64, [](float x, float y) -> std::uint32_t {
        float dx = x - 0.5f, dy = y - 0.5f;
        return std::sqrt(dx * dx + dy * dy) < 0.25f + 0.2f * std::cos(5 * std::atan2(dy, dx)) ? 0xFFFFFFFF : 0;
    });
    g_demo.target = orb->Target_Create(256, 256, false);
    g_demo.primitives = std::make_unique<CDemoPrimitives>(*orb, g_demo.disc, orb->Resource_MakePath("DemoFont.fnt"));
    if (offscreen)
        g_demo.framesLeft = 10;

    orb->System_Start();
    if (offscreen)
    {
        orb->System_Snapshot();
        std::printf("orb_demo: drew %d frames; the snapshot is in %s\n", 10, orb->Resource_MakePath(nullptr));
    }
    // The fonts free their pages through the engine, so they go first.
    g_demo.primitives.reset();
    orb->System_Shutdown();
    orb->Release();
    return 0;
}
