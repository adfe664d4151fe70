// A save of the game's files under way, which the end of the program on a signal waits for.
#pragma once

#include <cstdint>

namespace platform {

// Held while files are saved: by each safe write of a file, and by the game around the whole of
// its exit save, so that the moment between two of its files counts as part of the save too.
// Scopes nest; each one begun marks the start of a new file's save. Any thread.
class SaveUnderWay
{
public:
    SaveUnderWay();
    ~SaveUnderWay();
    SaveUnderWay(const SaveUnderWay&) = delete;
    SaveUnderWay& operator=(const SaveUnderWay&) = delete;
};

// When the latest file of the save under way began (nanoseconds of CLOCK_MONOTONIC), or 0 when no
// save is under way. Async-signal-safe: the end of the program on a signal asks it in a handler.
std::int64_t SaveUnderWaySince();

// Nanoseconds of CLOCK_MONOTONIC, as SaveUnderWaySince counts them. Async-signal-safe.
std::int64_t MonotonicNanoseconds();

} // namespace platform
