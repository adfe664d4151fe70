// The writable file mappings that appear while a library loads, found in the process's mappings and
// filled in; the ones there before are left alone.
#include "platform/startup/LibraryPages.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

using platform::LibraryPagesFiller;

// One megabyte, 256 pages of 4 KiB, well above the 64 KiB floor the parsing test passes to
// WritableFileMappings.
constexpr std::size_t kMappingBytes = 1 << 20;

// A file of kMappingBytes mapped private and writable, as a loader maps a library's data.
class PrivateFileMapping
{
public:
    // On any failure address_ stays MAP_FAILED, and Made() reports it.
    PrivateFileMapping()
    {
        char path[] = "/tmp/library_pagesXXXXXX";
        const int file = mkstemp(path);
        if (file < 0)
            return;
        // Unlinked at once, so the file goes when the mapping does.
        unlink(path);
        // The file is sized first so that every page of the mapping has file contents behind it.
        if (ftruncate(file, kMappingBytes) == 0)
            address_ = mmap(nullptr, kMappingBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE, file, 0);
        // The mapping holds the file on its own; the descriptor is no longer needed.
        close(file);
    }
    ~PrivateFileMapping()
    {
        if (address_ != MAP_FAILED)
            munmap(address_, kMappingBytes);
    }
    PrivateFileMapping(const PrivateFileMapping&) = delete;
    PrivateFileMapping& operator=(const PrivateFileMapping&) = delete;

    bool Made() const { return address_ != MAP_FAILED; }

    // Its pages copied from the file into memory of the process's own, in bytes.
    long CopiedBytes() const
    {
        char header[32];
        // The start address in hex and a dash, which is how this mapping's line in smaps begins.
        std::snprintf(header, sizeof header, "%lx-", reinterpret_cast<unsigned long>(address_));
        std::ifstream smaps("/proc/self/smaps");
        std::string line;
        bool inside = false;
        while (std::getline(smaps, line))
        {
            // Prefix test; the first Anonymous line after the header is this mapping's own.
            if (line.rfind(header, 0) == 0)
                inside = true;
            else if (inside && line.rfind("Anonymous:", 0) == 0)
                return std::stol(line.substr(10)) * 1024;
        }
        // -1 when the mapping is not listed.
        return -1;
    }

private:
    void* address_ = MAP_FAILED;
};

} // namespace

TEST(platform_LibraryPagesFiller, FindsThePrivateWritableMappingsOfFilesLargeEnough)
{
    const std::string maps =
        "7f0000000000-7f0000100000 rw-p 00001000 08:01 1234 /usr/lib/libbig.so\n"        // taken
        "7f0000100000-7f0000101000 rw-p 00002000 08:01 1234 /usr/lib/libbig.so\n"        // one page
        "7f0000200000-7f0000300000 r--p 00000000 08:01 1234 /usr/lib/libbig.so\n"        // read-only
        "7f0000300000-7f0000400000 rw-s 00000000 00:05 77 /SYSV00000000 (deleted)\n"      // shared
        "7f0000400000-7f0000500000 rw-p 00000000 00:00 0 \n"                              // anonymous
        "55d000000000-55d000400000 rw-p 00000000 00:00 0 [heap]\n"                        // the heap
        "7f0000600000-7f0000700000 rw-p 00003000 fd:02 99 /opt/lib with space.so\n"      // taken
        "not a mapping at all\n"
        "7f0000800000-7f0000700000 rw-p 00000000 08:01 5 /usr/lib/backwards.so\n";        // end before start
    // A 64 KiB floor drops the one-page mapping, and a path with a space is still taken.
    const auto found = LibraryPagesFiller::WritableFileMappings(maps, 64 << 10);
    // Only the two lines marked taken pass every test.
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].start, 0x7f0000000000u);
    EXPECT_EQ(found[0].end, 0x7f0000100000u);
    EXPECT_EQ(found[1].start, 0x7f0000600000u);
    EXPECT_TRUE(LibraryPagesFiller::WritableFileMappings("", 1).empty());
}

TEST(platform_LibraryPagesFiller, FillsInWhatIsMappedWhileItWatchesAndNothingMappedBefore)
{
    // Mapped before the filler exists, so its watch never sees this one.
    const PrivateFileMapping before;
    ASSERT_TRUE(before.Made());
    // Nothing written yet, so no page has been copied.
    ASSERT_EQ(before.CopiedBytes(), 0);
    const platform::LibraryPagesFiller filler;
    const PrivateFileMapping during;
    ASSERT_TRUE(during.Made());
    // The filler works on its own thread, so the test polls for up to five seconds.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (during.CopiedBytes() < static_cast<long>(kMappingBytes) && std::chrono::steady_clock::now() < giveUp)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(during.CopiedBytes(), static_cast<long>(kMappingBytes));
    // The earlier mapping must stay untouched.
    EXPECT_EQ(before.CopiedBytes(), 0);
}
