// The hidden-object level scene of the sprite benchmark.
#include "bench/sprites/LevelScene.h"

#include "bench/BenchInterruption.h"
#include "bench/sprites/BenchEngine.h"
#include "engine/Font/SystemFont.h"
#include "engine/Font/orbFont.h"
#include "engine/Particles/orbParticleSystem.h"
#include "engine/Sprite/orbSprite.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

// The textures vector holds the background at index 0, so disc texture k is textures[k + 1]. The
// mask and the spark texture follow at indices 21 and 22.
constexpr int kTextures = 20;
constexpr int kObjects = 300;
constexpr int kMasked = 8;
constexpr int kParticleSystems = 2;
constexpr int kTextLines = 40;
// The three blend modes of the objects: alpha blended, colour added, additive.
constexpr int kBlends[] = {BLEND_DEFAULT, BLEND_COLORADD | BLEND_ALPHABLEND, 0};

struct SObject
{
    std::unique_ptr<orbSprite> sprite;
    float x, y, scale, sway;  // sway: 0 for a still object, else radians at the peak
    // The phase shifts the object's sway, or for a masked object its spotlight motion, so that the
    // objects don't all move in step.
    float phase;
};

// Everything is made before the loop, so a frame allocates nothing.
struct SLevel
{
    ORB_Impl* orb = nullptr;
    std::vector<HTEXTURE> textures;
    std::unique_ptr<orbSprite> background;
    std::vector<SObject> objects;
    std::vector<SObject> masked;
    std::unique_ptr<orbSprite> spark;
    std::vector<std::unique_ptr<orbParticleSystem>> particles;
    std::unique_ptr<orbFont> font;
    std::vector<std::string> lines;

    int framesWanted = 0;
    // Counted in Frame: frame 1 is the warm-up frame, and cpuMs receives one value for each later
    // frame that reaches Render.
    int frames = 0;
    double frameStartCpu = 0;
    std::vector<double> cpuMs;
    std::chrono::steady_clock::time_point measureFrom;
    std::uint64_t drawCallsBefore = 0;
} g_level;

orbParticleSystemInfo FireflyPreset(orbSprite* sprite)
{
    orbParticleSystemInfo info;
    info.sprite = sprite;
    info.nEmission = 120;
    info.fLifetime = -1.0f;
    info.fParticleLifeMin = 1.0f;
    info.fParticleLifeMax = 2.5f;
    info.fSpread = 6.283f;
    info.fSpeedMin = 20.0f;
    info.fSpeedMax = 70.0f;
    info.fGravityMin = -15.0f;
    info.fGravityMax = 5.0f;
    info.fTangentialAccelMin = -10.0f;
    info.fTangentialAccelMax = 10.0f;
    info.fSizeStart = 0.8f;
    info.fSizeEnd = 0.2f;
    info.fSizeVar = 0.4f;
    info.fSpinEnd = 3.0f;
    info.colColorStart = orbColorRGB(1.0f, 0.95f, 0.6f, 1.0f);
    info.colColorEnd = orbColorRGB(1.0f, 0.5f, 0.1f, 0.0f);
    info.fColorVar = 0.2f;
    info.fAlphaVar = 0.2f;
    return info;
}

void BuildScene(ORB_Impl& orb)
{
    SLevel& level = g_level;
    // A fixed seed gives the same colours, sizes and positions every run, so runs can be compared.
    orb.Random_Seed(4242);
    HTEXTURE background = MakeTexture(orb, kScreenWidth, kScreenHeight, [](int x, int y) {
        // Red goes from 40 to 99 across the screen and green from 50 to 129 down it. Blue switches
        // between 70 and 90 in checks of 32 pixels.
        const std::uint32_t r = 40 + x * 60 / kScreenWidth, g = 50 + y * 80 / kScreenHeight,
                            b = 70 + ((x / 32 + y / 32) & 1) * 20;
        return 0xFF000000u | r << 16 | g << 8 | b;
    });
    level.textures.push_back(background);
    level.background = std::make_unique<orbSprite>(background, 0.0f, 0.0f, float(kScreenWidth), float(kScreenHeight));

    std::vector<int> sizes;
    for (int k = 0; k < kTextures; ++k)
    {
        // Sizes cycle through 48, 80, 112, 144 and 176 as k % 5 goes from 0 to 4.
        const int size = 48 + (k % 5) * 32;
        const std::uint32_t light = 0xFF000000u | static_cast<std::uint32_t>(orb.Random_Int(0x404040, 0xFFFFFF));
        // Halves each channel. The mask 0x7F7F7F clears the bit each channel would otherwise
        // receive from the channel above it.
        const std::uint32_t dark = light >> 1 & 0x7F7F7F;
        level.textures.push_back(
            MakeTexture(orb, size, size, [=](int x, int y) { return DiscTexel(x, y, size, light, dark); }));
        sizes.push_back(size);
    }
    // Objects in depth order, as a level lists them: textures come mixed.
    for (int i = 0; i < kObjects; ++i)
    {
        // k is picked from 0 to kTextures - 1, and the +1 below steps over the background at index
        // 0.
        const int k = orb.Random_Int(0, kTextures - 1);
        const float size = float(sizes[k]);
        auto sprite = std::make_unique<orbSprite>(level.textures[k + 1], 0.0f, 0.0f, size, size);
        sprite->SetHotSpot(size / 2, size / 2);
        sprite->SetBlendMode(kBlends[i % 3]);
        sprite->SetColor(0xFF000000u | static_cast<std::uint32_t>(orb.Random_Int(0x808080, 0xFFFFFF)));
        // Every fourth object sways, by up to 0.05 to 0.3 radians, and the others keep a sway of
        // 0.
        const float sway = i % 4 == 0 ? orb.Random_Float(0.05f, 0.3f) : 0.0f;
        const float x = orb.Random_Float(0, kScreenWidth), y = orb.Random_Float(0, kScreenHeight);
        level.objects.push_back(
            {std::move(sprite), x, y, orb.Random_Float(0.6f, 1.4f), sway, orb.Random_Float(0, 6.283f)});
    }

    // A soft spotlight as the mask of the masked objects.
    HTEXTURE mask = MakeTexture(orb, 128, 128, [](int x, int y) {
        // Alpha is 255 at the centre and falls linearly to 0 at a radius of 64 pixels. The colour
        // is white, so only the alpha acts as the mask.
        const float dx = (x - 64) / 64.0f, dy = (y - 64) / 64.0f;
        const float light = std::max(0.0f, 1.0f - std::sqrt(dx * dx + dy * dy));
        return static_cast<std::uint32_t>(light * 255.0f) << 24 | 0xFFFFFF;
    });
    level.textures.push_back(mask);
    for (int i = 0; i < kMasked; ++i)
    {
        // k = 4, 9, 14, 19 all have k % 5 == 4, which is size 176. Over the 8 objects each of
        // these textures is used twice.
        const int k = 4 + 5 * (i % 4);  // the largest textures
        const float size = float(sizes[k]);
        auto sprite = std::make_unique<orbSprite>(level.textures[k + 1], 0.0f, 0.0f, size, size);
        sprite->SetMask(mask, 0, 0, 128, 128);
        // The masked objects stand in a row at y 680 with x from 80 to 920, 120 apart.
        level.masked.push_back({std::move(sprite), 80.0f + i * 120.0f, 680.0f, 1.0f, 0.0f, i * 0.8f});
    }

    HTEXTURE sparkTexture =
        MakeTexture(orb, 32, 32, [](int x, int y) { return DiscTexel(x, y, 32, 0xFFFFFF, 0xFFFFFF); });
    level.textures.push_back(sparkTexture);
    level.spark = std::make_unique<orbSprite>(sparkTexture, 0.0f, 0.0f, 32.0f, 32.0f);
    level.spark->SetHotSpot(16, 16);
    level.spark->SetBlendMode(BLEND_COLORADD | BLEND_ALPHABLEND);
    for (int i = 0; i < kParticleSystems; ++i)
    {
        level.particles.push_back(std::make_unique<orbParticleSystem>(FireflyPreset(level.spark.get())));
        level.particles.back()->FireAt(300.0f + i * 400.0f, 300.0f);
    }

    const SSystemFontImage page = GetSystemFontImage();
    level.font = std::make_unique<orbFont>(
        orb.Texture_Load(reinterpret_cast<const char*>(page.data), static_cast<std::uint32_t>(page.size)));
    level.font->SetScale(0.5f);
    static const char* const things[] = {"a brass key", "an old compass", "a feather", "the torn map",
                                         "a silver spoon", "a candle stub", "two dice", "the lost ring"};
    // For example, i = 0 gives "1. Find a brass key near the old cupboard" and i = 1 gives "2.
    // Find an old compass near the window".
    for (int i = 0; i < kTextLines; ++i)
        level.lines.push_back(std::to_string(i + 1) + ". Find " + things[i % 8] + " near the " +
                              (i % 2 ? "window" : "old cupboard"));
}

bool Frame()
{
    SLevel& level = g_level;
    // Taken first in Frame, so the CPU time that Render records covers both the update and the
    // drawing.
    level.frameStartCpu = ThreadCpuMilliseconds();
    // The first frame warms up (texture uploads, shader set-up) and is not counted.
    if (level.frames++ == 0)
    {
        level.measureFrom = std::chrono::steady_clock::now();
        level.drawCallsBefore = level.orb->DrawCallCount();
    }
    const float delta = level.orb->Timer_GetDelta(), time = level.orb->Timer_GetTime();
    for (int i = 0; i < kParticleSystems; ++i)
    {
        const float phase = time * 0.7f + i * 3.1f;
        // The two emitters move on a looping path around (512, 360) with radii 350 and 200. y runs
        // 1.3 times as fast as x, and the 3.1 offset keeps the two emitters apart.
        level.particles[i]->MoveTo(512.0f + 350.0f * std::cos(phase), 360.0f + 200.0f * std::sin(phase * 1.3f));
        level.particles[i]->Update(delta);
    }
    for (SObject& object : level.masked)
    {
        const float t = time + object.phase;
        // Moves each spotlight by up to ±40 pixels in x and ±30 in y.
        object.sprite->SetMaskOffset(40.0f * std::sin(t), 30.0f * std::cos(t * 0.7f));
    }
    // RunLevelScene applies this same test afterwards to tell a finished run from an interrupted
    // one.
    return level.frames > level.framesWanted;
}

bool Render()
{
    SLevel& level = g_level;
    ORB_Impl& orb = *level.orb;
    // When no scene begins, nothing is drawn, but that frame's CPU time is still recorded below.
    if (orb.Gfx_BeginScene())
    {
        // The layers are drawn back to front: background, objects, masked objects, particles, then
        // the text on top.
        orb.Gfx_Clear(0xFF000000);
        level.background->Render(0, 0);
        const float time = orb.Timer_GetTime();
        for (SObject& object : level.objects)
            object.sprite->RenderEx(object.x, object.y, object.sway * std::sin(time + object.phase), object.scale);
        for (SObject& object : level.masked)
            object.sprite->Render(object.x, object.y);
        for (auto& system : level.particles)
            system->Render();
        level.font->SetColor(0xFFF0E8D0);
        for (int i = 0; i < kTextLines; ++i)
            level.font->Render(660.0f, 40.0f + i * 17.0f, ORBTEXT_LEFT, level.lines[i]);
        orb.Gfx_EndScene();
    }
    // Frame has already counted this frame, so frames == 1 is the warm-up frame and is skipped.
    if (level.frames > 1)
        level.cpuMs.push_back(ThreadCpuMilliseconds() - level.frameStartCpu);
    return false;
}

} // namespace

// The engine starts before BuildScene because the textures and the font are created through it.
// Reserving cpuMs keeps Render's push_back from allocating during measured frames. Returns 1 if
// the engine does not start.
int RunLevelScene(int frames)
{
    ORB_Impl* orb = StartBenchEngine(Frame, Render);
    if (orb == nullptr)
        return 1;
    SLevel& level = g_level;
    level.orb = orb;
    level.framesWanted = frames;
    level.cpuMs.reserve(frames);
    BuildScene(*orb);

    orb->System_Start();
    EndIfInterrupted("sprites", level.frames > level.framesWanted);
    // Timed from the start of the first frame, so frames / seconds is the rate after warm-up. Draw
    // calls are likewise counted from that point and divided per frame.
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - level.measureFrom).count();
    const double drawCalls = double(orb->DrawCallCount() - level.drawCallsBefore) / frames;
    std::vector<double> cpu = level.cpuMs;
    std::sort(cpu.begin(), cpu.end());
    // For 300 values the median is index 150, the upper of the two middle values.
    const double median = cpu.empty() ? 0.0 : cpu[cpu.size() / 2];
    const double worst = cpu.empty() ? 0.0 : cpu.back();
    std::printf("scene=level frames=%d fps=%.1f cpu_ms_median=%.2f cpu_ms_worst=%.2f drawcalls=%g\n", frames,
                frames / seconds, median, worst, drawCalls);

    // The font frees its page through the engine, so it goes first.
    level.font.reset();
    // The sprites and particle systems are dropped before the textures they draw from are freed,
    // and all textures are freed before the engine stops.
    level.particles.clear();
    level.masked.clear();
    level.objects.clear();
    level.background.reset();
    level.spark.reset();
    for (HTEXTURE texture : level.textures)
        orb->Texture_Free(texture);
    StopBenchEngine(orb);
    return 0;
}
