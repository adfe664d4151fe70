// Zip reading over minizip. Entries are read raw and decrypted and inflated
// here, because the system's minizip is built without decryption.
#include "platform/zip/ZipReader.h"

#include "platform/zip/PkwareCipher.h"

#include <unzip.h>
#include <zlib.h>

#include <optional>
#include <vector>

namespace platform {
namespace {

constexpr unsigned kFlagEncrypted = 0x1;
constexpr unsigned kFlagDataDescriptor = 0x8;
constexpr int kMethodStored = 0;
constexpr int kMethodDeflated = 8;
constexpr size_t kChunkSize = 64 * 1024;

void SetError(std::string* error, const std::string& text)
{
    if (error)
        *error = text;
}

unzFile Archive(void* archive)
{
    return static_cast<unzFile>(archive);
}

// Raw inflation, or a plain copy for stored entries, of the bytes handed in
// chunk by chunk into a buffer of the expected size.
class EntryDecoder
{
public:
    EntryDecoder(int method, unsigned char* dest, std::uint64_t size) : m_method(method), m_dest(dest), m_size(size)
    {
        if (m_method == kMethodDeflated)
        {
            m_ok = inflateInit2(&m_stream, -MAX_WBITS) == Z_OK;
            m_inflating = m_ok;
        }
    }

    ~EntryDecoder()
    {
        if (m_inflating)
            inflateEnd(&m_stream);
    }

    bool Feed(unsigned char* data, size_t count)
    {
        if (!m_ok)
            return false;
        if (m_method == kMethodStored)
        {
            if (count > m_size - m_written)
                return m_ok = false;
            std::copy(data, data + count, m_dest + m_written);
            m_written += count;
            return true;
        }
        m_stream.next_in = data;
        m_stream.avail_in = static_cast<uInt>(count);
        while (m_stream.avail_in > 0 && !m_ended)
        {
            std::uint64_t room = m_size - m_written;
            // One spare byte of room lets a stream that is longer than it should be show itself.
            unsigned char spare;
            m_stream.next_out = room > 0 ? m_dest + m_written : &spare;
            m_stream.avail_out = room > 0 ? static_cast<uInt>(std::min<std::uint64_t>(room, kChunkSize)) : 1;
            uInt before = m_stream.avail_out;
            int result = inflate(&m_stream, Z_NO_FLUSH);
            if (room == 0 && m_stream.avail_out != before)
                return m_ok = false;
            m_written += before - m_stream.avail_out;
            if (result == Z_STREAM_END)
                m_ended = true;
            else if (result != Z_OK)
                return m_ok = false;
        }
        return true;
    }

    bool Finished() const
    {
        return m_ok && m_written == m_size && (m_method == kMethodStored || m_ended);
    }

private:
    int m_method;
    unsigned char* m_dest;
    std::uint64_t m_size;
    std::uint64_t m_written = 0;
    z_stream m_stream{};
    bool m_ok = true;
    bool m_inflating = false;
    bool m_ended = false;
};

} // namespace

std::unique_ptr<ZipReader> ZipReader::Open(const std::string& path, std::string* error)
{
    unzFile archive = unzOpen64(path.c_str());
    if (!archive)
    {
        SetError(error, "not a zip archive, or it cannot be read");
        return nullptr;
    }
    return std::unique_ptr<ZipReader>(new ZipReader(archive));
}

ZipReader::~ZipReader()
{
    unzClose(Archive(m_archive));
}

bool ZipReader::CheckDirectory(std::string* error)
{
    unz_global_info64 global;
    if (unzGetGlobalInfo64(Archive(m_archive), &global) != UNZ_OK)
    {
        SetError(error, "the entry directory cannot be read");
        return false;
    }
    std::uint64_t count = 0;
    int result = unzGoToFirstFile(Archive(m_archive));
    while (result == UNZ_OK)
    {
        unz_file_info64 info;
        result = unzGetCurrentFileInfo64(Archive(m_archive), &info, nullptr, 0, nullptr, 0, nullptr, 0);
        if (result != UNZ_OK)
            break;
        ++count;
        result = unzGoToNextFile(Archive(m_archive));
    }
    if (result != UNZ_END_OF_LIST_OF_FILE)
    {
        SetError(error, "the entry directory is damaged after " + std::to_string(count) + " entries");
        return false;
    }
    if (count != global.number_entry)
    {
        SetError(error, "the entry directory lists " + std::to_string(count) + " of "
                            + std::to_string(global.number_entry) + " entries");
        return false;
    }
    return true;
}

bool ZipReader::Find(const std::function<bool(const std::string& name)>& match)
{
    std::vector<char> name(1024);
    for (int result = unzGoToFirstFile(Archive(m_archive)); result == UNZ_OK;
         result = unzGoToNextFile(Archive(m_archive)))
    {
        unz_file_info64 info;
        if (unzGetCurrentFileInfo64(Archive(m_archive), &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
            return false;
        if (info.size_filename + 1 > name.size())
            name.resize(info.size_filename + 1);
        if (unzGetCurrentFileInfo64(Archive(m_archive), &info, name.data(), static_cast<uLong>(name.size()), nullptr,
                                    0, nullptr, 0)
            != UNZ_OK)
            return false;
        if (match(std::string(name.data(), info.size_filename)))
        {
            m_currentSize = info.uncompressed_size;
            return true;
        }
    }
    return false;
}

bool ZipReader::ReadCurrent(const std::string& password, void* dest, std::string* error)
{
    unzFile archive = Archive(m_archive);
    unz_file_info64 info;
    if (unzGetCurrentFileInfo64(archive, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
    {
        SetError(error, "the entry cannot be read");
        return false;
    }
    int method = static_cast<int>(info.compression_method);
    if (method != kMethodStored && method != kMethodDeflated)
    {
        SetError(error, "unknown compression method " + std::to_string(method));
        return false;
    }
    bool encrypted = (info.flag & kFlagEncrypted) != 0;
    if (encrypted && password.empty())
    {
        SetError(error, "the entry is encrypted and no password was given");
        return false;
    }

    int level = 0;
    if (unzOpenCurrentFile2(archive, &method, &level, 1) != UNZ_OK)
    {
        SetError(error, "the entry cannot be opened");
        return false;
    }

    std::optional<PkwareKeys> keys;
    if (encrypted)
        keys.emplace(password);
    EntryDecoder decoder(method, static_cast<unsigned char*>(dest), info.uncompressed_size);
    std::vector<unsigned char> chunk(kChunkSize);
    unsigned headerLeft = encrypted ? kPkwareHeaderSize : 0;
    std::string failure;
    for (;;)
    {
        int count = unzReadCurrentFile(archive, chunk.data(), static_cast<unsigned>(chunk.size()));
        if (count < 0)
        {
            failure = "the entry's data cannot be read";
            break;
        }
        if (count == 0)
            break;
        unsigned char* data = chunk.data();
        size_t size = static_cast<size_t>(count);
        if (keys)
            for (size_t i = 0; i < size; ++i)
                data[i] = keys->Decrypt(data[i]);
        while (headerLeft > 0 && size > 0)
        {
            --headerLeft;
            if (headerLeft == 0)
            {
                // The last header byte repeats the CRC's top byte, or the time's when
                // the sizes and CRC follow the data.
                unsigned check = (info.flag & kFlagDataDescriptor) ? (info.dosDate >> 8) & 0xFF : info.crc >> 24;
                if (*data != check)
                    failure = "wrong password";
            }
            ++data;
            --size;
        }
        if (!failure.empty())
            break;
        if (!decoder.Feed(data, size))
        {
            failure = "the entry's data are damaged";
            break;
        }
    }
    unzCloseCurrentFile(archive);

    if (failure.empty() && (headerLeft > 0 || !decoder.Finished()))
        failure = "the entry's data are cut short or damaged";
    if (failure.empty()
        && crc32_z(crc32_z(0, nullptr, 0), static_cast<const unsigned char*>(dest), info.uncompressed_size) != info.crc)
        failure = "the entry's data do not match their CRC";
    if (!failure.empty())
    {
        SetError(error, failure);
        return false;
    }
    return true;
}

} // namespace platform
