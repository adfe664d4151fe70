// Zip packs: attaching (the directory check) and reading every entry.
#include "fuzz/FuzzSupport.h"
#include "platform/zip/ZipReader.h"

#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = fuzz::WriteInput(data, size, "pack.zip");
    std::unique_ptr<platform::ZipReader> zip = platform::ZipReader::Open(path);
    if (!zip || !zip->CheckDirectory())
        return 0;
    // Each entry in turn, as the resource loader finds and reads them.
    for (int wanted = 0;; ++wanted)
    {
        int index = 0;
        if (!zip->Find([&](const std::string&) { return index++ == wanted; }))
            break;
        std::vector<unsigned char> bytes(zip->CurrentSize());
        zip->ReadCurrent("password", bytes.data());
    }
    return 0;
}
