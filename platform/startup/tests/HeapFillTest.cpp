// The start-up's heap filled in ahead, on a thread of its own and only once it is told to.
#include "platform/startup/HeapFill.h"

#include <fstream>
#include <thread>

#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// The sanitizers' allocators hand a freed block of this size back to the system at once.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kGlibcHeap = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr bool kGlibcHeap = false;
#else
constexpr bool kGlibcHeap = true;
#endif
#else
constexpr bool kGlibcHeap = true;
#endif

long ResidentBytes()
{
    long size = 0, resident = 0;
    std::ifstream("/proc/self/statm") >> size >> resident;
    return resident * sysconf(_SC_PAGESIZE);
}

} // namespace

TEST(platform_HeapReserve, FillsTheHeapInOnItsOwnThreadAfterTheWait)
{
    constexpr long kBytes = 16 << 20;
    const std::thread::id caller = std::this_thread::get_id();
    std::thread::id waiter;
    const long before = ResidentBytes();
    {
        const platform::HeapReserve reserve(kBytes, [&waiter] { waiter = std::this_thread::get_id(); });
    }
    // The destructor waited for the thread: the wait ran there, and the pages are in.
    EXPECT_NE(waiter, std::thread::id());
    EXPECT_NE(waiter, caller);
    if (kGlibcHeap)
    {
        EXPECT_GE(ResidentBytes() - before, kBytes - (1 << 20));
    }
}
