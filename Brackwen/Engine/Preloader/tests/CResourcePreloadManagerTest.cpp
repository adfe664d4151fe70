// The texture preloader: when the worker loads, what it loads, what purges
// give back, and that the main thread never waits for a file.
#include "Brackwen/Engine/Preloader/CResourcePreloadManager.h"
#include "Brackwen/Core/PathHelpers.h"
#include "Brackwen/Engine/Graphics/tests/TextureTestSupport.h"
#include "Brackwen/Engine/ResourceCache/CResourceManager.h"
#include "platform/testing/AddressSpaceCap.h"
#include "platform/testing/SanitizedBuild.h"

#include <chrono>
#include <condition_variable>
#include <future>
#include <optional>
#include <thread>
#include <vector>

namespace {

using Brackwen::CResourceManager;
using Brackwen::CResourcePreloadManager;
using Brackwen::SPreloadFolder;
using namespace std::chrono_literals;

// Holds the first load of one file inside Texture_Load until let go; later
// loads of the file go through.
class LoadGate
{
public:
    LoadGate(RecordingORB& orb, const std::string& file) : m_file(MakeLowerNativePath(file))
    {
        orb.SetLoadHook([this](const std::string& name) {
            if (name != m_file)
                return;
            std::unique_lock<std::mutex> lock(m_mutex);
            if (m_entered)
                return;
            m_entered = true;
            m_changed.notify_all();
            m_changed.wait(lock, [this] { return m_open; });
        });
    }
    bool WaitEntered()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, 10s, [this] { return m_entered; });
    }
    void Open()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_open = true;
        m_changed.notify_all();
    }

private:
    std::string m_file;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_entered = false;
    bool m_open = false;
};

class PreloadTest : public TextureFileTest
{
protected:
    void SetUp() override
    {
        TextureFileTest::SetUp();
        cache.emplace();
        m_builtIn = orb.LiveTextures();
        Start(2);
    }
    void TearDown() override
    {
        if (m_gate)
            m_gate->Open();
        preloader.reset();
        orb.SetLoadHook(nullptr);
        cache.reset();
    }

    void Start(unsigned hardwareThreads)
    {
        preloader.reset();
        preloader.emplace(*cache, hardwareThreads);
        preloader->SetFPSBufferSize(0);  // most tests leave the frame rate aside
    }

    // Files a.png, b.png, ... in the folder, each 2 x 2.
    std::vector<std::string> MakeFolder(const std::string& folder, int count)
    {
        std::vector<std::string> files;
        for (int i = 0; i < count; ++i)
            files.push_back(WritePng(folder + "/" + static_cast<char>('a' + i) + ".png", 2, 2));
        return files;
    }

    int Loaded() const
    {
        int loaded = 0;
        for (const SPreloadFolder& folder : preloader->Folders())
            for (const auto& file : folder.files)
                loaded += file.loaded;
        return loaded;
    }

    // Waits for the worker to record that many loaded files.
    bool WaitLoaded(int count)
    {
        for (auto end = std::chrono::steady_clock::now() + 10s; std::chrono::steady_clock::now() < end;)
        {
            if (Loaded() >= count)
                return Loaded() == count;
            std::this_thread::sleep_for(1ms);
        }
        return false;
    }

    // True when nothing more is loaded for a while: the worker was not woken.
    bool StaysAt(int count)
    {
        std::this_thread::sleep_for(50ms);
        return Loaded() == count;
    }

    int Cached() const { return orb.LiveTextures() - m_builtIn; }

    std::optional<CResourceManager> cache;
    std::optional<CResourcePreloadManager> preloader;
    std::optional<LoadGate> m_gate;
    int m_builtIn = 0;
};

TEST_F(PreloadTest, LoadsOneFileEachTimeTheDelayHasRunOut)
{
    ASSERT_TRUE(preloader->HasWorker());
    std::vector<std::string> files = MakeFolder("Level1", 3);
    preloader->PreloadTextures(Path("Level1"), files);
    preloader->Update(10);  // nothing is pending before the first request
    EXPECT_TRUE(StaysAt(0));

    preloader->RequestLoading();
    preloader->Update(2.9f);
    EXPECT_TRUE(StaysAt(0));
    preloader->Update(0.2f);
    ASSERT_TRUE(WaitLoaded(1));
    EXPECT_EQ(orb.LoadCount(MakeLowerNativePath(files[0])), 1);
    preloader->Update(0.2f);  // 0.3 s after each file
    EXPECT_TRUE(StaysAt(1));
    preloader->Update(0.2f);
    ASSERT_TRUE(WaitLoaded(2));
    preloader->Update(0.4f);
    ASSERT_TRUE(WaitLoaded(3));
    for (int i = 0; i < 5; ++i)
        preloader->Update(1);
    EXPECT_TRUE(StaysAt(3));
    for (const std::string& file : files)
        EXPECT_EQ(orb.LoadCount(MakeLowerNativePath(file)), 1);
    EXPECT_EQ(Cached(), 3);  // kept by the preloader's references alone
}

TEST_F(PreloadTest, ARequestAlwaysWaitsThreeSecondsAndTheDelayCanBeSet)
{
    preloader->PreloadTextures(Path("L"), MakeFolder("L", 2));
    preloader->SetThreadResourceLoadDelay(0);
    preloader->RequestLoading();
    preloader->Update(2.9f);
    EXPECT_TRUE(StaysAt(0));
    preloader->Update(0.2f);
    ASSERT_TRUE(WaitLoaded(1));

    preloader->SetThreadResourceLoadDelay(5);  // the delay now running
    preloader->Update(4);
    EXPECT_TRUE(StaysAt(1));
    preloader->Update(1.1f);
    EXPECT_TRUE(WaitLoaded(2));
}

TEST_F(PreloadTest, TheFrameRateGateHoldsTheWorkerBack)
{
    preloader->SetFPSBufferSize(10);
    preloader->PreloadTextures(Path("L"), MakeFolder("L", 1));
    preloader->RequestLoading();
    orb.SetFPS(30);
    for (int frame = 0; frame < 40; ++frame)
        preloader->Update(0.1f);
    EXPECT_TRUE(StaysAt(0));
    orb.SetFPS(60);
    for (int frame = 0; frame < 11; ++frame)
        preloader->Update(0.1f);
    EXPECT_TRUE(WaitLoaded(1));
}

// Frames held to 30 a second by the display (here by the engine's own frame rate) still let it load.
TEST_F(PreloadTest, TheGateOpensAtTheEnginesPace)
{
    preloader->SetFPSBufferSize(10);
    preloader->PreloadTextures(Path("L"), MakeFolder("L", 1));
    preloader->RequestLoading();
    orb.System_SetStateInt(ORB_FPS, 30);
    orb.SetFPS(29);
    for (int frame = 0; frame < 41; ++frame)
        preloader->Update(0.1f);
    EXPECT_TRUE(WaitLoaded(1));
    orb.System_SetStateInt(ORB_FPS, 0);
}

// A process that can map no thread's stack (run under a memory limit) goes on with a preloader
// without its worker instead of ending on the worker's failed start.
TEST_F(PreloadTest, WithoutAThreadToBeHadThePreloaderGoesOnWithoutItsWorker)
{
    if (platform::testenv::kSanitizedAllocator)
        GTEST_SKIP() << "the sanitizers' allocators need more address space than the limit leaves";
    Start(1);  // no thread of the fixture's in the child
    const int status = platform::testenv::ExitStatusWithoutThreads([this] {
        Start(2);
        return preloader->HasWorker() ? 1 : 0;
    });
    EXPECT_EQ(status, 0);
}

TEST_F(PreloadTest, WithOneHardwareThreadNothingIsEverLoaded)
{
    Start(1);
    EXPECT_FALSE(preloader->HasWorker());
    preloader->PreloadTextures(Path("L"), MakeFolder("L", 2));
    preloader->RequestLoading();
    for (int frame = 0; frame < 50; ++frame)
        preloader->Update(0.5f);
    EXPECT_TRUE(StaysAt(0));
    EXPECT_EQ(Cached(), 0);
    // The records still age and go.
    preloader->SetDistanceToPurge(1);
    preloader->PurgeFolders();
    preloader->PurgeFolders();
    EXPECT_TRUE(preloader->Folders().empty());
}

TEST_F(PreloadTest, AKnownFolderKeepsItsFirstListAndIsMarkedUsed)
{
    std::vector<std::string> first = MakeFolder("L", 2);
    preloader->PreloadTextures(Path("Data/L"), {first[0]});
    preloader->PurgeFolders();
    preloader->PreloadTextures(Path("data\\l"), first);
    preloader->PreloadTextures(Path("Other"), {});
    std::vector<SPreloadFolder> folders = preloader->Folders();
    ASSERT_EQ(folders.size(), 1u);
    EXPECT_EQ(folders[0].name, MakeLowerNativePath(Path("Data/L")));
    EXPECT_EQ(folders[0].files.size(), 1u);
    EXPECT_EQ(folders[0].distance, 0u);
}

// A folder marked at a level build has distance 1 after that build's purge;
// with DistanceToPurge 4 the purge of the fourth following build that does
// not mark it releases it.
TEST_F(PreloadTest, FoldersGoAfterDistanceToPurgeUnusedPurges)
{
    preloader->PreloadTextures(Path("Old"), MakeFolder("Old", 2));
    preloader->PreloadTextures(Path("Kept"), MakeFolder("Kept", 1));
    preloader->RequestLoading();
    preloader->Update(3.1f);
    ASSERT_TRUE(WaitLoaded(1));
    preloader->Update(0.4f);
    ASSERT_TRUE(WaitLoaded(2));
    preloader->Update(0.4f);
    ASSERT_TRUE(WaitLoaded(3));

    for (int build = 0; build < 5; ++build)
    {
        preloader->MarkFolderUsed(Path("KEPT"));
        if (build == 0)
            preloader->MarkFolderUsed(Path("old"));
        preloader->PurgeFolders();
        const bool oldGone = build == 4;
        EXPECT_EQ(preloader->Folders().size(), oldGone ? 1u : 2u) << build;
        EXPECT_EQ(Cached(), oldGone ? 1 : 3) << build;
    }
    EXPECT_EQ(preloader->Folders()[0].distance, 1u);
}

TEST_F(PreloadTest, DistanceToPurgeZeroCountsAsOne)
{
    preloader->SetDistanceToPurge(0);
    preloader->PreloadTextures(Path("L"), MakeFolder("L", 1));
    preloader->PurgeFolders();
    EXPECT_EQ(preloader->Folders().size(), 1u);
    preloader->PurgeFolders();
    EXPECT_TRUE(preloader->Folders().empty());
}

TEST_F(PreloadTest, PurgeGivesBackOnlyTheReferencesItsLoadsAdded)
{
    std::vector<std::string> files = MakeFolder("L", 3);
    files[2] = Path("L/missing.png");  // fails, and counts as loaded all the same
    CResourceManager::TexturePointer held = cache->GetTexture(files[0], false);
    preloader->SetDistanceToPurge(1);
    preloader->PreloadTextures(Path("L"), files);
    preloader->RequestLoading();
    preloader->Update(3.1f);
    ASSERT_TRUE(WaitLoaded(1));
    preloader->Update(0.4f);
    ASSERT_TRUE(WaitLoaded(2));
    preloader->Update(0.4f);
    ASSERT_TRUE(WaitLoaded(3));
    std::vector<SPreloadFolder> folders = preloader->Folders();
    EXPECT_FALSE(folders[0].files[0].referenceAdded);  // cached before the worker asked
    EXPECT_TRUE(folders[0].files[1].referenceAdded);
    EXPECT_EQ(Cached(), 2);

    preloader->PurgeFolders();
    preloader->PurgeFolders();
    EXPECT_TRUE(preloader->Folders().empty());
    EXPECT_EQ(Cached(), 1);  // the held texture is still there
    EXPECT_EQ(orb.Texture_GetWidth(held.Get(), true), 2);
    held.Release();
    EXPECT_EQ(Cached(), 0);
}

TEST_F(PreloadTest, AFolderPurgedWhileItsFileLoadsGivesTheReferenceBack)
{
    std::vector<std::string> files = MakeFolder("L", 1);
    m_gate.emplace(orb, files[0]);
    preloader->SetDistanceToPurge(1);
    preloader->PreloadTextures(Path("L"), files);
    preloader->RequestLoading();
    preloader->Update(3.1f);
    ASSERT_TRUE(m_gate->WaitEntered());
    preloader->PurgeFolders();
    preloader->PurgeFolders();
    EXPECT_TRUE(preloader->Folders().empty());
    m_gate->Open();
    for (auto end = std::chrono::steady_clock::now() + 10s; Cached() != 0 && std::chrono::steady_clock::now() < end;)
        std::this_thread::sleep_for(1ms);
    EXPECT_EQ(Cached(), 0);
}

// While the worker is inside a file, every call of the main thread returns
// at once: nothing it needs is held across the load.
TEST_F(PreloadTest, TheMainThreadNeverWaitsForALoad)
{
    std::vector<std::string> files = MakeFolder("L", 2);
    const std::string elsewhere = WritePng("elsewhere.png", 2, 2);
    m_gate.emplace(orb, files[0]);
    preloader->PreloadTextures(Path("L"), files);
    preloader->RequestLoading();
    preloader->Update(3.1f);
    ASSERT_TRUE(m_gate->WaitEntered());

    auto frame = std::async(std::launch::async, [&] {
        for (int i = 0; i < 20; ++i)
            preloader->Update(0.5f);
        preloader->MarkFolderUsed(Path("L"));
        preloader->PurgeFolders();
        preloader->RequestLoading();
        preloader->PreloadTextures(Path("M"), {elsewhere});
        preloader->SetThreadResourceLoadDelay(0.1f);
        preloader->ParseFolder(Path("L"));
        preloader->Folders();
        return cache->GetTexture(elsewhere, false).Get() != 0 && cache->GetTexture(files[0], false).Get() != 0;
    });
    const bool inTime = frame.wait_for(10s) == std::future_status::ready;
    m_gate->Open();
    ASSERT_TRUE(inTime);
    EXPECT_TRUE(frame.get());
}

// An engine that hands uploads to the main thread and keeps a load waiting
// for it: the worker's load completes while the main thread runs frames and
// asks for the same texture itself.
TEST_F(PreloadTest, LoadsThatWaitForTheMainThreadFinish)
{
    std::vector<std::string> files = MakeFolder("L", 2);
    orb.SetUploadsOnMainThread(true);
    preloader->PreloadTextures(Path("L"), files);
    preloader->RequestLoading();
    preloader->Update(3.1f);
    bool done = false;
    for (auto end = std::chrono::steady_clock::now() + 10s; !done && std::chrono::steady_clock::now() < end;)
    {
        preloader->Update(0.4f);
        orb.RunUploads();
        CResourceManager::TexturePointer same = cache->GetTexture(files[1], false);
        EXPECT_NE(same.Get(), 0u);
        done = Loaded() == 2;
        std::this_thread::sleep_for(1ms);
    }
    orb.SetUploadsOnMainThread(false);
    EXPECT_TRUE(done);
}

TEST_F(PreloadTest, StopWakesAndJoinsTheWorkerOnce)
{
    preloader->Stop();
    EXPECT_FALSE(preloader->HasWorker());
    preloader->Stop();
    preloader->PreloadTextures(Path("L"), MakeFolder("L", 1));
    preloader->RequestLoading();
    preloader->Update(5);
    EXPECT_TRUE(StaysAt(0));

    // Stopping while a file loads waits for that one file.
    Start(2);
    std::vector<std::string> files = MakeFolder("M", 2);
    m_gate.emplace(orb, files[0]);
    preloader->PreloadTextures(Path("M"), files);
    preloader->RequestLoading();
    preloader->Update(3.1f);
    ASSERT_TRUE(m_gate->WaitEntered());
    auto stopped = std::async(std::launch::async, [&] { preloader->Stop(); });
    EXPECT_EQ(stopped.wait_for(50ms), std::future_status::timeout);
    m_gate->Open();
    EXPECT_EQ(stopped.wait_for(10s), std::future_status::ready);
    EXPECT_EQ(Loaded(), 1);
}

TEST_F(PreloadTest, RepeatedStartAndStopNeverHangs)
{
    for (int i = 0; i < 200; ++i)
    {
        CResourcePreloadManager quick(*cache, 2);
        if (i % 2)
            quick.Stop();
    }
}

TEST_F(PreloadTest, ParseFolderListsTheFilesThatQualify)
{
    auto file = [&](const std::string& name, size_t bytes) {
        Write(name, fixtures::Bytes(bytes, 0));
        return MakeLowerNativePath(Path(name));
    };
    const std::string pngUnder = file("Scene/Under.PNG", 499999);
    file("Scene/At.png", 500000);
    const std::string jpg = file("Scene/sub/photo.jpg", 10);
    const std::string jpeg = file("Scene/sub/deeper/photo.JPEG", 299999);
    file("Scene/big.jpg", 300000);
    const std::string rgb = file("Scene/glass.rgb.jpg", 10);
    file("Scene/glass.alpha.tga", 10);
    const std::string dds = file("Scene/c.dds", 1999999);
    file("Scene/d.dds", 2000000);
    file("Scene/notes.txt", 1);

    std::vector<std::string> listed = preloader->ParseFolder(Path("Scene"));
    std::sort(listed.begin(), listed.end());
    std::vector<std::string> expected = {pngUnder, jpg, jpeg, rgb, dds};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(listed, expected);

    preloader->SetMaxSizePNG(500001);
    preloader->SetMaxSizeJPG(11);
    preloader->SetMaxSizeDDS(0);
    listed = preloader->ParseFolder(Path("Scene"));
    EXPECT_EQ(listed.size(), 4u);  // both PNGs, the two 10-byte JPEGs

    EXPECT_TRUE(preloader->ParseFolder("").empty());
    EXPECT_TRUE(preloader->ParseFolder(Path("NoSuchFolder")).empty());
}

} // namespace
