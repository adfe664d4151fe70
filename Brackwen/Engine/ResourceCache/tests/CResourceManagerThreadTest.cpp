// The texture cache under several threads: requests, drops and releases of
// the same textures at once, and loads that never hold other threads up.
#include "Brackwen/Core/PathHelpers.h"
#include "Brackwen/Engine/Graphics/tests/TextureTestSupport.h"
#include "Brackwen/Engine/ResourceCache/CResourceManager.h"

#include <chrono>
#include <condition_variable>
#include <future>
#include <optional>
#include <thread>

namespace {

using Brackwen::CResourceManager;
using namespace std::chrono_literals;

class CacheThreadTest : public TextureFileTest
{
protected:
    void SetUp() override
    {
        TextureFileTest::SetUp();
        cache.emplace();
        m_builtIn = orb.LiveTextures();
    }
    void TearDown() override
    {
        orb.SetLoadHook(nullptr);
        cache.reset();
    }
    int Cached() const { return orb.LiveTextures() - m_builtIn; }

    std::optional<CResourceManager> cache;
    int m_builtIn = 0;
};

// Handles of a few textures are taken, copied and dropped by four threads,
// with and without the extra reference, while ReleaseTexture takes extra
// references back: every count reaches 0 exactly once, and nothing is freed
// while a handle still holds it.
TEST_F(CacheThreadTest, RequestsAndReleasesRaceSafely)
{
    std::vector<std::string> files;
    for (int i = 0; i < 3; ++i)
        files.push_back(WritePng("t" + std::to_string(i) + ".png", 2, 2, 0xFF000000u + i));
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
    {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 150; ++i)
            {
                const std::string& file = files[(i + t) % files.size()];
                CResourceManager::TexturePointer handle = cache->GetTexture(file, (i + t) % 3 == 0);
                CResourceManager::TexturePointer copy = handle;
                EXPECT_NE(copy.Get(), 0u);
                EXPECT_EQ(orb.Texture_GetWidth(copy.Get(), true), 2);  // still alive
                if (i % 5 == 0)
                    cache->ReleaseTexture(file);
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    for (const std::string& file : files)
        cache->ReleaseTexture(file);
    EXPECT_EQ(Cached(), 0);
}

TEST_F(CacheThreadTest, ALoadingThreadHoldsNobodyUp)
{
    const std::string slow = WritePng("slow.png", 2, 2);
    const std::string other = WritePng("other.png", 2, 2);
    std::mutex mutex;
    std::condition_variable changed;
    bool loading = false, finish = false;
    orb.SetLoadHook([&](const std::string& name) {
        if (name != MakeLowerNativePath(slow))
            return;
        std::unique_lock<std::mutex> lock(mutex);
        if (loading)
            return;  // only the first load of the file is held
        loading = true;
        changed.notify_all();
        changed.wait(lock, [&] { return finish; });
    });

    std::thread loader([&] { cache->GetTexture(slow, true); });
    {
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait(lock, [&] { return loading; });
    }
    // While the loader is inside its file, another thread gets other
    // textures, and even the same one, without waiting for it.
    CResourceManager::TexturePointer a, b;
    auto others = std::async(std::launch::async, [&] {
        a = cache->GetTexture(other, false);
        b = cache->GetTexture(slow, false);
        return a.Get() != 0 && b.Get() != 0 && cache->ReleaseTexture(other) == 1;
    });
    const bool inTime = others.wait_for(10s) == std::future_status::ready;
    {
        std::lock_guard<std::mutex> lock(mutex);
        finish = true;
    }
    changed.notify_all();
    loader.join();
    ASSERT_TRUE(inTime);
    EXPECT_TRUE(others.get());

    // The loader's copy lost the race and was freed, and its request added
    // no extra reference, since it did not create the entry.
    EXPECT_EQ(Cached(), 2);
    const HTEXTURE cached = b.Get();
    EXPECT_EQ(cache->GetTexture(slow, false).Get(), cached);
    a.Release();
    b.Release();
    EXPECT_EQ(Cached(), 0);
}

} // namespace
