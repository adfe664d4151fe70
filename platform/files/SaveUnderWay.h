// A save of the game's files under way, which the end of the program on a signal waits for.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

// Held while files are saved: by each safe write of a file, and by the game's exit save around all
// of its files (ExitSave), so that the moment between two of its files counts as part of the save.
// Scopes nest; the outermost one marks when the save began, which its bound counts from whatever
// files it goes on to write. Any thread.
class SaveUnderWay
{
public:
    SaveUnderWay();
    ~SaveUnderWay();
    SaveUnderWay(const SaveUnderWay&) = delete;
    SaveUnderWay& operator=(const SaveUnderWay&) = delete;
};

// When the save under way began (nanoseconds of CLOCK_MONOTONIC), or 0 when no save is under way.
// Async-signal-safe: the end of the program on a signal asks it in a handler.
std::int64_t SaveUnderWaySince();

// Nanoseconds of CLOCK_MONOTONIC, as SaveUnderWaySince counts them. Async-signal-safe.
std::int64_t MonotonicNanoseconds();

// A file being written through a temporary file beside it, from when the temporary file exists
// until it has been renamed into place or removed: so that a save cut at its bound removes it.
// A few at a time are kept (the saves' writes, which are one at a time); a write beyond them is
// not kept, and its temporary file is left to the cleaning of the next start. Any thread.
class FileUnderWay
{
public:
    // `folder`: an open folder that holds the temporary file `temporary` (a name in it), both kept
    // while this lives; `target`: the file's full path, as a cut says it.
    FileUnderWay(int folder, const std::string& temporary, const std::string& target);
    ~FileUnderWay();
    FileUnderWay(const FileUnderWay&) = delete;
    FileUnderWay& operator=(const FileUnderWay&) = delete;

private:
    int m_slot;
};

// Removes the temporary file of every file under way, and calls `say` with the file's path.
// Async-signal-safe when `say` is: for the end of the program at a save's bound, in a handler.
void RemoveFilesUnderWay(void (*say)(const char* path));

} // namespace platform
