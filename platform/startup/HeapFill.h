// The start-up's heap filled in ahead of its use.
#pragma once

#include <cstddef>
#include <functional>
#include <thread>

namespace platform {

// Grows the heap by `bytes`, hands the block back to the heap at once (kept
// there, see KeepFreedHeap) and has the system fill its pages in on a thread
// of its own, once `waitBeforeFilling` (if given) returns there: the
// allocations of the start-up that follows (the drawing driver's contexts,
// decoded pictures) then take pages that are there, instead of faulting each
// in on the thread that waits for the first frame. Made on the thread whose
// allocations should gain (the heap's first arena is the main thread's); the
// destructor waits for the thread.
class HeapReserve
{
public:
    HeapReserve(std::size_t bytes, const std::function<void()>& waitBeforeFilling);
    ~HeapReserve();
    HeapReserve(const HeapReserve&) = delete;
    HeapReserve& operator=(const HeapReserve&) = delete;

private:
    std::thread thread_;
};

// The same for the calling thread's own heap (each thread that allocates gets
// an arena of its own), filled in at once on that thread: for a thread whose
// first work allocates much, such as setting a drawing driver up.
void FillThreadHeap(std::size_t bytes);

} // namespace platform
