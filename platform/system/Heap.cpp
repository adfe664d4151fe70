// The heap kept for reuse, and its start-up share filled in ahead.
#include "platform/system/Heap.h"

#include <cstdint>
#include <cstdlib>
#include <system_error>

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

namespace platform {

void KeepFreedHeap()
{
    constexpr int kKeptBytes = 64 << 20;
    constexpr int kLargestHeapBlock = 32 << 20;
    mallopt(M_TRIM_THRESHOLD, kKeptBytes);
    mallopt(M_MMAP_THRESHOLD, kLargestHeapBlock);
}

HeapReserve::HeapReserve(std::size_t bytes, const std::function<void()>& waitBeforeFilling)
{
    KeepFreedHeap();
    void* block = std::malloc(bytes);
    if (block == nullptr)
        return;
    // Only the whole pages inside the block: the pages at its ends may hold other blocks.
    const std::uintptr_t page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    const std::uintptr_t first = (reinterpret_cast<std::uintptr_t>(block) + page - 1) / page * page;
    const std::uintptr_t end = (reinterpret_cast<std::uintptr_t>(block) + bytes) / page * page;
    // Free before it is filled in: filling pages in changes no byte in them, so the heap may hand
    // the block out again at once. Where the system cannot fill pages in without writing them
    // (before Linux 5.14), nothing is done.
    std::free(block);
    if (end <= first)
        return;
    try
    {
        thread_ = std::thread([first, end, waitBeforeFilling] {
            if (waitBeforeFilling)
                waitBeforeFilling();
            madvise(reinterpret_cast<void*>(first), end - first, MADV_POPULATE_WRITE);
        });
    }
    catch (const std::system_error&)
    {
        // No thread to spare: the pages are filled in at their first use, as without this.
    }
}

HeapReserve::~HeapReserve()
{
    if (thread_.joinable())
        thread_.join();
}

} // namespace platform
