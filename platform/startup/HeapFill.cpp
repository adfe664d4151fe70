// The start-up's heap filled in ahead: a reserve on a thread of its own, and a thread's own heap.
#include "platform/startup/HeapFill.h"
#include "platform/startup/FastStart.h"
#include "platform/system/Heap.h"
#include "platform/system/StartThread.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include <sys/mman.h>
#include <unistd.h>

namespace platform {

namespace {

// The whole pages of a block of `bytes` taken from the heap and handed back at once (the pages at
// its ends may hold other blocks); an empty range when there are none. Handed back before they
// are filled in: filling pages in changes no byte in them, so the heap may hand the block out
// again at once.
struct SPages
{
    std::uintptr_t first = 0;
    std::uintptr_t end = 0;
};

SPages TakeAndHandBack(std::size_t bytes)
{
    KeepFreedHeap();
    void* block = std::malloc(bytes);
    if (block == nullptr)
        return {};
    const std::uintptr_t page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    SPages pages;
    pages.first = (reinterpret_cast<std::uintptr_t>(block) + page - 1) / page * page;
    pages.end = std::max(pages.first, (reinterpret_cast<std::uintptr_t>(block) + bytes) / page * page);
    std::free(block);
    return pages;
}

// Where the system cannot fill pages in without writing them (before Linux 5.14), nothing is done.
void FillIn(const SPages& pages)
{
    if (pages.end > pages.first)
        madvise(reinterpret_cast<void*>(pages.first), pages.end - pages.first, MADV_POPULATE_WRITE);
}

} // namespace

HeapReserve::HeapReserve(std::size_t bytes, const std::function<void()>& waitBeforeFilling)
{
    if (startup::PlainStart())
        return;
    const SPages pages = TakeAndHandBack(bytes);
    if (pages.end <= pages.first)
        return;
    // Without a thread to spare, the pages are filled in at their first use, as without this.
    thread_ = StartThread([pages, waitBeforeFilling] {
        if (waitBeforeFilling)
            waitBeforeFilling();
        FillIn(pages);
    });
}

HeapReserve::~HeapReserve()
{
    if (thread_.joinable())
        thread_.join();
}

void FillThreadHeap(std::size_t bytes)
{
    if (startup::PlainStart())
        return;
    FillIn(TakeAndHandBack(bytes));
}

} // namespace platform
