// The linear congruential random generator, one seed for the whole process.
#include "engine/ORB_Impl.h"

#include "platform/clock/Clock.h"

#include <utility>

namespace {

std::uint32_t g_seed = 0;

std::uint32_t NextSeed()
{
    g_seed = g_seed * 214013u + 2531011u;
    return g_seed;
}

} // namespace

void ORB_Impl::Random_Seed(int seed)
{
    g_seed = seed ? static_cast<std::uint32_t>(seed) : m_clock->Milliseconds();
}

int ORB_Impl::Random_Int(int min, int max)
{
    // Bounds given the wrong way round still give a number between them.
    if (max < min)
        std::swap(min, max);
    std::uint32_t seed = NextSeed();
    std::uint32_t r = seed ^ (seed >> 15);
    std::uint32_t range = static_cast<std::uint32_t>(max) - static_cast<std::uint32_t>(min) + 1u;
    // A range of 2^32 numbers wraps to 0: every value is then in range.
    std::uint32_t offset = range ? r % range : r;
    return static_cast<int>(static_cast<std::uint32_t>(min) + offset);
}

float ORB_Impl::Random_Float(float min, float max)
{
    std::uint32_t seed = NextSeed();
    return min + (max - min) * static_cast<float>(seed >> 16) * (1.0f / 65535.0f);
}
