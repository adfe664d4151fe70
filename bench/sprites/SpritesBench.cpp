// Draws N rotated, alpha-blended 64 x 64 sprites from one texture per frame at
// 1024 x 768 through ORB::Gfx_RenderQuad, for FRAMES frames of the engine's
// frame loop without vertical sync, and prints one line:
//     sprites=N frames=FRAMES fps=F drawcalls=D
// (D per frame). Run with SDL_VIDEODRIVER=offscreen or on a display.
#include "engine/ORB_Impl.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr int kScreenWidth = 1024;
constexpr int kScreenHeight = 768;
constexpr float kHalf = 32.0f;

struct SSprite
{
    float x, y, angle, spin;
    std::uint32_t color;
};

// What the callbacks work on; made before the loop, so a frame allocates nothing.
struct SBench
{
    ORB_Impl* orb = nullptr;
    std::vector<SSprite> sprites;
    orbQuad quad{};
    int framesWanted = 0;
    int frames = 0;
    std::chrono::steady_clock::time_point measureFrom;
    std::uint64_t drawCallsBefore = 0;
} g_bench;

void FillDisc(ORB& orb, HTEXTURE texture)
{
    std::uint32_t* pixels = orb.Texture_Lock(texture, false);
    int pitch = orb.Texture_GetWidth(texture);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
        {
            float dx = (x + 0.5f) / 32.0f - 1.0f, dy = (y + 0.5f) / 32.0f - 1.0f;
            float d = std::sqrt(dx * dx + dy * dy);
            auto alpha = static_cast<std::uint32_t>(d >= 1.0f ? 0.0f : (1.0f - d * d) * 255.0f);
            std::uint32_t rgb = ((x / 8 + y / 8) & 1) ? 0xFFE0A0 : 0x80C0FF;
            pixels[y * pitch + x] = alpha << 24 | rgb;
        }
    orb.Texture_Unlock(texture);
}

bool Frame()
{
    float delta = g_bench.orb->Timer_GetDelta();
    for (SSprite& sprite : g_bench.sprites)
        sprite.angle += sprite.spin * delta;
    // The first frame warms up (texture upload, shader set-up) and is not counted.
    if (g_bench.frames++ == 0)
    {
        g_bench.measureFrom = std::chrono::steady_clock::now();
        g_bench.drawCallsBefore = g_bench.orb->DrawCallCount();
    }
    return g_bench.frames > g_bench.framesWanted;
}

bool Render()
{
    ORB_Impl& orb = *g_bench.orb;
    if (!orb.Gfx_BeginScene())
        return false;
    orb.Gfx_Clear(0xFF202830);
    orbQuad& quad = g_bench.quad;
    static const float corners[4][2] = {{-kHalf, -kHalf}, {kHalf, -kHalf}, {kHalf, kHalf}, {-kHalf, kHalf}};
    for (const SSprite& sprite : g_bench.sprites)
    {
        float c = std::cos(sprite.angle), s = std::sin(sprite.angle);
        for (int i = 0; i < 4; ++i)
        {
            quad.v[i].x = sprite.x + corners[i][0] * c - corners[i][1] * s;
            quad.v[i].y = sprite.y + corners[i][0] * s + corners[i][1] * c;
            quad.v[i].col = sprite.color;
        }
        orb.Gfx_RenderQuad(&quad);
    }
    orb.Gfx_EndScene();
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    int count = argc > 1 ? std::atoi(argv[1]) : 1000;
    int frames = argc > 2 ? std::atoi(argv[2]) : 300;
    if (count < 0 || frames < 1)
    {
        std::fprintf(stderr, "usage: sprites N FRAMES\n");
        return 2;
    }
    auto* orb = static_cast<ORB_Impl*>(orbCreate());
    orb->System_SetStateBool(ORB_USESOUND, false);
    orb->System_SetStateBool(ORB_WINDOWED, true);
    orb->System_SetStateBool(ORB_HIDEMOUSE, false);
    orb->System_SetStateBool(ORB_DONTSUSPEND, true);
    orb->System_SetStateInt(ORB_SCREENWIDTH, kScreenWidth);
    orb->System_SetStateInt(ORB_SCREENHEIGHT, kScreenHeight);
    orb->System_SetStateInt(ORB_FPS, 0);  // as fast as it goes, no vertical sync
    orb->System_SetStateFunc(ORB_FRAMEFUNC, Frame);
    orb->System_SetStateFunc(ORB_RENDERFUNC, Render);
    if (!orb->System_Initiate())
    {
        std::fprintf(stderr, "sprites: %s\n", orb->System_GetErrorMessage());
        orb->Release();
        return 1;
    }

    HTEXTURE texture = orb->Texture_Create(64, 64);
    FillDisc(*orb, texture);
    g_bench.orb = orb;
    g_bench.framesWanted = frames;
    g_bench.sprites.reserve(count);
    orb->Random_Seed(12345);
    for (int i = 0; i < count; ++i)
        g_bench.sprites.push_back({orb->Random_Float(0, kScreenWidth), orb->Random_Float(0, kScreenHeight),
                                   orb->Random_Float(0, 6.283f), orb->Random_Float(-3, 3),
                                   0xC0FFFFFFu & (0xFF000000u | static_cast<std::uint32_t>(orb->Random_Int(0, 0xFFFFFF)))});
    orbQuad& quad = g_bench.quad;
    const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    float u = 64.0f / orb->Texture_GetWidth(texture), v = 64.0f / orb->Texture_GetHeight(texture);
    for (int i = 0; i < 4; ++i)
        quad.v[i] = orbVertex{0, 0, 0.5f, 0xFFFFFFFF, uv[i][0] * u, uv[i][1] * v, 0, 0};
    quad.tex = texture;
    quad.blend = BLEND_DEFAULT;
    quad.maskScaleX = quad.maskScaleY = 1.0f;
    quad.clamp = true;

    orb->System_Start();
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - g_bench.measureFrom).count();
    double drawCalls = double(orb->DrawCallCount() - g_bench.drawCallsBefore) / frames;
    std::printf("sprites=%d frames=%d fps=%.1f drawcalls=%g\n", count, frames, frames / seconds, drawCalls);

    orb->Texture_Free(texture);
    orb->System_Shutdown();
    orb->Release();
    return 0;
}
