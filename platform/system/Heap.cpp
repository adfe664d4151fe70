// The heap kept for reuse.
#include "platform/system/Heap.h"

#include <malloc.h>

namespace platform {

void KeepFreedHeap()
{
    constexpr int kKeptBytes = 64 << 20;
    constexpr int kLargestHeapBlock = 32 << 20;
    mallopt(M_TRIM_THRESHOLD, kKeptBytes);
    mallopt(M_MMAP_THRESHOLD, kLargestHeapBlock);
}

} // namespace platform
