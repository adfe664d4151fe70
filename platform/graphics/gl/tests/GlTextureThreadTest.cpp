// Textures made, changed and destroyed on other threads while the device's
// thread draws: every GL call stays on the device's thread.
#include "platform/graphics/gl/tests/GlFixture.h"

#include <atomic>
#include <mutex>
#include <thread>

using namespace platform::graphics;

using GlTextureThreads = GlFixture;

TEST_F(GlTextureThreads, TexturesFromOtherThreadsArriveIntact)
{
    constexpr int kThreads = 4, kEach = 40;
    std::mutex made;
    std::vector<std::pair<uint32_t, std::unique_ptr<Texture>>> textures;
    std::atomic<int> finished{0};
    std::vector<std::thread> workers;
    for (int t = 0; t < kThreads; ++t)
        workers.emplace_back([&, t] {
            for (int i = 0; i < kEach; ++i)
            {
                const uint32_t color = 0xFF000000u | uint32_t(t * 60 + 10) << 16 | uint32_t(i * 5) << 8 | 0x40;
                platform::image::Image image;
                image.width = 3 + i % 5;
                image.height = 2 + i % 3;
                image.pixels.assign(size_t(image.width) * image.height, color);
                auto texture = device->CreateTexture(image);
                // Some are destroyed at once, some changed through a lock, as a loader does.
                if (i % 4 == 3)
                    continue;
                if (i % 4 == 2)
                {
                    uint32_t* pixels = texture->Lock(false);
                    for (int p = 0; p < texture->Width() * texture->Height(); ++p)
                        pixels[p] = color;
                    texture->Unlock();
                }
                std::lock_guard<std::mutex> lock(made);
                textures.emplace_back(color, std::move(texture));
            }
            ++finished;
        });
    // Meanwhile the device's thread keeps drawing frames.
    auto own = MakeTexture(1, 1, {0xFFFFFFFF});
    while (finished < kThreads)
    {
        device->EndScene();
        device->BeginScene(nullptr);
        device->SetTexture(0, own.get());
        DrawQuad(0, 0, 64, 64, 0xFF808080);
    }
    for (std::thread& worker : workers)
        worker.join();

    ASSERT_EQ(textures.size(), size_t(kThreads * kEach * 3 / 4));
    for (const auto& [color, texture] : textures)
    {
        device->SetTexture(0, texture.get());
        DrawQuad(0, 0, 1, 1, 0xFFFFFFFF, 0.5f, 1.f / texture->Width());
        ASSERT_TRUE(ColorNear(Pixel(0, 0), color, 0));
    }
}

TEST_F(GlTextureThreads, AWriteLockOnAnotherThreadReachesTheNextScene)
{
    auto texture = MakeTexture(1, 1, {0xFF0000FF});
    std::thread([&] {
        uint32_t* pixels = texture->Lock(false);
        pixels[0] = 0xFFFF00FF;
        texture->Unlock();
    }).join();
    device->EndScene();
    device->BeginScene(nullptr);
    device->SetTexture(0, texture.get());
    DrawQuad(0, 0, 64, 64, 0xFFFFFFFF);
    EXPECT_TRUE(ColorNear(Pixel(5, 5), 0xFFFF00FF, 0));

    // On the device's own thread the change is there at once.
    texture->Lock(false)[0] = 0xFF00FF00;
    texture->Unlock();
    DrawQuad(0, 0, 64, 64, 0xFFFFFFFF);
    EXPECT_TRUE(ColorNear(Pixel(5, 5), 0xFF00FF00, 0));
}

// A blank texture, made on the device's thread or another, draws transparent until it is written,
// then shows what was written.
TEST_F(GlTextureThreads, ABlankTextureIsTransparentUntilWritten)
{
    for (const bool onAnotherThread : {false, true})
    {
        std::unique_ptr<Texture> texture;
        if (onAnotherThread)
            std::thread([&] { texture = device->CreateTexture(1, 1); }).join();
        else
            texture = device->CreateTexture(1, 1);
        ASSERT_NE(texture, nullptr);
        device->Clear(kClearTarget, 0xFFFF0000, 1, 0);
        device->SetTexture(0, texture.get());
        DrawQuad(0, 0, 64, 64, 0xFFFFFFFF);
        EXPECT_TRUE(ColorNear(Pixel(5, 5), 0xFFFF0000, 0)) << "made on another thread: " << onAnotherThread;

        texture->Lock(false)[0] = 0xFF00FF00;
        texture->Unlock();
        DrawQuad(0, 0, 64, 64, 0xFFFFFFFF, 0.5f, 1.f / texture->Width());
        EXPECT_TRUE(ColorNear(Pixel(5, 5), 0xFF00FF00, 0)) << "made on another thread: " << onAnotherThread;
        device->SetTexture(0, nullptr);
    }
}
