// Zip writing for tests over minizip's raw entry writes. The system's minizip
// cannot encrypt, so encrypted entries are encrypted here.
#include "platform/zip/tests/ZipFixture.h"

#include "platform/zip/tests/PkwareCipher.h"

#include <zip.h>
#include <zlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace zipfixture {
namespace {

// Produces a raw deflate stream (negative window bits: no zlib header or trailer), which is the
// form a zip entry holds and the form minizip is given when writing raw. The output buffer is
// sized by deflateBound, so the single Z_FINISH call has room to finish in one pass, and the
// string is then cut to total_out.
std::string Deflate(const std::string& data)
{
    z_stream stream{};
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    std::string out(deflateBound(&stream, data.size()), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

// Prepends the 12-byte header to the data and encrypts it all as one stream. Each byte is xored
// with the current stream byte before the keys are moved on with that plain byte, and a reader
// must decrypt in the same order. The result is 12 bytes longer than the input.
std::string Encrypt(const std::string& data, const std::string& password, unsigned long crc)
{
    std::string plain(platform::kPkwareHeaderSize, '\0');
    for (unsigned i = 0; i + 1 < platform::kPkwareHeaderSize; ++i)
        plain[i] = static_cast<char>(i * 37 + 11);
    // The header's last byte is the top byte of the CRC of the uncompressed data, which a reader
    // compares to test the password; the other eleven bytes are a fixed pattern.
    plain.back() = static_cast<char>(crc >> 24);
    plain += data;
    platform::PkwareKeys keys(password);
    std::string out;
    for (char c : plain)
    {
        auto byte = static_cast<std::uint8_t>(c);
        out += static_cast<char>(byte ^ keys.StreamByte());
        keys.Update(byte);
    }
    return out;
}

} // namespace

// Each entry is written raw: minizip receives bytes that are already compressed and encrypted, and
// is then told the uncompressed size and CRC through zipCloseFileInZipRaw. Once any step fails,
// `ok` short-circuits the writes for all later entries.
bool WriteZip(const std::string& path, const std::vector<SEntry>& entries)
{
    zipFile zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    if (!zip)
        return false;
    bool ok = true;
    for (const SEntry& entry : entries)
    {
        // The CRC covers the plain, uncompressed data, as the directory records it, and not the
        // stored bytes.
        unsigned long crc = crc32(0, reinterpret_cast<const Bytef*>(entry.data.data()), static_cast<uInt>(entry.data.size()));
        std::string stored = entry.deflate ? Deflate(entry.data) : entry.data;
        bool encrypted = !entry.password.empty();
        // Encryption comes after compression, so the header and cipher cover the deflated bytes.
        if (encrypted)
            stored = Encrypt(stored, entry.password, crc);
        zip_fileinfo info{};
        // The entry is marked encrypted through the flag; minizip is given no
        // password, so that a build of it that can encrypt does not do it twice.
        ok = ok
            && zipOpenNewFileInZip4(zip, entry.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                                    entry.deflate ? Z_DEFLATED : 0, entry.deflate ? Z_BEST_COMPRESSION : 0, 1,
                                    -MAX_WBITS, 8, Z_DEFAULT_STRATEGY, nullptr, 0, 0, encrypted ? 1 : 0)
                == ZIP_OK
            && zipWriteInFileInZip(zip, stored.data(), static_cast<unsigned>(stored.size())) == ZIP_OK
            && zipCloseFileInZipRaw(zip, entry.data.size(), crc) == ZIP_OK;
    }
    // The archive is closed even when an entry failed, and the result is false if either the
    // entries or the close failed.
    return zipClose(zip, nullptr) == ZIP_OK && ok;
}

// Removes the folder before creating it again, so that each call starts from an empty folder below
// the one named by ORB_TEST_TMP.
std::string ScratchFolder(const std::string& name)
{
    std::string folder = std::string(std::getenv("ORB_TEST_TMP")) + "/" + name;
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    // Reads the whole file as bytes, giving an empty string when it cannot be opened.
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFile(const std::string& path, const std::string& bytes)
{
    // The temporary stream truncates any existing file and closes at the end of the statement.
    std::ofstream(path, std::ios::binary) << bytes;
}

} // namespace zipfixture
