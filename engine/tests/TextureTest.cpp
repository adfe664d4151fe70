// Textures from sizes and image files, their sizes and locks, freeing them
// while they are drawn, on the preloader's thread too, and render targets.
#include "engine/headless/HeadlessEngine.h"
#include "engine/tests/EngineTestSupport.h"
#include "engine/tests/GfxTestSupport.h"
#include "platform/image/BmpWriter.h"
#include "platform/image/tests/ImageFixtures.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <thread>

using fixtures::Bytes;

namespace {

// Every decode failure leaves this message, with the file's path appended when there is one; the
// two codes are compared as given.
const char* const kBadDataMessage = "Can't create texture, HRESULT1 = -2005529767, HRESULT2 = -2005529767\nFileName: ";

// Opaque pixels that differ from one to the next, so a decoder that mixes up pixels shows it: the
// top byte is always 0xFF, and the lower three bytes come from the index times a constant, shifted
// right by 8.
std::vector<uint32_t> Pixels(int width, int height)
{
    // Casting before multiplying does the product in size_t rather than in int.
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = 0xFF000000u | static_cast<uint32_t>(i * 2654435761u >> 8);
    return pixels;
}

// Writes the pixels as a BMP file, then reads that file back, so the test gets exactly the bytes
// the writer produces; a failed write is reported, but whatever the file holds is still read.
Bytes Bmp(int width, int height)
{
    std::vector<uint32_t> pixels = Pixels(width, height);
    std::string path = Scratch("texture-bmp") + "/picture.bmp";
    std::string error;
    platform::image::BmpSource source{pixels.data(), width, height, width, 32};
    EXPECT_TRUE(platform::image::WriteBmp(path, source, error)) << error;
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string WriteFile(const std::string& folder, const std::string& name, const Bytes& bytes)
{
    std::string path = folder + "/" + name;
    // The unnamed stream is flushed and closed at the end of this statement, before the path is
    // returned and the file is loaded.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return path;
}

// One test picture: its file name, whose extension names the format, its bytes, and whether the
// engine lets its surface be locked.
struct SImageFile
{
    const char* name;
    Bytes bytes;
    bool lockable;
};

// One picture of 100 x 60 in every format the engine reads.
std::vector<SImageFile> EveryFormat()
{
    // The DXT1 data holds 25 x 15 blocks of 8 bytes, one block for each 4 x 4 pixels of 100 x 60;
    // it is the only format given here that cannot be locked.
    return {
        {"picture.png", fixtures::MakePng(Pixels(100, 60), 100, 60), true},
        {"picture.jpg", fixtures::MakeJpeg(0xFF336699, 100, 60), true},
        {"picture.bmp", Bmp(100, 60), true},
        {"picture.tga", fixtures::MakeTga(Pixels(100, 60), 100, 60, true), true},
        {"picture.dds", fixtures::MakeDds32(Pixels(100, 60), 100, 60), true},
        {"compressed.dds", fixtures::MakeDdsDxt("DXT1", 100, 60, Bytes(25 * 15 * 8, 0x55)), false},
    };
}

class Textures : public ::testing::Test
{
protected:
    // When the engine fails to start, the test stops before its body runs.
    void SetUp() override { ASSERT_TRUE(engine.Start()); }

    CHeadlessEngine engine;
};

} // namespace

TEST_F(Textures, EveryFormatLoadsWithItsPictureAndSurfaceSizes)
{
    std::string folder = Scratch("texture-formats");
    for (const SImageFile& file : EveryFormat())
    {
        std::string path = WriteFile(folder, file.name, file.bytes);
        // Each picture is loaded twice: once from its path and once from its bytes in memory.
        for (bool fromMemory : {false, true})
        {
            HTEXTURE texture = fromMemory ? engine.Texture_Load(reinterpret_cast<const char*>(file.bytes.data()),
                                                                 static_cast<std::uint32_t>(file.bytes.size()))
                                          : engine.Texture_Load(path.c_str());
            ASSERT_NE(texture, 0u) << file.name << ": " << engine.System_GetErrorMessage();
            // Passing true gives the picture's own size; without it the size is the surface's,
            // rounded up to a power of two: 100 becomes 128 and 60 becomes 64.
            EXPECT_EQ(engine.Texture_GetWidth(texture, true), 100) << file.name;
            EXPECT_EQ(engine.Texture_GetHeight(texture, true), 60) << file.name;
            EXPECT_EQ(engine.Texture_GetWidth(texture), 128) << file.name;
            EXPECT_EQ(engine.Texture_GetHeight(texture), 64) << file.name;
            // The picture size is 100 x 60 = 6000; the surface holds 128 x 64 pixels at 4 bytes,
            // or for DXT1 32 x 16 blocks of 8 bytes.
            EXPECT_EQ(engine.Texture_GetSize(texture, true), 6000) << file.name;
            EXPECT_EQ(engine.Texture_GetSize(texture), file.lockable ? 128 * 64 * 4 : 32 * 16 * 8) << file.name;
            // Compressed pictures cannot be locked, which is no error.
            engine._PostError("before");
            std::uint32_t* pixels = engine.Texture_Lock(texture);
            EXPECT_EQ(pixels != nullptr, file.lockable) << file.name;
            EXPECT_STREQ(engine.System_GetErrorMessage(), "before") << file.name;
            // Unlock is called even when the lock was refused.
            engine.Texture_Unlock(texture);
            engine.Texture_Free(texture);
            // A freed handle reports a width of 0.
            EXPECT_EQ(engine.Texture_GetWidth(texture), 0) << file.name;
        }
    }
}

TEST_F(Textures, MissingTruncatedAndGarbageFilesFailWithTheirMessages)
{
    std::string folder = Scratch("texture-bad");
    std::string missing = folder + "/missing.png";
    EXPECT_EQ(engine.Texture_Load(missing.c_str()), 0u);
    EXPECT_EQ(engine.System_GetErrorMessage(), "Can't load resource: " + missing);

    for (const SImageFile& file : EveryFormat())
    {
        // Four damaged forms of each picture: its first half; its first four bytes followed by 300
        // bytes of a repeating pattern; its first 20 bytes; and nothing. Each one that is not
        // empty begins as its format does.
        Bytes truncated(file.bytes.begin(), file.bytes.begin() + file.bytes.size() / 2);
        Bytes garbage(file.bytes.begin(), file.bytes.begin() + std::min<size_t>(4, file.bytes.size()));
        // The value wraps to a byte: for i = 7, 7 * 37 + 11 = 270 is kept as 14.
        for (int i = 0; i < 300; ++i)
            garbage.push_back(static_cast<uint8_t>(i * 37 + 11));
        Bytes headerOnly(file.bytes.begin(), file.bytes.begin() + std::min<size_t>(20, file.bytes.size()));
        for (const auto& [kind, bytes] : {std::pair<const char*, Bytes>{"truncated", truncated},
                                          {"garbage", garbage}, {"header only", headerOnly}, {"empty", Bytes()}})
        {
            std::string path = WriteFile(folder, std::string(kind) + "-" + file.name, bytes);
            EXPECT_EQ(engine.Texture_Load(path.c_str()), 0u) << kind << " " << file.name;
            EXPECT_EQ(engine.System_GetErrorMessage(), kBadDataMessage + path) << kind << " " << file.name;
            // Only the file is tried for an empty input; loading zero bytes from memory is not
            // tried.
            if (bytes.empty())
                continue;
            // From memory there is no file name to give.
            EXPECT_EQ(engine.Texture_Load(reinterpret_cast<const char*>(bytes.data()),
                                          static_cast<std::uint32_t>(bytes.size())),
                      0u);
            // With no path, the message stops at "FileName: ".
            EXPECT_EQ(engine.System_GetErrorMessage(), std::string(kBadDataMessage)) << kind << " " << file.name;
        }
    }
}

// A picture larger than a picture may be is refused from its file's header, the log naming the
// file, its bytes and the picture's size; one at the bound is made.
TEST_F(Textures, APictureLargerThanTheBoundIsRefusedNamingTheFileAndItsSize)
{
    LogCapture log(engine, "texture-bound-log");
    const std::string folder = Scratch("texture-bound");
    // A picture of 16384 x 1 has only 16384 pixels, but its width is four times the 4096 bound, so
    // it is refused by the size given in its header and not by its pixel count.
    const Bytes wide = fixtures::MakePng(std::vector<uint32_t>(16384, 0), 16384, 1);
    const std::string path = WriteFile(folder, "wide.png", wide);
    EXPECT_EQ(engine.Texture_Load(path.c_str()), 0u);
    EXPECT_EQ(engine.System_GetErrorMessage(), kBadDataMessage + path);
    // The log line gives the file's size in bytes as well as the picture's size.
    EXPECT_TRUE(log.Contains("Texture_Load: " + path + " (" + std::to_string(wide.size()) +
                             " bytes): PNG: bad image size 16384 x 1, larger than the 4096 x 4096 a picture may have"));

    // Exactly 4096 pixels wide is accepted, so the bound includes 4096 itself.
    const Bytes atTheBound = fixtures::MakePng(std::vector<uint32_t>(4096, 0), 4096, 1);
    const HTEXTURE texture = engine.Texture_Load(WriteFile(folder, "bound.png", atTheBound).c_str());
    EXPECT_NE(texture, 0u);
    engine.Texture_Free(texture);
}

// The textures held together are bounded: past the bound a texture is refused, made or loaded,
// the log saying what it would cost and what is held; freeing one makes room again.
TEST_F(Textures, TexturesPastWhatAllMayHoldTogetherAreRefusedUntilOneIsFreed)
{
    LogCapture log(engine, "texture-budget-log");
    // Four of the largest pictures there may be fill the bound.
    std::vector<HTEXTURE> largest;
    // Each 4096 x 4096 texture at 4 bytes a pixel costs 64 MB, so four of them make the whole 256
    // MB.
    for (int i = 0; i < 4; ++i)
    {
        largest.push_back(engine.Texture_Create(4096, 4096));
        ASSERT_NE(largest.back(), 0u) << i;
    }
    // Even a texture of 1 x 1, at 4 bytes, is refused once the bound is reached.
    EXPECT_EQ(engine.Texture_Create(1, 1), 0u);
    EXPECT_STREQ(engine.System_GetErrorMessage(), "Can't create texture");
    EXPECT_TRUE(log.Contains("Texture_Create: a texture of 1 x 1 (4 bytes) would take the textures held (256 MB) past "
                             "the 256 MB they may hold together"));

    const Bytes png = fixtures::MakePng(Pixels(100, 60), 100, 60);
    const std::string path = WriteFile(Scratch("texture-budget"), "picture.png", png);
    EXPECT_EQ(engine.Texture_Load(path.c_str()), 0u);
    EXPECT_EQ(engine.System_GetErrorMessage(),
              "Can't create texture, HRESULT1 = -2005530516, HRESULT2 = -2005530516\nFileName: " + path);
    // The 100 x 60 picture is charged 32768 bytes: its 128 x 64 surface at 4 bytes a pixel.
    EXPECT_TRUE(log.Contains("Texture_Load: " + path + " (" + std::to_string(png.size()) +
                             " bytes): a texture of 100 x 60 (32768 bytes) would take the textures held (256 MB) past the "
                             "256 MB they may hold together"));

    // A render target's texture is not one of them.
    const HTARGET target = engine.Target_Create(64, 64, false);
    // The target is made while the bound is full, which shows its texture is not counted against
    // it.
    EXPECT_NE(target, 0u);
    engine.Target_Free(target);

    // Freeing one of the largest textures gives back 64 MB, enough for the picture.
    engine.Texture_Free(largest.back());
    largest.pop_back();
    const HTEXTURE loaded = engine.Texture_Load(path.c_str());
    EXPECT_NE(loaded, 0u);
    engine.Texture_Free(loaded);
    for (HTEXTURE texture : largest)
        engine.Texture_Free(texture);
    // Once everything is freed, a largest texture fits again, so each free took its cost off what
    // is held.
    const HTEXTURE refilled = engine.Texture_Create(4096, 4096);
    EXPECT_NE(refilled, 0u);
    engine.Texture_Free(refilled);
}

// Memory that runs out while a texture is made refuses that texture with a log line, gives back
// the room it had set aside, and the next texture is made as before.
TEST_F(Textures, ATextureTheMemoryCannotHoldIsRefusedAndItsRoomGivenBack)
{
    LogCapture log(engine, "texture-memory-log");
    const Bytes png = fixtures::MakePng(Pixels(100, 60), 100, 60);
    const std::string path = WriteFile(Scratch("texture-memory"), "picture.png", png);
    // A texture of the largest size: had its room not been given back, the fifth would not fit.
    engine.Device().RunOutOfMemory(true);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(engine.Texture_Create(4096, 4096), 0u);
    EXPECT_STREQ(engine.System_GetErrorMessage(), "Can't create texture");
    EXPECT_EQ(engine.Texture_Load(path.c_str()), 0u);
    EXPECT_EQ(engine.System_GetErrorMessage(),
              "Can't create texture, HRESULT1 = -2005530516, HRESULT2 = -2005530516\nFileName: " + path);
    EXPECT_TRUE(log.Contains("Texture_Create: not enough memory for a texture of 4096 x 4096"));
    EXPECT_TRUE(log.Contains("Texture_Load: " + path + " (" + std::to_string(png.size()) +
                             " bytes): not enough memory for a texture of 100 x 60"));

    engine.Device().RunOutOfMemory(false);
    std::vector<HTEXTURE> largest;
    // These four fit only if every failed attempt above gave back the room it had set aside.
    for (int i = 0; i < 4; ++i)
    {
        largest.push_back(engine.Texture_Create(4096, 4096));
        EXPECT_NE(largest.back(), 0u) << i;
    }
    for (HTEXTURE texture : largest)
        engine.Texture_Free(texture);
}

TEST_F(Textures, EmptyTexturesLockWholeOrByArea)
{
    HTEXTURE texture = engine.Texture_Create(100, 60);
    ASSERT_NE(texture, 0u);
    EXPECT_EQ(engine.Texture_GetWidth(texture), 128);
    EXPECT_EQ(engine.Texture_GetWidth(texture, true), 100);

    std::uint32_t* whole = engine.Texture_Lock(texture, false);
    ASSERT_NE(whole, nullptr);
    EXPECT_EQ(whole[0], 0u);
    // A lock of the whole surface has rows 128 pixels long, so 3 * 128 + 5 is the pixel at x 5, y
    // 3.
    whole[3 * 128 + 5] = 0xFF00FF00;
    // A second lock before the unlock fails.
    EXPECT_EQ(engine.Texture_Lock(texture), nullptr);
    EXPECT_STREQ(engine.System_GetErrorMessage(), "Can't lock texture");
    engine.Texture_Unlock(texture);

    // The area lock returns a pointer to its first pixel, x 5, y 3, so area[0] shows that the
    // value written under the first lock was kept after the unlock.
    std::uint32_t* area = engine.Texture_Lock(texture, true, 5, 3, 10, 10);
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(area[0], 0xFF00FF00u);
    engine.Texture_Unlock(texture);
    // Starting at x 120, an area 10 wide runs past the surface's 128 columns and the picture's
    // 100, so the lock is refused.
    EXPECT_EQ(engine.Texture_Lock(texture, true, 120, 0, 10, 10), nullptr);

    // A zero width is refused.
    EXPECT_EQ(engine.Texture_Create(0, 10), 0u);
    EXPECT_STREQ(engine.System_GetErrorMessage(), "Can't create texture");
    // Unknown handles and 0 are let alone.
    engine.Texture_Free(0);
    // A handle 1000 past a real one stands for a handle the engine does not know.
    engine.Texture_Free(texture + 1000);
    EXPECT_EQ(engine.Texture_GetSize(texture + 1000), 0);
}

TEST_F(Textures, ATextureFreedWhileBatchedIsDrawnFirst)
{
    HTEXTURE texture = engine.Texture_Create(32, 32);
    ASSERT_TRUE(engine.Gfx_BeginScene());
    // Records are cleared after the scene begins, so the only draws counted come from the quads
    // below.
    engine.Device().ClearRecords();
    orbQuad quad = MakeQuad(0, 0, 32, 32, texture);
    engine.Gfx_RenderQuad(&quad);
    // Freeing a texture that a batched quad still uses draws the batch first, so the draw is
    // recorded with the texture still set.
    engine.Texture_Free(texture);
    ASSERT_EQ(engine.Device().Draws().size(), 1u);
    EXPECT_NE(engine.Device().Draws()[0].state.texture[0], nullptr);
    // The device holds no pointer to it any more.
    EXPECT_EQ(engine.Device().State().texture[0], nullptr);
    // Once freed, the handle no longer gives a texture, and the later draw has no texture bound.
    engine.Gfx_RenderQuad(&quad);
    engine.Gfx_EndScene();
    EXPECT_EQ(engine.Device().Draws().back().state.texture[0], nullptr);
}

TEST_F(Textures, ThePreloaderThreadMakesAndFreesTexturesWhileTheMainThreadDraws)
{
    Bytes png = fixtures::MakePng(Pixels(40, 30), 40, 30);
    std::vector<HTEXTURE> kept;
    std::atomic<bool> done{false};
    // The preloader loads 200 textures from memory, makes and frees a 16 x 16 texture on each
    // round, and keeps the loads of even rounds, 100 in all.
    std::thread preloader([&] {
        for (int i = 0; i < 200; ++i)
        {
            HTEXTURE loaded = engine.Texture_Load(reinterpret_cast<const char*>(png.data()),
                                                  static_cast<std::uint32_t>(png.size()));
            HTEXTURE empty = engine.Texture_Create(16, 16);
            EXPECT_NE(loaded, 0u);
            EXPECT_NE(empty, 0u);
            engine.Texture_Free(empty);
            if (i % 2)
                engine.Texture_Free(loaded);
            else
                kept.push_back(loaded);
        }
        done = true;
    });
    HTEXTURE own = engine.Texture_Create(64, 64);
    int frames = 0;
    // Drawing continues until the preloader is done and at least three frames have been drawn, so
    // some frames overlap its work.
    while (!done || frames < 3)
    {
        ASSERT_TRUE(engine.Gfx_BeginScene());
        orbQuad quad = MakeQuad(0, 0, 64, 64, own);
        for (int i = 0; i < 50; ++i)
            engine.Gfx_RenderQuad(&quad);
        engine.Gfx_EndScene();
        // Clearing the records each frame keeps them from growing over the whole run.
        engine.Device().ClearRecords();
        ++frames;
    }
    preloader.join();
    // Only the preloader thread fills kept, and it is read here only after the join.
    ASSERT_EQ(kept.size(), 100u);
    for (HTEXTURE texture : kept)
    {
        EXPECT_EQ(engine.Texture_GetWidth(texture, true), 40);
        engine.Texture_Free(texture);
    }
}

TEST_F(Textures, RenderTargetsHaveATextureOfTheirOwn)
{
    HTARGET target = engine.Target_Create(100, 50, true);
    ASSERT_NE(target, 0u);
    HTEXTURE texture = engine.Target_GetTexture(target);
    ASSERT_NE(texture, 0u);
    // A target of 100 x 50 gets a surface of 128 x 64.
    EXPECT_EQ(engine.Texture_GetWidth(texture), 128);
    EXPECT_EQ(engine.Texture_GetHeight(texture), 64);
    // Not listed among the textures: no picture size, not freed. Its
    // surface has a lockable format but cannot be locked, which is an error.
    EXPECT_EQ(engine.Texture_GetWidth(texture, true), 0);
    engine._PostError("before");
    EXPECT_EQ(engine.Texture_Lock(texture), nullptr);
    EXPECT_STREQ(engine.System_GetErrorMessage(), "Can't lock texture");
    // Freeing a target's texture through Texture_Free does nothing: the target still returns the
    // same handle.
    engine.Texture_Free(texture);
    EXPECT_EQ(engine.Target_GetTexture(target), texture);
    EXPECT_EQ(engine.Target_GetTexture(0), 0u);

    // Drawn from while drawing into another scene, then freed.
    ASSERT_TRUE(engine.Gfx_BeginScene());
    orbQuad quad = MakeQuad(0, 0, 100, 50, texture);
    engine.Gfx_RenderQuad(&quad);
    // The target is freed while a quad drawn from its texture is still part of the scene; once the
    // scene ends, no texture is bound and the handle gives no size.
    engine.Target_Free(target);
    engine.Gfx_EndScene();
    EXPECT_EQ(engine.Device().State().texture[0], nullptr);
    EXPECT_EQ(engine.Target_GetTexture(target), 0u);
    EXPECT_EQ(engine.Texture_GetWidth(texture), 0);
    // Freeing a target a second time is let alone.
    engine.Target_Free(target);

    // A target that is being drawn into ends its scene when freed.
    HTARGET second = engine.Target_Create(16, 16, false);
    // This scene draws into the target rather than onto the screen.
    ASSERT_TRUE(engine.Gfx_BeginScene(second));
    engine.Target_Free(second);
    // Freeing the target ends its scene, so a new scene can begin.
    EXPECT_FALSE(engine.Device().InScene());
    EXPECT_TRUE(engine.Gfx_BeginScene());
    engine.Gfx_EndScene();

    EXPECT_EQ(engine.Target_Create(0, 16, false), 0u);
    EXPECT_STREQ(engine.System_GetErrorMessage(), "Can't create render target texture");
    engine.Device().RefuseDepthBuffers();
    EXPECT_EQ(engine.Target_Create(16, 16, true), 0u);
    EXPECT_STREQ(engine.System_GetErrorMessage(), "Can't create render target depth buffer");
    // With a zero width and depth buffers refused, the message is about the texture, so the
    // texture is made before the depth buffer.
    EXPECT_EQ(engine.Target_Create(0, 16, true), 0u);
    EXPECT_STREQ(engine.System_GetErrorMessage(), "Can't create render target texture");
}

TEST(TexturesWithoutADevice, NothingIsMade)
{
    // Start is never called, so the engine has no device.
    CHeadlessEngine engine;
    EXPECT_EQ(engine.Texture_Create(16, 16), 0u);
    EXPECT_STREQ(engine.System_GetErrorMessage(), "Can't create texture");
    EXPECT_EQ(engine.Target_Create(16, 16, false), 0u);
    EXPECT_STREQ(engine.System_GetErrorMessage(), "Can't create render target texture");
    Bytes png = fixtures::MakePng(Pixels(4, 4), 4, 4);
    EXPECT_EQ(engine.Texture_Load(reinterpret_cast<const char*>(png.data()), static_cast<std::uint32_t>(png.size())),
              0u);
    EXPECT_FALSE(engine.Gfx_BeginScene());
}
