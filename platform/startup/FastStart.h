// How the program reaches its first frame sooner, step by step, and the switch that turns it off.
//
// Between main and its first frame the main thread would wait for the drawing driver's loading,
// for the shader compiler's first use and for page faults on fresh heap memory. These pieces take that work off the main thread; each is
// kept because its figure pays (below). In the order they run:
//
// 1. DriverPreload, made at the top of main: loads the drawing driver on a thread of its own while
//    the main thread starts SDL, the Lua host and the sound.
//    - Before its thread starts, it has SDL start its event subsystem once (SDL 2.26 loads its
//      D-Bus library then: SDL_InitSubSystem(SDL_INIT_EVENTS)) and make one thread (SDL looks up
//      the call that names threads at its first SDL_CreateThread): both would otherwise wait for
//      the loader's lock that the driver's loading holds.
//    - Only where Mesa is the one OpenGL vendor installed for the window system (libglvnd's GLX
//      vendor libraries, libGLX_<vendor>.so.0, or its EGL vendor files, <order>_<vendor>.json),
//      loads Mesa's vendor library (libGLX_mesa.so.0 under X, libEGL_mesa.so.0 otherwise) and its
//      DRI driver file (dri/swrast_dri.so: Mesa 22.3 builds every DRI driver into one file, which
//      the loader then finds loaded under any of its names).
//    - Then readies the shader compiler (CompilerWarmUp): one shader compiled in a windowless
//      context (EGL_MESA_platform_surfaceless, EGL_KHR_no_config_context,
//      EGL_KHR_surfaceless_context), so that Mesa's GLSL built-ins exist when the window's first
//      shaders are compiled; held until the first frame is presented. Its thread's heap is
//      filled in first (FillThreadHeap, MADV_POPULATE_WRITE of Linux 5.14).
// 2. HeapReserve, made right after it: the main thread's heap grown by the start-up's share and
//    handed back at once (kept by glibc's M_TRIM_THRESHOLD, KeepFreedHeap), then filled in on a
//    thread of its own once the driver is loaded (MADV_POPULATE_WRITE, Linux 5.14 on; nothing is
//    done before).
// 3. The window (platform/window, CreateWindow): waits for the driver's loading, then draws
//    through SDL's OpenGL, and on an X server without GLX through EGL 1.5 (EGL_PLATFORM_X11_KHR,
//    EglContext.h).
// 4. The window's device tells FirstFramePresented once it has presented its first frame: the
//    warm-up lets its context go, and the fonts' pages, held back until then, start decoding
//    ahead (platform/image DecodeAhead).
//
// Figures: the time from main to the first frame presented (quendral --startup-time) on Xvfb with
// Mesa's software renderer, one piece turned off against the whole start-up, the two run in turn;
// the median of each pair's difference, and in how many pairs the start without the piece was
// slower. Three runs on a machine shared with other builds (runs of 40, 80 and 120 pairs; whole
// start-up 85-120 ms):
//   driver preload (1)           +18.5 ms (31/40), +17.5 ms (58/80)
//   heap reserve (2)             +7.0 ms (25/40), +2.5 ms (45/80), +4.0 ms (71/120);
//                                later +7.3 ms (76/120) loaded, +11.1 ms (98/120) quieter
//   all of them (the plain start) +19.5 ms (33/40)
// The later figures are of two runs of 120 rounds, the variants in a random order each round,
// beside the start-up with the piece below: one while other builds loaded the machine (load 8 to
// 13 on 8 processors, whole start-up about 128 ms), one quieter (load 3 to 4, about 110 ms).
// Taken out for figures that did not pay clearly: the window's own GLX context on a display
// connection of its own, on a window SDL made without OpenGL on the visual GLX chose (SDL's start
// of OpenGL makes a context and drops it again only to read the driver's extensions): +4.0 ms
// (22/40), +0.5 ms (40/80), +2.0 ms (63/120), later +3.2 ms (71/120) loaded and +0.6 ms
// (61/120) quieter, against the code it took (a second connection, an X error trap of its own,
// a fall-back to SDL's OpenGL where the driver refused it).
// The shader compiler's warm-up (1) gave +3.5, -1.0 and +1.0 ms there, where the compiler's
// threads competed with the other builds; on the same machine quiet, the start without it took
// 4.1 ms longer (medians of 30 starts in turn: 83.8 against 79.7 ms) and 5.9 ms (15 starts).
// Taken out before for a figure that did not pay: a watcher that filled in the pages the loader
// relocates (-2.5 ms: faster without it in 23 of 40).
//
// The switch: with the environment variable QUENDRAL_PLAIN_START=1 none of this runs: no preload,
// no warm-up, no heap reserve. It is the way out on a driver that any of these steps upsets, and
// the way to measure them.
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
