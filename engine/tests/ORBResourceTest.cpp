// Resource files: packs searched newest first and before the disk, made
// paths, and the file search.
#include "engine/tests/EngineTestSupport.h"

#include "platform/files/Files.h"
#include "platform/zip/tests/ZipFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <thread>
#include <unistd.h>

using zipfixture::SEntry;

namespace {

// The bytes Resource_Load gives, or nothing when it fails; checks the size
// and the zero byte after the data.
std::optional<std::string> Load(ORB& orb, const std::string& name)
{
    // size starts at a marker value, so a failed load can be checked to leave it unchanged.
    std::uint32_t size = 12345;
    void* data = orb.Resource_Load(name.c_str(), &size);
    if (!data)
    {
        EXPECT_EQ(size, 12345u) << name;
        return std::nullopt;
    }
    // The bytes are copied with an explicit length, because resource data may hold NULs, and the
    // copy is taken before the buffer is freed.
    std::string bytes(static_cast<const char*>(data), size);
    // A loaded buffer is expected to carry one zero byte after its data, so reading data[size]
    // stays inside it.
    EXPECT_EQ(static_cast<const char*>(data)[size], '\0') << name;
    orb.Resource_Free(data);
    return bytes;
}

// EXPECT is used rather than ASSERT, because gtest's ASSERT macros can only return from functions
// that return void.
std::string MakePack(const std::string& folder, const std::string& name, const std::vector<SEntry>& entries)
{
    std::string path = folder + "/" + name;
    EXPECT_TRUE(zipfixture::WriteZip(path, entries));
    return path;
}

// Loose files beside the executable, where relative names are looked up on disk.
class DiskFiles
{
public:
    // The process id in the folder name keeps test processes running at the same time from sharing
    // files.
    DiskFiles() : m_relative("resource-test-" + std::to_string(getpid()))
    {
        std::filesystem::create_directories(platform::ExecutableFolder() + m_relative);
    }
    // The whole tree, including subfolders made by Add, goes away with the object.
    ~DiskFiles() { std::filesystem::remove_all(platform::ExecutableFolder() + m_relative); }

    // Writes the file and returns its name relative to the executable's folder.
    std::string Add(const std::string& name, const std::string& contents)
    {
        // ExecutableFolder is joined directly to the relative part, so it must already end in a
        // separator, as MadePaths also expects.
        std::string path = platform::ExecutableFolder() + m_relative + "/" + name;
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        WriteText(path, contents);
        // The returned name is relative, which is the form that the loader looks up first in packs
        // and then next to the executable.
        return m_relative + "/" + name;
    }

private:
    std::string m_relative;
};

} // namespace

TEST(ORBResource, NewestPackWinsAndNamesMatchWithoutCaseOrSlashKind)
{
    EngineRef engine;
    std::string folder = Scratch("res-newest");
    std::string older = MakePack(folder, "older.zip", {{"data\\music.ogg", "older", "", true}, {"only-old.txt", "o", "", false}});
    std::string newer = MakePack(folder, "newer.zip", {{"DATA/Music.OGG", "newer", "", true}});
    // The older pack is attached first, so the newer one is searched ahead of it.
    ASSERT_TRUE(engine->Resource_AttachPack(older.c_str()));
    ASSERT_TRUE(engine->Resource_AttachPack(newer.c_str()));

    // All three spellings find the newer pack's "DATA/Music.OGG", because letter case and slash
    // direction are ignored when names are matched.
    for (const char* name : {"Data/Music.ogg", "data\\music.ogg", "DATA\\MUSIC.OGG"})
        EXPECT_EQ(Load(*engine, name), "newer") << name;
    // A name found only in the older pack is still found: a pack that lacks the name passes the
    // search on to the next pack.
    EXPECT_EQ(Load(*engine, "ONLY-OLD.TXT"), "o");
}

TEST(ORBResource, PacksComeBeforeTheDiskAndAbsoluteNamesOnlyFromDisk)
{
    EngineRef engine;
    DiskFiles disk;
    std::string shadowed = disk.Add("data/shadowed.txt", "from disk");
    std::string loose = disk.Add("data/loose.txt", "loose");
    std::string folder = Scratch("res-disk");
    // The pack entry has the same relative name as the disk file, so the two copies compete.
    std::string pack = MakePack(folder, "pack.zip", {{shadowed, "from pack", "", true}});
    ASSERT_TRUE(engine->Resource_AttachPack(pack.c_str()));

    EXPECT_EQ(Load(*engine, shadowed), "from pack");
    EXPECT_EQ(Load(*engine, loose), "loose");
    // An absolute name skips the packs and reads the disk file that the pack copy would otherwise
    // hide.
    EXPECT_EQ(Load(*engine, platform::ExecutableFolder() + shadowed), "from disk");
    // Scripts name files with "\" in any letter case.
    std::string scriptName = loose;
    std::replace(scriptName.begin(), scriptName.end(), '/', '\\');
    // The last 9 characters are "loose.txt", which are replaced by upper-case letters, so both the
    // backslashes and the case differ from the name on disk.
    EXPECT_EQ(Load(*engine, scriptName.substr(0, scriptName.size() - 9) + "LOOSE.TXT"), "loose");
}

TEST(ORBResource, MissingFileFailsWithTheMessage)
{
    EngineRef engine;
    LogCapture log(*engine, "res-missing");
    // The message repeats the name as it was given, so the "%" is kept as text rather than read as
    // a format.
    EXPECT_EQ(Load(*engine, "no\\such\\file 100%.txt"), std::nullopt);
    EXPECT_STREQ(engine->System_GetErrorMessage(), "Can't load resource: no\\such\\file 100%.txt");
    EXPECT_TRUE(log.Contains("Can't load resource: no\\such\\file 100%.txt"));
    // A folder is no resource either.
    EXPECT_EQ(Load(*engine, Scratch("res-folder")), std::nullopt);
    engine->Resource_Free(nullptr);
}

TEST(ORBResource, PasswordProtectedPack)
{
    EngineRef engine;
    LogCapture log(*engine, "res-password-log");
    DiskFiles disk;
    std::string name = disk.Add("secret.txt", "disk copy");
    std::string folder = Scratch("res-password");
    // The only entry is stored under the password, while a plain copy with the same name lies on
    // disk.
    std::string locked = MakePack(folder, "locked.zip", {{name, "the secret", "letmein", true}});

    ASSERT_TRUE(engine->Resource_AttachPack(locked.c_str(), "letmein"));
    EXPECT_EQ(Load(*engine, name), "the secret");

    // Attached without its password, the pack holds the name but cannot give
    // it, and no other copy is tried in its place.
    engine->Resource_RemovePack(locked.c_str());
    ASSERT_TRUE(engine->Resource_AttachPack(locked.c_str()));
    // Without the password the load fails outright, and the disk copy is not tried in its place.
    EXPECT_EQ(Load(*engine, name), std::nullopt);
    EXPECT_EQ(std::string(engine->System_GetErrorMessage()), "Can't load resource: " + name);
    EXPECT_TRUE(log.Contains("no password was given"));

    // Even with every pack removed and the pack attached again, a wrong password still fails.
    engine->Resource_RemoveAllPacks();
    ASSERT_TRUE(engine->Resource_AttachPack(locked.c_str(), "wrong"));
    EXPECT_EQ(Load(*engine, name), std::nullopt);
}

TEST(ORBResource, APackIsAttachedOnce)
{
    EngineRef engine;
    std::string folder = Scratch("res-twice");
    std::string pack = MakePack(folder, "Pack.zip", {{"a.txt", "a", "", true}});
    EXPECT_TRUE(engine->Resource_AttachPack(pack.c_str()));
    std::string otherCase = folder + "/PACK.ZIP";
    // The same path in different letter case counts as already attached, so it is refused, and
    // removing it by that spelling detaches the original.
    EXPECT_FALSE(engine->Resource_AttachPack(otherCase.c_str()));
    engine->Resource_RemovePack(otherCase.c_str());
    EXPECT_EQ(Load(*engine, "a.txt"), std::nullopt);
    EXPECT_TRUE(engine->Resource_AttachPack(pack.c_str()));
    // Removing a pack that was never attached leaves the attached one in place.
    engine->Resource_RemovePack((folder + "/not-attached.zip").c_str());
    EXPECT_EQ(Load(*engine, "a.txt"), "a");
}

TEST(ORBResource, BadPacksAreRefusedWithALogLine)
{
    EngineRef engine;
    LogCapture log(*engine, "res-bad-log");
    std::string folder = Scratch("res-bad");
    std::string good = MakePack(folder, "good.zip", {{"a.txt", std::string(3000, 'a'), "", true}});
    std::string whole = ReadText(good);

    // Each case is a file that cannot be read as a pack: empty, filled with one repeated byte, cut
    // short by 10 bytes or by half, or not there at all. Each must be refused, with a log line
    // naming its path.
    struct { const char* name; std::string bytes; } cases[] = {
        {"empty.zip", ""},
        {"garbage.zip", std::string(4096, '\x5a')},
        {"cut-end.zip", whole.substr(0, whole.size() - 10)},
        {"cut-half.zip", whole.substr(0, whole.size() / 2)},
        {"missing.zip", ""},
    };
    for (const auto& c : cases)
    {
        std::string path = folder + "/" + c.name;
        if (std::string(c.name) != "missing.zip")
            WriteText(path, c.bytes);
        EXPECT_FALSE(engine->Resource_AttachPack(path.c_str())) << c.name;
        EXPECT_TRUE(log.Contains(std::string("Can't attach resource pack ") + path)) << c.name;
    }
}

TEST(ORBResource, DamagedEntryFailsWithoutTryingTheDisk)
{
    EngineRef engine;
    LogCapture log(*engine, "res-damaged-log");
    DiskFiles disk;
    std::string name = disk.Add("damaged.bin", "disk copy");
    std::string folder = Scratch("res-damaged");
    std::string data(5000, '\0');
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<char>(i * 31 % 253);
    std::string pack = MakePack(folder, "pack.zip", {{name, data, "", true}});
    std::string bytes = ReadText(pack);
    // A zip local file header has 30 fixed bytes, followed by the entry name. The flipped byte
    // therefore lies about 50 bytes past the first entry's header and name.
    bytes[30 + name.size() + 50] ^= 0x33;
    WriteText(pack, bytes);

    ASSERT_TRUE(engine->Resource_AttachPack(pack.c_str()));
    // Damaged data fails the load without falling back to the disk copy. The pack and entry are
    // logged together with the usual load error.
    EXPECT_EQ(Load(*engine, name), std::nullopt);
    EXPECT_TRUE(log.Contains("Resource pack " + pack + ", entry " + name + ": "));
    EXPECT_TRUE(log.Contains("Can't load resource: " + name));
}

TEST(ORBResource, PackGoneFromDiskIsSkipped)
{
    EngineRef engine;
    DiskFiles disk;
    std::string name = disk.Add("gone.txt", "disk copy");
    std::string folder = Scratch("res-gone");
    std::string pack = MakePack(folder, "pack.zip", {{name, "pack copy", "", true}});
    ASSERT_TRUE(engine->Resource_AttachPack(pack.c_str()));
    // Once the pack file is deleted, its entries are skipped, and the disk copy is loaded instead.
    std::filesystem::remove(pack);
    EXPECT_EQ(Load(*engine, name), "disk copy");
}

TEST(ORBResource, LastReleaseDetachesThePacks)
{
    std::string folder = Scratch("res-release");
    std::string pack = MakePack(folder, "pack.zip", {{"packed-only.txt", "x", "", true}});
    {
        EngineRef engine;
        ASSERT_TRUE(engine->Resource_AttachPack(pack.c_str()));
        EXPECT_EQ(Load(*engine, "packed-only.txt"), "x");
    }
    // The engine from the inner scope has been released, so the fresh engine starts without that
    // pack attached.
    EngineRef fresh;
    EXPECT_EQ(Load(*fresh, "packed-only.txt"), std::nullopt);
}

TEST(ORBResource, LoadsFromTwoThreadsAtOnce)
{
    EngineRef engine;
    DiskFiles disk;
    std::string loose = disk.Add("threads.txt", std::string(10000, 'd'));
    std::string folder = Scratch("res-threads");
    std::string pack = MakePack(folder, "pack.zip", {{"packed.txt", std::string(20000, 'p'), "pw", true}});
    ASSERT_TRUE(engine->Resource_AttachPack(pack.c_str(), "pw"));
    // Each thread loads its name 50 times and counts the loads that came back whole. One thread
    // reads the encrypted pack and the other reads the disk, both at the same time.
    auto loader = [&](const std::string& name, char fill, size_t size, int* good) {
        for (int i = 0; i < 50; ++i)
            if (Load(*engine, name) == std::string(size, fill))
                ++*good;
    };
    // Each thread writes only its own counter, and both counters are read after the joins.
    int packGood = 0, diskGood = 0;
    std::thread first(loader, "packed.txt", 'p', 20000, &packGood);
    std::thread second(loader, loose, 'd', 10000, &diskGood);
    first.join();
    second.join();
    EXPECT_EQ(packGood, 50);
    EXPECT_EQ(diskGood, 50);
}

TEST(ORBResource, MadePaths)
{
    EngineRef engine;
    std::string app = platform::ExecutableFolder();
    // A null name gives the executable folder. Relative names are appended to it with backslashes
    // turned into slashes, and absolute names, even those starting with a backslash, are kept as
    // they are.
    EXPECT_EQ(std::string(engine->Resource_MakePath(nullptr)), app);
    EXPECT_EQ(std::string(engine->Resource_MakePath("data/a.png")), app + "data/a.png");
    EXPECT_EQ(std::string(engine->Resource_MakePath("data\\Resource\\main.res")), app + "data/Resource/main.res");
    EXPECT_EQ(std::string(engine->Resource_MakePath("/x/y.txt")), "/x/y.txt");
    EXPECT_EQ(std::string(engine->Resource_MakePath("\\x\\y.txt")), "/x/y.txt");

    // The returned buffer is overwritten by the next call and never overflowed.
    char* buffer = engine->Resource_MakePath("one");
    std::string tooLong = "/" + std::string(400, 'p');
    EXPECT_EQ(engine->Resource_MakePath(tooLong.c_str()), buffer);
    EXPECT_EQ(std::string(buffer), tooLong.substr(0, ORB_Impl::kPathSize - 1));
}

TEST(ORBResource, FileSearchListsFilesOrFoldersByWildcard)
{
    EngineRef engine;
    std::string folder = Scratch("res-search");
    for (const char* file : {"shot000.bmp", "shot002.bmp", "Shot003.BMP", "shot04.bmp", "other.txt"})
        WriteText(folder + "/" + file, "x");
    for (const char* sub : {"sub", "Sub2", "shot999.bmp"})
        std::filesystem::create_directories(folder + "/" + sub);

    std::vector<std::string> files;
    // "?" stands for exactly one character, and matching ignores case: "shot04.bmp" has too few
    // digits and is left out, and the folder "shot999.bmp" is not listed as a file. Names are
    // sorted by byte value, so "Shot003.BMP" comes first, and the search ends in null.
    for (char* name = engine->Resource_EnumFiles((folder + "\\SHOT???.bmp").c_str()); name;
         name = engine->Resource_EnumFiles())
        files.push_back(name);
    EXPECT_EQ(files, (std::vector<std::string>{"Shot003.BMP", "shot000.bmp", "shot002.bmp"}));
    EXPECT_EQ(engine->Resource_EnumFiles(), nullptr);

    std::vector<std::string> folders;
    // "*.*" also matches "sub", which has no dot, so it takes any name. Only folders are listed,
    // again in byte order.
    for (char* name = engine->Resource_EnumFolders((folder + "/*.*").c_str()); name;
         name = engine->Resource_EnumFolders())
        folders.push_back(name);
    EXPECT_EQ(folders, (std::vector<std::string>{"Sub2", "shot999.bmp", "sub"}));

    // A new search replaces the running one.
    EXPECT_STREQ(engine->Resource_EnumFiles((folder + "/*.txt").c_str()), "other.txt");
    EXPECT_STREQ(engine->Resource_EnumFolders((folder + "/s*").c_str()), "Sub2");
    EXPECT_STREQ(engine->Resource_EnumFolders(), "shot999.bmp");
    EXPECT_STREQ(engine->Resource_EnumFolders(), "sub");
    EXPECT_EQ(engine->Resource_EnumFolders(), nullptr);
    EXPECT_EQ(engine->Resource_EnumFiles((folder + "/none/*").c_str()), nullptr);
}
