// How the program's heap is kept: freed memory stays for reuse.
#pragma once

#include <cstddef>

namespace platform {

// Freed heap memory is kept for the next allocations instead of being handed
// back to the system, up to some tens of megabytes, and blocks of up to the
// largest a picture usually needs come from the heap too, not from mappings
// of their own. Memory the system hands out is filled in page by page, a
// fault for each page at its first use (several microseconds each in a
// virtual machine): a drawing driver that takes and frees its blocks every
// frame, and pictures decoded and freed in a row at start-up, reuse pages
// that are filled in already.
void KeepFreedHeap();

} // namespace platform
