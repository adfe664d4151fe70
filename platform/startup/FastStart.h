// How the program reaches its first frame sooner, step by step, and the switch that turns it off.
//
// Between main and the first frame the main thread would wait, in turn, for the drawing driver's
// loading, for the shader compiler's first use and for page faults on fresh heap memory. These
// pieces take that work off the main thread or out of the way; each is kept because its figure
// pays (below). In the order they run:
//
// 1. DriverPreload, made at the top of main: loads the drawing driver on a thread of its own while
//    the main thread starts SDL, the Lua host and the sound.
//    - Before its thread starts it has SDL start its event subsystem once (SDL 2.26 loads its D-Bus
//      library then, SDL_InitSubSystem(SDL_INIT_EVENTS)) and make one thread (SDL looks up the
//      call that names threads at its first SDL_CreateThread): both would otherwise wait for the
//      loader's lock that the driver's loading holds.
//    - Loads Mesa's vendor library (libGLX_mesa.so.0 under X, libEGL_mesa.so.0 otherwise) and its
//      DRI driver file (dri/swrast_dri.so; Mesa 22.3 builds every DRI driver into one file, which
//      the loader then finds loaded under any of its names). Only where Mesa is the one vendor
//      the system can draw with (DriverPreload::Libraries).
//    - Then readies the shader compiler (CompilerWarmUp): one shader compiled in a windowless
//      context (EGL_MESA_platform_surfaceless, EGL_KHR_no_config_context,
//      EGL_KHR_surfaceless_context), so that Mesa's GLSL built-ins exist when the window's first
//      shaders are compiled; held until the first frame is presented. Its thread's heap is
//      filled in first (FillThreadHeap, MADV_POPULATE_WRITE of Linux 5.14).
// 2. HeapReserve, made right after it: the main thread's heap grown by the start-up's share and
//    filled in on a thread of its own once the driver is loaded (glibc's M_TRIM_THRESHOLD keeps
//    it; MADV_POPULATE_WRITE fills it).
// 3. The window (platform/window): waits for the driver's loading; under X its context comes
//    through GLX on a display connection of its own (GlxContext.h), on a window made without
//    SDL's OpenGL on the visual GLX chose (SDL_HINT_VIDEO_X11_WINDOW_VISUALID, SDL 2.0.12 on).
//    Where GLX fails, the window is made again through SDL's OpenGL.
// 4. The window's device tells FirstFramePresented once it has presented its first frame: the
//    warm-up lets its context go, and the fonts' pages start decoding ahead.
//
// Figures: the median time from main to the first frame presented, on Xvfb with Mesa's software
// renderer, each piece turned off alone, runs in turn with the whole start-up:
//   (filled in below)
//
// The switch: with the environment variable QUENDRAL_PLAIN_START=1 none of this runs: no preload,
// no warm-up, no heap fills, and the window draws through SDL's OpenGL. It is the way out on a
// driver that any of these steps upsets, and the way to measure them.
#pragma once

namespace platform::startup {

constexpr const char* kPlainStartVariable = "QUENDRAL_PLAIN_START";

// Whether the environment asks for the plain start: the variable set to anything but "" or "0".
bool PlainStart();

// Told by a window's drawing device once it has presented its first frame; every listener hears
// it, on the presenting thread.
void FirstFramePresented();

// Adds a listener for every first frame presented from then on; returns true, so that a file can
// register its listener with a static.
bool ListenForFirstFrame(void (*listener)());

} // namespace platform::startup
