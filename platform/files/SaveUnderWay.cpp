// The note of a save under way, kept in atomics that a signal handler may read.
#include "platform/files/SaveUnderWay.h"

#include <atomic>
#include <ctime>

namespace platform {

namespace {

std::atomic<int> g_depth{0};
std::atomic<std::int64_t> g_since{0};
static_assert(std::atomic<int>::is_always_lock_free && std::atomic<std::int64_t>::is_always_lock_free,
              "read from signal handlers");

} // namespace

std::int64_t MonotonicNanoseconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

SaveUnderWay::SaveUnderWay()
{
    // The time first: a handler that sees the depth sees this file's start.
    g_since.store(MonotonicNanoseconds());
    g_depth.fetch_add(1);
}

SaveUnderWay::~SaveUnderWay()
{
    g_depth.fetch_sub(1);
}

std::int64_t SaveUnderWaySince()
{
    return g_depth.load() > 0 ? g_since.load() : 0;
}

} // namespace platform
