// What both scenes of the sprite benchmark share: the engine core opened on a
// 1024 x 768 window without vertical sync, procedural textures, and the main
// thread's processor time.
#pragma once

#include "engine/ORB_Impl.h"

#include <cstdint>
#include <functional>

constexpr int kScreenWidth = 1024;
constexpr int kScreenHeight = 768;

// The engine core with the window open, or null after printing why not.
ORB_Impl* StartBenchEngine(orbCallback frame, orbCallback render);
void StopBenchEngine(ORB_Impl* orb);

// A texture of width x height filled with shade(x, y) (0xAARRGGBB).
HTEXTURE MakeTexture(ORB& orb, int width, int height, const std::function<std::uint32_t(int, int)>& shade);
// A disc of soft alpha with two-colour checks of 8 pixels, the peer scene's sprite.
std::uint32_t DiscTexel(int x, int y, int size, std::uint32_t light, std::uint32_t dark);

// Processor time used by the calling thread, in milliseconds: the time a
// frame costs the main thread, whatever else the machine runs meanwhile.
double ThreadCpuMilliseconds();
