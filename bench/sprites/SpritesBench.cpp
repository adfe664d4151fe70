// Two scenes drawn through the engine core for FRAMES frames of its frame loop
// (300 by default) without vertical sync, at 1024 x 768. Run with
// SDL_VIDEODRIVER=offscreen or on a display.
//     sprites [N] [FRAMES]      N (1000 by default) rotated, alpha-blended
//                               64 x 64 sprites of one texture through
//                               ORB::Gfx_RenderQuad; prints
//                               sprites=N frames=FRAMES fps=F drawcalls=D
//     sprites level [FRAMES]    a hidden-object level (LevelScene.h); prints
//                               the frame rate and the main thread's
//                               processor time per frame, median and worst
// D is per frame.
#include "bench/BenchArgs.h"
#include "bench/BenchInterruption.h"
#include "bench/sprites/BenchEngine.h"
#include "bench/sprites/LevelScene.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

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

int RunRotatingSprites(int count, int frames)
{
    ORB_Impl* orb = StartBenchEngine(Frame, Render);
    if (orb == nullptr)
        return 1;
    HTEXTURE texture =
        MakeTexture(*orb, 64, 64, [](int x, int y) { return DiscTexel(x, y, 64, 0xFFE0A0, 0x80C0FF); });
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
    EndIfInterrupted("sprites", g_bench.frames > g_bench.framesWanted);
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - g_bench.measureFrom).count();
    double drawCalls = double(orb->DrawCallCount() - g_bench.drawCallsBefore) / frames;
    std::printf("sprites=%d frames=%d fps=%.1f drawcalls=%g\n", count, frames, frames / seconds, drawCalls);

    orb->Texture_Free(texture);
    StopBenchEngine(orb);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    NoteBenchInterruptions();
    const bool level = argc > 1 && std::strcmp(argv[1], "level") == 0;
    const char* usage = "sprites [N] [FRAMES] | sprites level [FRAMES]";
    MostArguments(argc, argv, 2, usage);
    const int count = level ? 0 : CountArgument(argc, argv, 1, 1000, 0, 1000000, usage);
    const int frames = CountArgument(argc, argv, 2, 300, 1, 1000000, usage);
    return level ? RunLevelScene(frames) : RunRotatingSprites(count, frames);
}
