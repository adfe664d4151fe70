// Zip reading over libzip, which reads zip64 records and decrypts entries
// protected with the traditional PKWARE cipher; entries encrypted with AES are
// decrypted here.
#include "platform/zip/ZipReader.h"
#include "platform/zip/WinzipAes.h"
#include "platform/zip/ZipLibrary.h"

#include <zlib.h>

#include <cstring>
#include <filesystem>
#include <string_view>
#include <vector>

namespace platform {
namespace {

constexpr std::uint16_t kMethodStored = ZIP_CM_STORE;
constexpr std::uint16_t kMethodDeflated = ZIP_CM_DEFLATE;
constexpr std::uint64_t kPkwareHeaderSize = 12;
// deflate makes at most about 1032 bytes of one.
constexpr std::uint64_t kMaxDeflateRatio = 1032;

void SetError(std::string* error, const std::string& text)
{
    if (error)
        *error = text;
}

zip_t* Archive(void* archive)
{
    return static_cast<zip_t*>(archive);
}

// Sizes no honest entry of an archive of `archiveSize` bytes can have: data
// past the archive's end, or more bytes out than its compression can make of
// the bytes in.
std::string SizeMisfit(const zip_stat_t& stat, std::uint64_t archiveSize)
{
    if (stat.comp_size > archiveSize)
        return "its " + std::to_string(stat.comp_size) + " compressed bytes are more than the archive holds";
    // Traditional encryption adds a 12-byte header; the AES methods add a
    // salt and check values whose length depends on the key.
    const bool pkware = stat.encryption_method == ZIP_EM_TRAD_PKWARE;
    const bool otherCipher = stat.encryption_method != ZIP_EM_NONE && !pkware;
    const std::uint64_t header = pkware ? kPkwareHeaderSize : 0;
    const std::uint64_t data = stat.comp_size >= header ? stat.comp_size - header : 0;
    const bool fits = stat.comp_method == kMethodDeflated ? stat.size <= data * kMaxDeflateRatio
                    : stat.comp_method == kMethodStored   ? (otherCipher ? stat.size <= data : stat.size == data)
                                                          : true;
    if (!fits)
        return "its size of " + std::to_string(stat.size) + " bytes can't come from " +
               std::to_string(stat.comp_size) + " stored bytes";
    return {};
}

bool IsAes(const zip_stat_t& stat)
{
    return stat.encryption_method == ZIP_EM_AES_128 || stat.encryption_method == ZIP_EM_AES_192 ||
           stat.encryption_method == ZIP_EM_AES_256;
}

// Inflates raw deflate data into exactly `size` bytes; false when they do not make exactly that.
bool Inflate(std::vector<unsigned char>& in, unsigned char* out, std::uint64_t size)
{
    if (in.size() > 0xFFFFFFFFu || size > 0xFFFFFFFFu)
        return false;  // more than one call of zlib takes
    z_stream stream{};
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK)
        return false;
    stream.next_in = in.data();
    stream.avail_in = static_cast<uInt>(in.size());
    stream.next_out = out;
    stream.avail_out = static_cast<uInt>(size);
    unsigned char spare;
    int result = inflate(&stream, Z_FINISH);
    if (result == Z_BUF_ERROR && stream.avail_out == 0)
    {
        // The output is full: the data must end here, not go on.
        stream.next_out = &spare;
        stream.avail_out = 1;
        result = inflate(&stream, Z_FINISH);
    }
    const bool exact = result == Z_STREAM_END && stream.total_out == size;
    inflateEnd(&stream);
    return exact;
}

// libzip (before 1.8) checks the CRC of AES entries written as AE-2, whose CRC
// field the format leaves 0 (the authentication code stands for it), so every
// such entry of 20 bytes or more failed with the right password. AES entries
// are therefore read raw and decrypted and checked here: the authentication
// code always, the CRC when the entry has one (libzip keeps the AES record's
// version to itself; a real CRC of 0 goes unchecked, the code still holds).
std::string ReadAes(const ZipLibrary& zip, zip_t* archive, std::uint64_t index, const zip_stat_t& stat,
                    const std::string& password, unsigned char* dest)
{
    const int strength = stat.encryption_method - ZIP_EM_AES_128 + 1;
    zip_file_t* file = zip.fopen_index(archive, index, ZIP_FL_ENCRYPTED);
    if (!file)
    {
        zip.error_clear(archive);
        return "the entry cannot be opened";
    }
    // Exactly the stored bytes: reading on to their end would run libzip's
    // CRC check on a stored entry.
    std::vector<unsigned char> stored(stat.comp_size);
    std::uint64_t total = 0;
    zip_int64_t count = 0;
    while (total < stored.size() && (count = zip.fread(file, stored.data() + total, stored.size() - total)) > 0)
        total += static_cast<std::uint64_t>(count);
    zip.fclose(file);
    if (total != stored.size())
        return "the entry's data are cut short or damaged";

    std::vector<unsigned char> data;
    switch (DecryptWinzipAes(stored, strength, password, data))
    {
    case AesOutcome::WrongPassword: return "wrong password";
    case AesOutcome::Damaged: return "the entry's data do not match their authentication code";
    case AesOutcome::Decrypted: break;
    }
    if (stat.comp_method == kMethodStored)
    {
        if (data.size() != stat.size)
            return "the entry's data are cut short or damaged";
        if (!data.empty())
            std::memcpy(dest, data.data(), data.size());
    }
    else if (!Inflate(data, dest, stat.size))
    {
        return "the entry's data are damaged";
    }
    if (stat.crc != 0 && crc32_z(0, dest, stat.size) != stat.crc)
        return "the entry's data do not match their CRC";
    return {};
}

} // namespace

std::unique_ptr<ZipReader> ZipReader::Open(const std::string& path, std::string* error)
{
    return Open(path, Libzip(), error);
}

std::unique_ptr<ZipReader> ZipReader::Open(const std::string& path, const ZipLibrary& zip, std::string* error)
{
    std::error_code failed;
    const std::uint64_t size = std::filesystem::file_size(path, failed);
    if (!failed && !zip.failure.empty())
    {
        SetError(error, zip.failure);
        return nullptr;
    }
    int code = 0;
    zip_t* archive = failed ? nullptr : zip.open(path.c_str(), ZIP_RDONLY, &code);
    if (!archive)
    {
        SetError(error, "not a zip archive, or it cannot be read");
        return nullptr;
    }
    return std::unique_ptr<ZipReader>(new ZipReader(zip, archive, size));
}

ZipReader::~ZipReader()
{
    m_zip.discard(Archive(m_archive));
}

bool ZipReader::CheckDirectory(std::string* error)
{
    const zip_int64_t count = m_zip.get_num_entries(Archive(m_archive), 0);
    for (zip_int64_t index = 0; index < count; ++index)
    {
        zip_stat_t stat;
        if (m_zip.stat_index(Archive(m_archive), index, ZIP_FL_ENC_RAW, &stat) != 0)
        {
            SetError(error, "the entry directory is damaged after " + std::to_string(index) + " entries");
            return false;
        }
        const std::string misfit = SizeMisfit(stat, m_archiveSize);
        if (!misfit.empty())
        {
            SetError(error, "entry " + std::string(stat.name ? stat.name : "") + ": " + misfit);
            return false;
        }
    }
    return true;
}

bool ZipReader::Find(const std::function<bool(const std::string& name)>& match)
{
    const zip_int64_t count = m_zip.get_num_entries(Archive(m_archive), 0);
    for (zip_int64_t index = 0; index < count; ++index)
    {
        zip_stat_t stat;
        if (m_zip.stat_index(Archive(m_archive), index, ZIP_FL_ENC_RAW, &stat) != 0)
            return false;
        if (stat.name && match(stat.name))
        {
            m_current = static_cast<std::uint64_t>(index);
            // An entry whose size the archive cannot hold, or whose method
            // cannot be read, reads as empty and fails to read, rather than
            // reserving what it claims.
            const bool readable = stat.comp_method == kMethodStored || stat.comp_method == kMethodDeflated;
            m_currentSize = readable && SizeMisfit(stat, m_archiveSize).empty() ? stat.size : 0;
            return true;
        }
    }
    return false;
}

bool ZipReader::ReadCurrent(const std::string& password, void* dest, std::string* error)
{
    zip_t* archive = Archive(m_archive);
    zip_stat_t stat;
    if (m_zip.stat_index(archive, m_current, ZIP_FL_ENC_RAW, &stat) != 0)
    {
        SetError(error, "the entry cannot be read");
        return false;
    }
    if (stat.comp_method != kMethodStored && stat.comp_method != kMethodDeflated)
    {
        SetError(error, "unknown compression method " + std::to_string(stat.comp_method));
        return false;
    }
    if (!SizeMisfit(stat, m_archiveSize).empty() || stat.size != m_currentSize)
    {
        SetError(error, "the entry's sizes do not fit the archive");
        return false;
    }
    const bool encrypted = stat.encryption_method != ZIP_EM_NONE;
    if (encrypted && password.empty())
    {
        SetError(error, "the entry is encrypted and no password was given");
        return false;
    }
    if (IsAes(stat))
    {
        const std::string failure =
            ReadAes(m_zip, archive, m_current, stat, password, static_cast<unsigned char*>(dest));
        if (!failure.empty())
            SetError(error, failure);
        return failure.empty();
    }
    zip_file_t* file = m_zip.fopen_index_encrypted(archive, m_current, 0, encrypted ? password.c_str() : nullptr);
    if (!file)
    {
        const int code = m_zip.error_code_zip(m_zip.get_error(archive));
        SetError(error, code == ZIP_ER_WRONGPASSWD ? "wrong password"
                      : code == ZIP_ER_ENCRNOTSUPP ? "the entry's encryption is not supported"
                                                   : "the entry cannot be opened");
        m_zip.error_clear(archive);
        return false;
    }
    // Read one byte past the size, so that data longer than the archive says show themselves.
    auto* out = static_cast<unsigned char*>(dest);
    std::uint64_t total = 0;
    std::string failure;
    for (;;)
    {
        unsigned char spare;
        const bool full = total == stat.size;
        const zip_int64_t count =
            full ? m_zip.fread(file, &spare, 1) : m_zip.fread(file, out + total, stat.size - total);
        if (count < 0)
        {
            const int code = m_zip.error_code_zip(m_zip.file_get_error(file));
            failure = code == ZIP_ER_CRC ? "the entry's data do not match their CRC" : "the entry's data are damaged";
            break;
        }
        if (count == 0)
            break;
        if (full)
        {
            failure = "the entry's data are longer than the archive says";
            break;
        }
        total += static_cast<std::uint64_t>(count);
    }
    m_zip.fclose(file);
    if (failure.empty() && total != stat.size)
        failure = "the entry's data are cut short or damaged";
    if (!failure.empty())
    {
        SetError(error, failure);
        return false;
    }
    return true;
}

} // namespace platform
