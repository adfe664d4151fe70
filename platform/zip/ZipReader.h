// A zip archive opened for reading: its entries in archive order, each read
// whole, password-protected and zip64 entries included.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace platform {

struct ZipLibrary;

class ZipReader
{
public:
    // Null when the file is missing or is not a zip archive; `error` (when
    // given) then says why.
    // Loads libzip at the first call; when it cannot, no archive opens and
    // `error` says why.
    static std::unique_ptr<ZipReader> Open(const std::string& path, std::string* error = nullptr);
    // The same through the functions of `zip` (tests give one that failed to load).
    static std::unique_ptr<ZipReader> Open(const std::string& path, const ZipLibrary& zip, std::string* error);
    ~ZipReader();

    ZipReader(const ZipReader&) = delete;
    ZipReader& operator=(const ZipReader&) = delete;

    // Goes through the whole entry directory; false, with the reason, when
    // part of it cannot be read (a damaged or cut archive) or an entry's
    // sizes cannot fit the archive.
    bool CheckDirectory(std::string* error = nullptr);

    // Goes through the entries in archive order and stops at the first whose
    // name `match` accepts, which becomes the current entry. False when none does.
    bool Find(const std::function<bool(const std::string& name)>& match);

    // The current entry's uncompressed size.
    std::uint64_t CurrentSize() const { return m_currentSize; }

    // Reads the current entry whole into `dest`, which holds CurrentSize()
    // bytes, decrypting it with `password` when it is encrypted. False, with
    // the reason, for a wrong or missing password, an unknown compression
    // method, or data that do not inflate to the size and CRC the archive gives.
    bool ReadCurrent(const std::string& password, void* dest, std::string* error = nullptr);

private:
    ZipReader(const ZipLibrary& zip, void* archive, std::uint64_t archiveSize)
        : m_zip(zip), m_archive(archive), m_archiveSize(archiveSize)
    {
    }

    const ZipLibrary& m_zip;  // loaded for the rest of the process
    void* m_archive;          // libzip's zip_t
    std::uint64_t m_archiveSize;
    std::uint64_t m_current = 0;
    std::uint64_t m_currentSize = 0;
};

} // namespace platform
