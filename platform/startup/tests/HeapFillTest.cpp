// The start-up's heap filled in ahead, on a thread of its own and only once it is told to, and a
// thread's own heap filled in at once.
#include "platform/startup/HeapFill.h"
#include "platform/testing/SanitizedBuild.h"
#include "platform/system/Heap.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <thread>

#include <sys/resource.h>
#include <sys/wait.h>

#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// The sanitizers' allocators hand a freed block of this size back to the system at once.
constexpr bool kGlibcHeap = !platform::testenv::kSanitizedAllocator;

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

// A thread whose heap was filled in takes a large block and writes it whole without faulting its
// pages in one by one; a thread without takes a fault for every page. Each case runs in a child
// process of its own, so that its thread gets a fresh heap arena, not one an earlier test used.
TEST(platform_FillThreadHeap, TheThreadsNextBlocksNeedNoPageFaults)
{
    if (!kGlibcHeap)
        GTEST_SKIP() << "the sanitizers' allocators keep no freed heap";
    constexpr std::size_t kBlock = 8 << 20;
    // The faults of writing a new block, in 64ths of its pages (at most 64).
    const auto faultsWritingABlock = [](bool filled) {
        const pid_t child = fork();
        if (child == 0)
        {
            long faults = 0;
            std::thread([&] {
                platform::KeepFreedHeap();
                if (filled)
                    platform::FillThreadHeap(2 * kBlock);
                rusage before{}, after{};
                getrusage(RUSAGE_THREAD, &before);
                // Volatile: a block written and freed unread could be left out whole.
                volatile char* block = static_cast<volatile char*>(std::malloc(kBlock));
                for (std::size_t at = 0; at < kBlock; at += 512)
                    block[at] = 1;
                getrusage(RUSAGE_THREAD, &after);
                std::free(const_cast<char*>(block));
                faults = after.ru_minflt - before.ru_minflt;
            }).join();
            const long pages = static_cast<long>(kBlock / sysconf(_SC_PAGESIZE));
            _exit(static_cast<int>(std::min(64L, faults * 64 / pages)));
        }
        int status = 0;
        waitpid(child, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    EXPECT_GE(faultsWritingABlock(false), 32);
    EXPECT_LE(faultsWritingABlock(true), 2);
}
