// Shared pieces of the tests that draw through the headless engine: starting
// it on a screen, and where recorded vertices land on its back buffer.
#pragma once

#include "engine/headless/HeadlessEngine.h"
#include "engine/tests/GfxTestSupport.h"

// The two ways the 1024 x 768 screen of StartEngine reaches the back buffer:
// one to one in a window, scaled and centred in widescreen on 1920 x 1080.
struct SScreen
{
    const char* name;
    bool widescreen;
    float scale, offsetX;

    // Where a logical point lands on the back buffer.
    SPoint Map(float x, float y) const { return {offsetX + scale * x, scale * y}; }
};
extern const SScreen kScreens[2];

// Starts the engine on a 1024 x 768 screen, windowed or in widescreen full
// screen on the desktop given (the display then offers that mode).
void StartEngine(CHeadlessEngine& engine, bool widescreen, int desktopWidth = 1920, int desktopHeight = 1080,
                 int safeWidth = -1, int safeHeight = -1);

// Where the vertex lands on the engine's back buffer, in pixels from the top left.
SPoint BackBufferLanding(CHeadlessEngine& engine, const platform::graphics::DrawRecord& draw,
                         const platform::graphics::Vertex& vertex);
