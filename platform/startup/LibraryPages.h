// The writable pages of libraries being loaded, filled in beside the loading.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

namespace platform {

// A library loaded with dlopen has its relocations written into its private
// writable pages, and each first write to such a page is a page fault that
// copies the page from the file: several microseconds each in a virtual
// machine, some thousands for a large library (a shader compiler's: 8 MB of
// pointers). Made by the thread about to load, this watches the process's
// mappings from a thread of its own and has the system fill in each larger
// private writable mapping of a file that appears meanwhile, at a fraction of
// that cost a page, while the loader relocates the libraries loaded before
// it. The destructor stops the watch and waits for its thread.
class LibraryPagesFiller
{
public:
    LibraryPagesFiller();
    ~LibraryPagesFiller();
    LibraryPagesFiller(const LibraryPagesFiller&) = delete;
    LibraryPagesFiller& operator=(const LibraryPagesFiller&) = delete;

    struct SMapping
    {
        std::uintptr_t start = 0;
        std::uintptr_t end = 0;
    };
    // The mappings of a text in the form of /proc/self/maps that are worth
    // filling in: private, readable and writable, of a file, of at least
    // `smallest` bytes. Lines in another form are passed over.
    static std::vector<SMapping> WritableFileMappings(const std::string& maps, std::uintptr_t smallest);

private:
    void Watch(std::vector<std::uintptr_t> known);

    std::atomic<bool> stop_{false};
    std::thread thread_;
};

} // namespace platform
