// Reading zip packs: entry order, stored, deflated and encrypted entries, and
// archives that are cut short or damaged.
#include "platform/zip/ZipReader.h"

#include "platform/zip/ZipLibrary.h"
#include "platform/zip/tests/ZipFixture.h"

#include <gtest/gtest.h>

#include <optional>

using platform::ZipReader;
using zipfixture::SEntry;

namespace {

// The entry's bytes, or nothing with the reader's reason in `error`.
std::optional<std::string> ReadEntry(ZipReader& zip, const std::string& name, const std::string& password,
                                     std::string* error = nullptr)
{
    // Find makes the first entry whose name the predicate accepts the current one, and returns
    // false when none matches. The buffer is sized from that entry's uncompressed size before
    // ReadCurrent writes into it, so an empty entry reads as an empty string.
    if (!zip.Find([&](const std::string& entry) { return entry == name; }))
        return std::nullopt;
    std::string data(zip.CurrentSize(), '\0');
    if (!zip.ReadCurrent(password, data.data(), error))
        return std::nullopt;
    return data;
}

// EXPECT rather than ASSERT: the path is returned even when writing failed, and the test's later
// Open then fails too.
std::string MakeZip(const std::string& folderName, const std::vector<SEntry>& entries)
{
    std::string path = zipfixture::ScratchFolder(folderName) + "/pack.zip";
    EXPECT_TRUE(zipfixture::WriteZip(path, entries));
    return path;
}

const std::string kText = "The quick brown fox jumps over the lazy dog. The quick brown fox jumps again.";

// Written by another zip program with the password "secret": one deflated entry
// "kat.txt", encrypted, its sizes and CRC in a descriptor after the data.
const unsigned char kOtherWriterArchive[] = {
    0x50, 0x4b, 0x03, 0x04, 0x14, 0x00, 0x09, 0x00, 0x08, 0x00, 0x83, 0x18, 0x22, 0x50, 0x29, 0xd7,
    0xe6, 0x91, 0x31, 0x00, 0x00, 0x00, 0x26, 0x00, 0x00, 0x00, 0x07, 0x00, 0x00, 0x00, 0x6b, 0x61,
    0x74, 0x2e, 0x74, 0x78, 0x74, 0xf6, 0x8d, 0x20, 0x0d, 0xc3, 0x69, 0x48, 0x96, 0x5e, 0x3c, 0x16,
    0xe8, 0x04, 0x54, 0xff, 0xc8, 0x79, 0xd4, 0xb8, 0x9c, 0x3f, 0x33, 0xb8, 0xb9, 0x97, 0xb9, 0x75,
    0xad, 0xaf, 0x30, 0xcc, 0x2f, 0x21, 0xc0, 0x8a, 0x8e, 0xc0, 0xe1, 0xfc, 0x59, 0x29, 0xe0, 0x8e,
    0x3d, 0x90, 0x76, 0x20, 0x0e, 0xdc, 0x50, 0x4b, 0x07, 0x08, 0x29, 0xd7, 0xe6, 0x91, 0x31, 0x00,
    0x00, 0x00, 0x26, 0x00, 0x00, 0x00, 0x50, 0x4b, 0x01, 0x02, 0x1e, 0x03, 0x14, 0x00, 0x09, 0x00,
    0x08, 0x00, 0x83, 0x18, 0x22, 0x50, 0x29, 0xd7, 0xe6, 0x91, 0x31, 0x00, 0x00, 0x00, 0x26, 0x00,
    0x00, 0x00, 0x07, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0xa4, 0x81,
    0x00, 0x00, 0x00, 0x00, 0x6b, 0x61, 0x74, 0x2e, 0x74, 0x78, 0x74, 0x50, 0x4b, 0x05, 0x06, 0x00,
    0x00, 0x00, 0x00, 0x01, 0x00, 0x01, 0x00, 0x35, 0x00, 0x00, 0x00, 0x66, 0x00, 0x00, 0x00, 0x00,
    0x00,
};

} // namespace

TEST(ZipReader, FindsEntriesInArchiveOrderAndReadsThemWhole)
{
    // Names that differ only in separator and case are kept as separate entries, and stored and
    // deflated entries are mixed with an empty one.
    std::string path = MakeZip("order", {{"data\\a.txt", kText, "", true},
                                         {"data/b.bin", std::string("\0\1\2\3", 4), "", false},
                                         {"empty.txt", "", "", true},
                                         {"DATA\\A.TXT", "second copy", "", true}});
    std::unique_ptr<ZipReader> zip = ZipReader::Open(path);
    ASSERT_TRUE(zip);
    EXPECT_TRUE(zip->CheckDirectory());

    std::vector<std::string> seen;
    // A predicate that never accepts a name visits every entry in archive order, and Find then
    // reports false.
    EXPECT_FALSE(zip->Find([&](const std::string& name) { seen.push_back(name); return false; }));
    EXPECT_EQ(seen, (std::vector<std::string>{"data\\a.txt", "data/b.bin", "empty.txt", "DATA\\A.TXT"}));

    // Matching is exact, so "DATA\\A.TXT" ("second copy") is never returned for "data\\a.txt".
    EXPECT_EQ(ReadEntry(*zip, "data\\a.txt", ""), kText);
    EXPECT_EQ(ReadEntry(*zip, "data/b.bin", ""), std::string("\0\1\2\3", 4));
    EXPECT_EQ(ReadEntry(*zip, "empty.txt", ""), "");
    EXPECT_EQ(ReadEntry(*zip, "missing", ""), std::nullopt);
}

TEST(ZipReader, DecryptsPasswordProtectedEntries)
{
    // The same password on a deflated and a stored entry covers decryption both before inflating
    // and with no inflating.
    std::string path = MakeZip("encrypted", {{"deflated.txt", kText, "pass word", true},
                                             {"stored.txt", kText, "pass word", false}});
    std::unique_ptr<ZipReader> zip = ZipReader::Open(path);
    ASSERT_TRUE(zip);
    for (const char* name : {"deflated.txt", "stored.txt"})
    {
        EXPECT_EQ(ReadEntry(*zip, name, "pass word"), kText) << name;

        std::string error;
        EXPECT_EQ(ReadEntry(*zip, name, "", &error), std::nullopt);
        EXPECT_EQ(error, "the entry is encrypted and no password was given");
        // A wrong password fails on the check byte or, one time in 256, on the CRC.
        EXPECT_EQ(ReadEntry(*zip, name, "wrong", &error), std::nullopt) << name;
        // Only the presence of a reason is checked, because which check catches a wrong password
        // varies.
        EXPECT_FALSE(error.empty());
    }
}

TEST(ZipReader, DecryptsAnEntryWrittenByAnotherZipProgram)
{
    // The known bytes are written to a file first because Open takes a path.
    std::string path = zipfixture::ScratchFolder("other-writer") + "/kat.zip";
    zipfixture::WriteFile(path, std::string(std::begin(kOtherWriterArchive), std::end(kOtherWriterArchive)));
    std::unique_ptr<ZipReader> zip = ZipReader::Open(path);
    ASSERT_TRUE(zip);
    EXPECT_EQ(ReadEntry(*zip, "kat.txt", "secret"), "Known answer from another zip writer.\n");
    std::string error;
    // A password that differs only in case must be refused.
    EXPECT_EQ(ReadEntry(*zip, "kat.txt", "Secret", &error), std::nullopt);
    EXPECT_EQ(error, "wrong password");
}

// AES-256 entries written by a common archiver as AE-2, whose CRC field is 0:
// read with the right password, refused with a wrong one, and refused when a
// byte of their data changed (the authentication code) or when they carry a
// CRC that does not match.
TEST(ZipReader, ReadsAesEntriesWithoutACrc)
{
    // ZIP_TEST_FILES names the folder of prepared archives; an empty read means the file is
    // missing, and the test stops.
    const std::string original = zipfixture::ReadFile(std::string(ZIP_TEST_FILES) + "/aes256.zip");
    ASSERT_FALSE(original.empty());
    std::string text;
    for (int i = 0; i < 4; ++i)
        text += "AES-256 entry written by 7z, deflated.\n";
    const std::string stored = "AES-256 entry written by 7z, stored.\n";
    const std::string folder = zipfixture::ScratchFolder("aes");

    // A byte of each entry's encrypted data flipped (past the 16-byte salt and the 2-byte check).
    std::string damaged = original;
    // In a local header the name length is at offset 26 and the extra-field length at 28, both
    // little-endian, and the data starts at 30 plus both. For example, "text.txt" (8 bytes) with
    // an 11-byte extra field at offset 0 flips byte 30+8+11+20 = 69. Adding 4 resumes the search
    // just past the signature that was found.
    for (std::size_t at = 0; (at = damaged.find("PK\3\4", at)) != std::string::npos; at += 4)
    {
        const std::size_t name = std::uint8_t(damaged[at + 26]) | std::uint8_t(damaged[at + 27]) << 8;
        const std::size_t extra = std::uint8_t(damaged[at + 28]) | std::uint8_t(damaged[at + 29]) << 8;
        damaged[at + 30 + name + extra + 20] ^= 0x01;
    }
    // A CRC written into the local and central records.
    std::string wrongCrc = original;
    // The CRC field is at offset 14 in a local header and at 16 in a central record. The four
    // bytes written are 0x12345678 little-endian, in place and of equal length, so both records
    // agree and the file's layout is unchanged.
    for (const auto& [record, crcAt] : {std::pair{"PK\3\4", 14}, std::pair{"PK\1\2", 16}})
        for (std::size_t at = 0; (at = wrongCrc.find(record, at)) != std::string::npos; at += 4)
            wrongCrc.replace(at + crcAt, 4, "\x78\x56\x34\x12");

    // Each case is one variant of the archive read with one password, and gives either both
    // entries' contents or the exact reason for refusing them.
    struct Case
    {
        const char* name;
        std::string bytes;
        std::string password;
        bool reads;
        const char* error;
    } cases[] = {
        {"right.zip", original, "secret", true, ""},
        {"wrong.zip", original, "Secret", false, "wrong password"},
        {"damaged.zip", damaged, "secret", false, "the entry's data do not match their authentication code"},
        {"crc.zip", wrongCrc, "secret", false, "the entry's data do not match their CRC"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string path = folder + "/" + c.name;
        zipfixture::WriteFile(path, c.bytes);
        std::unique_ptr<ZipReader> zip = ZipReader::Open(path);
        ASSERT_TRUE(zip);
        // The directory passes its check in every case; the damage only shows when an entry is
        // read.
        EXPECT_TRUE(zip->CheckDirectory());
        for (const auto& [name, contents] : {std::pair{"text.txt", text}, std::pair{"stored.txt", stored}})
        {
            SCOPED_TRACE(name);
            std::string error;
            const std::optional<std::string> read = ReadEntry(*zip, name, c.password, &error);
            if (c.reads)
                EXPECT_EQ(read, contents) << error;
            else
                EXPECT_EQ(error, c.error);
            // A value must come back exactly when the case expects the entries to read, including
            // in the failing cases, where only the error text was compared.
            EXPECT_EQ(read.has_value(), c.reads);
        }
    }
}

TEST(ZipReader, GarbageAndMissingFilesAreNotArchives)
{
    std::string folder = zipfixture::ScratchFolder("garbage");
    std::string path = folder + "/garbage.zip";
    // The end-of-directory signature is present, but it sits after 5000 bytes of filler and is
    // followed by 0xff bytes, so the record it starts is nonsense. Open must refuse the file with
    // a reason. A missing file and an empty file must be refused as well.
    zipfixture::WriteFile(path, std::string(5000, 'x') + "PK\x05\x06" + std::string(100, '\xff'));
    std::string error;
    EXPECT_FALSE(ZipReader::Open(path, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(ZipReader::Open(folder + "/missing.zip"));
    zipfixture::WriteFile(path, "");
    EXPECT_FALSE(ZipReader::Open(path));
}

TEST(ZipReader, WithoutAUsableLibzipNoArchiveOpensAndTheErrorSaysWhy)
{
    const std::string folder = zipfixture::ScratchFolder("no-libzip");
    const std::string path = MakeZip("no-libzip", {{"a.txt", kText, "", true}});
    struct Case { const char* library; const char* error; } cases[] = {
        {"libzip-absent.so.4",
         "libzip-absent.so.4 cannot be loaded: libzip-absent.so.4: cannot open shared object file"},
        // A library that loads but is not libzip.
        {"libz.so.1", "libz.so.1 has no function zip_open"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.library);
        const platform::ZipLibrary unusable = platform::LoadZipLibrary(c.library);
        std::string error;
        EXPECT_FALSE(ZipReader::Open(path, unusable, &error));
        // rfind with position 0 tests that the error starts with the expected text, so anything
        // the loader appends after it does not matter.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
        // A missing file is still reported as one.
        EXPECT_FALSE(ZipReader::Open(folder + "/missing.zip", unusable, &error));
        EXPECT_EQ(error, "not a zip archive, or it cannot be read");
    }
    // The process's own libzip reads the same archive.
    std::unique_ptr<ZipReader> zip = ZipReader::Open(path);
    ASSERT_TRUE(zip);
    EXPECT_EQ(ReadEntry(*zip, "a.txt", ""), kText);
}

TEST(ZipReader, ArchiveCutShortNeverReadsWrongData)
{
    // The second entry is encrypted and twice as long, so a cut can fall inside either kind of
    // data.
    std::string path = MakeZip("cut", {{"a.txt", kText, "", true}, {"b.txt", kText + kText, "pw", true}});
    std::string whole = zipfixture::ReadFile(path);
    // The lengths cut the file empty, inside the first signature, just past the 30-byte fixed
    // local header, halfway, inside the end records, and one byte short of the 22-byte end
    // record's last byte.
    for (size_t length : {size_t(0), size_t(4), size_t(30), whole.size() / 2, whole.size() - 30, whole.size() - 1})
    {
        zipfixture::WriteFile(path, whole.substr(0, length));
        std::unique_ptr<ZipReader> zip = ZipReader::Open(path);
        // A cut archive may be refused by Open or by the directory check; those lengths are
        // skipped, because the test only forbids wrong data.
        if (!zip)
            continue;
        if (!zip->CheckDirectory())
            continue;
        // Whatever can still be found must read back exactly or fail.
        for (auto [name, password, expected] : {std::tuple{"a.txt", "", kText}, std::tuple{"b.txt", "pw", kText + kText}})
        {
            std::optional<std::string> data = ReadEntry(*zip, name, password);
            if (data)
            {
                // A read that succeeds must match exactly, and a failed read is accepted.
                EXPECT_EQ(*data, expected) << "cut at " << length;
            }
        }
    }
}

TEST(ZipReader, DamagedEntryDataFailToRead)
{
    std::string data(4000, '\0');
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<char>((i * 7919) % 251);
    std::string path = MakeZip("damaged", {{"a.bin", data, "", true}, {"b.bin", data, "", false}});
    std::string whole = zipfixture::ReadFile(path);
    // Flip bytes in the middle of each entry's data (each starts after its 30-byte
    // local header and 5-byte name).
    size_t secondHeader = whole.find("PK\x03\x04", 4);
    ASSERT_NE(secondHeader, std::string::npos);
    whole[35 + 100] ^= 0x5A;
    whole[secondHeader + 35 + 100] ^= 0x5A;
    zipfixture::WriteFile(path, whole);

    std::unique_ptr<ZipReader> zip = ZipReader::Open(path);
    ASSERT_TRUE(zip);
    for (const char* name : {"a.bin", "b.bin"})
    {
        std::string error;
        // Both the deflated and the stored damaged entry must fail with a reason, and never return
        // altered bytes.
        EXPECT_EQ(ReadEntry(*zip, name, "", &error), std::nullopt) << name;
        EXPECT_FALSE(error.empty());
    }
}

TEST(ZipReader, ReadsZip64Archives)
{
    // zip64.zip is a prepared archive with Zip64 records, holding one deflated entry and one
    // stored entry.
    std::unique_ptr<ZipReader> zip = ZipReader::Open(std::string(ZIP_TEST_FILES) + "/zip64.zip");
    ASSERT_TRUE(zip);
    std::string error;
    EXPECT_TRUE(zip->CheckDirectory(&error)) << error;
    EXPECT_EQ(ReadEntry(*zip, "a.txt", "", &error), "Zip64 entry written by zip -fz.\n") << error;
    EXPECT_EQ(ReadEntry(*zip, "b.txt", "", &error), "second entry, stored\n") << error;
}

// Sizes in the directory that the archive cannot hold are refused when the
// directory is checked, before anything reserves room for them.
TEST(ZipReader, EntriesWhoseSizesDoNotFitTheArchiveAreRefused)
{
    struct Case
    {
        const char* name;
        size_t field;  // in the central directory record: 20 compressed, 24 uncompressed size
        uint32_t value;
        bool deflate;
    };
    // The claims in order: just under 4 GiB for a deflated entry, 1000 bytes for a stored entry
    // whose data are the 77 bytes of kText, and a compressed size far beyond the small file.
    const Case cases[] = {
        {"deflated entry claiming 4 GiB", 24, 0xFFFFFFF0u, true},
        {"stored entry longer than its data", 24, 1000, false},
        {"compressed size past the archive's end", 20, 0x7FFFFFF0u, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::string path = MakeZip("misfit", {{"a.txt", kText, "", c.deflate}});
        std::string whole = zipfixture::ReadFile(path);
        // The archive holds one entry, so the first central record is that entry's record.
        const size_t central = whole.find("PK\x01\x02");
        ASSERT_NE(central, std::string::npos);
        // Writes the value low byte first, as zip stores it: 0x7FFFFFF0 becomes F0 FF FF 7F.
        for (int i = 0; i < 4; ++i)
            whole[central + c.field + i] = static_cast<char>(c.value >> (8 * i));
        zipfixture::WriteFile(path, whole);
        std::unique_ptr<ZipReader> zip = ZipReader::Open(path);
        ASSERT_TRUE(zip);
        std::string error;
        EXPECT_FALSE(zip->CheckDirectory(&error));
        // The error must name the entry whose sizes were refused.
        EXPECT_NE(error.find("a.txt"), std::string::npos) << error;
    }
}
