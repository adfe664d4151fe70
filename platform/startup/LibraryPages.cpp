// The writable pages of libraries being loaded, filled in from a thread that watches the mappings.
#include "platform/startup/LibraryPages.h"

#include "platform/files/Files.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <system_error>

#include <sys/mman.h>

namespace platform {
namespace {

// Smaller mappings are a few pages: their faults cost less than looking for them.
constexpr std::uintptr_t kSmallest = 256 << 10;
// Well under the time the loader takes to relocate a large library's dependencies, which it does
// before the library itself.
constexpr auto kLookAgainAfter = std::chrono::microseconds(500);

// Read often while the loader runs; read exactly as named (no letter-case search).
std::string ReadMaps()
{
    std::string maps;
    ReadWholeFile("/proc/self/maps", maps, ReadLimit::SystemFile, PathMatch::Exact);
    return maps;
}

// Reads a number in the given base at `at` and moves past it and the one separator after it;
// false where no number is.
bool ReadNumber(const char*& at, int base, unsigned long& value)
{
    char* end = nullptr;
    value = std::strtoul(at, &end, base);
    if (end == at)
        return false;
    at = *end != '\0' ? end + 1 : end;
    return true;
}

} // namespace

std::vector<LibraryPagesFiller::SMapping> LibraryPagesFiller::WritableFileMappings(const std::string& maps,
                                                                                std::uintptr_t smallest)
{
    std::vector<SMapping> found;
    for (std::size_t line = 0; line < maps.size();)
    {
        std::size_t next = maps.find('\n', line);
        if (next == std::string::npos)
            next = maps.size();
        // "start-end perms offset major:minor inode path", the numbers but the inode in hex. The
        // fields read come before the path, well within the line's first bytes.
        char fields[128] = {};
        maps.copy(fields, std::min(next - line, sizeof fields - 1), line);
        line = next + 1;
        const char* at = fields;
        unsigned long start = 0, end = 0, offset = 0, major = 0, minor = 0, inode = 0;
        if (!ReadNumber(at, 16, start) || !ReadNumber(at, 16, end) || std::strncmp(at, "rw-p ", 5) != 0)
            continue;
        at += 5;
        // A file's pages are the ones with an inode; anonymous memory and the heap have none.
        if (!ReadNumber(at, 16, offset) || !ReadNumber(at, 16, major) || !ReadNumber(at, 16, minor) ||
            !ReadNumber(at, 10, inode) || inode == 0 || end < start || end - start < smallest)
            continue;
        found.push_back({start, end});
    }
    return found;
}

LibraryPagesFiller::LibraryPagesFiller()
{
    // What is mapped already was loaded and written before: only what appears from now on.
    std::vector<std::uintptr_t> known;
    for (const SMapping& mapping : WritableFileMappings(ReadMaps(), kSmallest))
        known.push_back(mapping.start);
    try
    {
        thread_ = std::thread(&LibraryPagesFiller::Watch, this, std::move(known));
    }
    catch (const std::system_error&)
    {
        // No thread to spare: the loader faults the pages in itself.
    }
}

LibraryPagesFiller::~LibraryPagesFiller()
{
    stop_ = true;
    if (thread_.joinable())
        thread_.join();
}

void LibraryPagesFiller::Watch(std::vector<std::uintptr_t> known)
{
    while (!stop_)
    {
        for (const SMapping& mapping : WritableFileMappings(ReadMaps(), kSmallest))
        {
            if (std::find(known.begin(), known.end(), mapping.start) != known.end())
                continue;
            known.push_back(mapping.start);
            // Filling a private page in copies it from the file as a write would, and changes no
            // byte of it; a mapping unmapped or made read-only meanwhile only fails.
            if (madvise(reinterpret_cast<void*>(mapping.start), mapping.end - mapping.start, MADV_POPULATE_WRITE) !=
                    0 &&
                errno == EINVAL)
                return;  // a system that cannot fill pages in (before Linux 5.14)
        }
        std::this_thread::sleep_for(kLookAgainAfter);
    }
}

} // namespace platform
