// Particle systems updated and drawn frame by frame: the cost per frame against the 60 Hz budget, and the quads drawn.
//
// The quads go to a counting stand-in engine, so the times are those of the
// particle code alone (emission, motion, colours, the sprite's quad writes);
// the drawing itself is measured by the sprite benchmark.
#include "bench/BenchArgs.h"
#include "bench/BenchInterruption.h"
#include "engine/Particles/orbParticleSystem.h"
#include "engine/Sprite/orbSprite.h"
#include "engine/testing/RecordingORB.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

constexpr float kFrameTime = 1.0f / 60.0f;
constexpr double kBudgetMs = 1000.0 / 60.0;

// Counts quads instead of keeping them, and draws random numbers from the
// engine's own kind of generator so that particles differ.
class CountingORB : public RecordingORB
{
public:
    long long quadCount = 0;

    void Gfx_RenderQuad(const orbQuad*) override { ++quadCount; }
    float Random_Float(float min, float max) override
    {
        m_seed = m_seed * 214013u + 2531011u;
        return min + (max - min) * static_cast<float>(m_seed >> 16) * (1.0f / 65535.0f);
    }

private:
    std::uint32_t m_seed = 12345;
};

// A busy effect: every variation in use, so every path of the update runs.
orbParticleSystemInfo SparkPreset(orbSprite* sprite)
{
    orbParticleSystemInfo info;
    info.sprite = sprite;
    info.nEmission = 400;
    info.fLifetime = -1.0f;
    info.fParticleLifeMin = 0.8f;
    info.fParticleLifeMax = 1.6f;
    info.fDirection = 0.0f;
    info.fSpread = 1.2f;
    info.bRelative = true;
    info.fSpeedMin = 60.0f;
    info.fSpeedMax = 180.0f;
    info.fGravityMin = 40.0f;
    info.fGravityMax = 120.0f;
    info.fRadialAccelMin = -20.0f;
    info.fRadialAccelMax = 20.0f;
    info.fTangentialAccelMin = -30.0f;
    info.fTangentialAccelMax = 30.0f;
    info.fSizeStart = 1.0f;
    info.fSizeEnd = 0.2f;
    info.fSizeVar = 0.5f;
    info.fSpinStart = 0.0f;
    info.fSpinEnd = 6.0f;
    info.fSpinVar = 0.5f;
    info.colColorStart = orbColorRGB(1.0f, 0.9f, 0.3f, 1.0f);
    info.colColorEnd = orbColorRGB(1.0f, 0.2f, 0.0f, 0.0f);
    info.fColorVar = 0.3f;
    info.fAlphaVar = 0.2f;
    return info;
}

double Milliseconds(std::chrono::steady_clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

} // namespace

int main(int argc, char** argv)
{
    NoteBenchInterruptions();
    const char* usage = "bench_particles [emitters] [frames]";
    MostArguments(argc, argv, 2, usage);
    const int emitters = CountArgument(argc, argv, 1, 16, 1, 100000, usage);
    const int frames = CountArgument(argc, argv, 2, 600, 1, 1000000, usage);

    CountingORB orb;
    orbSprite sprite(orb.AddTexture(32, 32), 0, 0, 32, 32);
    sprite.SetHotSpot(16, 16);
    sprite.SetBlendMode(BLEND_COLORADD | BLEND_ALPHABLEND);

    std::vector<std::unique_ptr<orbParticleSystem>> systems;
    for (int i = 0; i < emitters; ++i)
    {
        systems.push_back(std::make_unique<orbParticleSystem>(SparkPreset(&sprite)));
        systems.back()->FireAt(512.0f, 384.0f);
    }

    double updateTotal = 0.0, renderTotal = 0.0, worstFrame = 0.0;
    long long particleTotal = 0;
    int overBudget = 0;
    for (int frame = 0; frame < frames && !BenchInterrupted(); ++frame)
    {
        const float t = frame * kFrameTime;
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < emitters; ++i)
        {
            // Emitters circling the screen, each on its own phase.
            const float phase = t * 2.0f + i * 0.4f;
            systems[i]->MoveTo(512.0f + 300.0f * std::cos(phase), 384.0f + 200.0f * std::sin(phase));
            systems[i]->Update(kFrameTime);
        }
        const auto updated = std::chrono::steady_clock::now();
        for (auto& system : systems)
        {
            system->Render();
            particleTotal += system->nParticlesAlive;
        }
        const auto rendered = std::chrono::steady_clock::now();

        const double frameMs = Milliseconds(rendered - start);
        updateTotal += Milliseconds(updated - start);
        renderTotal += Milliseconds(rendered - updated);
        worstFrame = std::max(worstFrame, frameMs);
        overBudget += frameMs > kBudgetMs;
    }

    EndIfInterrupted(argv[0]);
    const double averageFrame = (updateTotal + renderTotal) / frames;
    std::printf("particles: %d emitters, %d frames of %.2f ms\n", emitters, frames, kFrameTime * 1000.0);
    std::printf("  live particles per frame: %.0f (at most %d)\n", static_cast<double>(particleTotal) / frames,
                emitters * orbParticleSystem::kMaxParticles);
    std::printf("  quads per frame:          %.0f\n", static_cast<double>(orb.quadCount) / frames);
    std::printf("  update per frame:         %.3f ms\n", updateTotal / frames);
    std::printf("  render per frame:         %.3f ms\n", renderTotal / frames);
    std::printf("  frame average / worst:    %.3f / %.3f ms (budget %.2f ms, %.1f%% used)\n", averageFrame,
                worstFrame, kBudgetMs, 100.0 * averageFrame / kBudgetMs);
    std::printf("  frames per second:        %.0f\n", 1000.0 / averageFrame);
    std::printf("  frames over budget:       %d\n", overBudget);
    return 0;
}
