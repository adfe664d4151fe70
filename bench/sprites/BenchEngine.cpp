// The engine start-up, textures and clock shared by the sprite benchmark's scenes.
#include "bench/sprites/BenchEngine.h"

#include <cmath>
#include <cstdio>
#include <ctime>

// Sets every state before System_Initiate, because the frame and render callbacks and the window
// size must be in place when the engine opens. If the start fails, the message goes to stderr and
// the engine is released here, so a caller only has to check for null and must not call
// StopBenchEngine on it.
ORB_Impl* StartBenchEngine(orbCallback frame, orbCallback render)
{
    auto* orb = static_cast<ORB_Impl*>(orbCreate());
    orb->System_SetStateBool(ORB_USESOUND, false);
    orb->System_SetStateBool(ORB_WINDOWED, true);
    orb->System_SetStateBool(ORB_HIDEMOUSE, false);
    orb->System_SetStateBool(ORB_DONTSUSPEND, true);
    orb->System_SetStateInt(ORB_SCREENWIDTH, kScreenWidth);
    orb->System_SetStateInt(ORB_SCREENHEIGHT, kScreenHeight);
    orb->System_SetStateInt(ORB_FPS, 0);  // as fast as it goes, no vertical sync
    orb->System_SetStateFunc(ORB_FRAMEFUNC, frame);
    orb->System_SetStateFunc(ORB_RENDERFUNC, render);
    if (!orb->System_Initiate())
    {
        std::fprintf(stderr, "sprites: %s\n", orb->System_GetErrorMessage());
        orb->Release();
        return nullptr;
    }
    return orb;
}

void StopBenchEngine(ORB_Impl* orb)
{
    orb->System_Shutdown();
    orb->Release();
}

HTEXTURE MakeTexture(ORB& orb, int width, int height, const std::function<std::uint32_t(int, int)>& shade)
{
    HTEXTURE texture = orb.Texture_Create(width, height);
    std::uint32_t* pixels = orb.Texture_Lock(texture, false);
    if (pixels == nullptr)
        return texture;
    // Rows are stepped by the width Texture_GetWidth reports, not by the width asked for, so each
    // row lands where the locked pixels of the next row begin.
    const int pitch = orb.Texture_GetWidth(texture);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pixels[y * pitch + x] = shade(x, y);
    orb.Texture_Unlock(texture);
    return texture;
}

std::uint32_t DiscTexel(int x, int y, int size, std::uint32_t light, std::uint32_t dark)
{
    // Maps each pixel's centre onto -1..1 across the disc, and alpha falls as 1 - d². For size 48,
    // pixel (24, 24) gives d ≈ 0.03 and alpha 254, while pixel (0, 0) gives d ≈ 1.39, which is
    // outside the disc, so alpha is 0.
    const float half = size * 0.5f;
    const float dx = (x + 0.5f) / half - 1.0f, dy = (y + 0.5f) / half - 1.0f;
    const float d = std::sqrt(dx * dx + dy * dy);
    const auto alpha = static_cast<std::uint32_t>(d >= 1.0f ? 0.0f : (1.0f - d * d) * 255.0f);
    // (x / 8 + y / 8) & 1 alternates every 8 pixels in both directions. The colour's own top byte
    // is masked off, so only the computed alpha remains.
    return alpha << 24 | ((((x / 8 + y / 8) & 1) ? light : dark) & 0xFFFFFF);
}

double ThreadCpuMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1000.0 + now.tv_nsec / 1e6;
}
