// Brackwen::CResourceManager: textures shared by file name and freed with
// their last reference, the extra reference, fonts, and reloading.
#include "Brackwen/Engine/ResourceCache/CResourceManager.h"
#include "Brackwen/Core/PathHelpers.h"
#include "Brackwen/Engine/Graphics/tests/TextureTestSupport.h"
#include "engine/Font/orbFont.h"

#include <memory>
#include <optional>

namespace {

using Brackwen::CResourceManager;

// Each test gets a fresh cache, and m_builtIn records the textures that exist right after the
// cache is built, so Cached() leaves out the system font's page that the constructor makes.
class CacheTest : public TextureFileTest
{
protected:
    void SetUp() override
    {
        TextureFileTest::SetUp();
        // The cache is built after the base set-up and counted at once, so the built-in count
        // covers exactly what its constructor made.
        cache.emplace();
        m_builtIn = orb.LiveTextures();  // the system font's page
    }
    // Resetting the cache here frees every texture and font it still holds before the next test
    // builds a new one.
    void TearDown() override { cache.reset(); }

    // Textures made since the cache was.
    int Cached() const { return orb.LiveTextures() - m_builtIn; }

    int m_builtIn = 0;

    // An optional lets each test build and destroy the cache at chosen points instead of with the
    // fixture.
    std::optional<CResourceManager> cache;
};

// Both spellings reduce to the same lowered native key, so one entry and one load serve both
// requests.
TEST_F(CacheTest, NamesOfOneFileShareOneTextureLoadedOnce)
{
    WritePng("A/B.png", 4, 4);
    // The recording engine counts loads under the lowered native path, which is the name the cache
    // passes to it.
    const std::string lowerKey = MakeLowerNativePath(Path("A/B.png"));
    CResourceManager::TexturePointer first = cache->GetTexture(Path("A/B.png"), false);
    CResourceManager::TexturePointer second = cache->GetTexture(Path("a\\b.PNG"), false);
    ASSERT_NE(first.Get(), 0u);
    EXPECT_EQ(second.Get(), first.Get());
    EXPECT_EQ(Cached(), 1);
    EXPECT_EQ(orb.LoadCount(lowerKey), 1);
}

// The copy adds a second reference. Leaving the block drops both, and with no extra reference the
// last drop frees the texture, so the next request loads the file again and LoadCount reaches 2.
TEST_F(CacheTest, TheLastHandleFreesATextureRequestedWithoutExtraReference)
{
    const std::string png = WritePng("pic.png", 4, 4);
    {
        CResourceManager::TexturePointer handle = cache->GetTexture(png, false);
        CResourceManager::TexturePointer copy = handle;
        EXPECT_EQ(Cached(), 1);
    }
    EXPECT_EQ(Cached(), 0);
    CResourceManager::TexturePointer again = cache->GetTexture(png, false);
    EXPECT_NE(again.Get(), 0u);
    EXPECT_EQ(Cached(), 1);
    EXPECT_EQ(orb.LoadCount(MakeLowerNativePath(png)), 2);
}

// Counts traced: the creating request adds the extra reference (1); the handle makes 2; the first
// ReleaseTexture takes the extra and returns 1; the second finds none and leaves 1; the handle's
// drop then frees it.
TEST_F(CacheTest, TheExtraReferenceKeepsATextureUntilReleaseTexture)
{
    const std::string png = WritePng("pic.png", 4, 4);
    bool added = false;
    cache->GetTexture(png, true, &added);
    EXPECT_TRUE(added);
    EXPECT_EQ(Cached(), 1);  // no handle left, still cached
    {
        CResourceManager::TexturePointer handle = cache->GetTexture(png, false);
        EXPECT_EQ(cache->ReleaseTexture(png), 1);  // the handle's reference is left
        EXPECT_EQ(Cached(), 1);
        EXPECT_EQ(cache->ReleaseTexture(png), 1);  // nothing more to take back
    }
    EXPECT_EQ(Cached(), 0);
    EXPECT_EQ(cache->ReleaseTexture(png), 0);
    EXPECT_EQ(cache->ReleaseTexture(Path("never.png")), 0);

    // The temporary handle goes at once and leaves only the extra reference, so ReleaseTexture
    // takes it to 0 and frees the texture.
    cache->GetTexture(png, true);
    EXPECT_EQ(cache->ReleaseTexture(png), 0);
    EXPECT_EQ(Cached(), 0);
}

// The entry already exists when the second request comes, so its addRef is ignored and dropping
// both handles frees the texture.
TEST_F(CacheTest, AnExtraReferenceIsAddedOnlyByTheRequestThatLoads)
{
    const std::string png = WritePng("pic.png", 4, 4);
    {
        CResourceManager::TexturePointer handle = cache->GetTexture(png, false);
        bool added = true;
        CResourceManager::TexturePointer second = cache->GetTexture(png, true, &added);
        EXPECT_FALSE(added);
    }
    EXPECT_EQ(Cached(), 0);
}

TEST_F(CacheTest, AFailedLoadIsCachedAsZeroWhileItsEntryLives)
{
    const std::string png = Path("late.png");
    CResourceManager::TexturePointer missing = cache->GetTexture(png, false);
    EXPECT_EQ(missing.Get(), 0u);
    WritePng("late.png", 2, 2);
    EXPECT_EQ(cache->GetTexture(png, false).Get(), 0u);
    missing.Release();
    // Once the last reference is gone the entry is removed, so this request loads the file that
    // now exists.
    EXPECT_NE(cache->GetTexture(png, false).Get(), 0u);
}

// A created texture is outside the map, so only its handles keep it alive.
TEST_F(CacheTest, CreatedTexturesAreFreedWithTheirLastHandle)
{
    {
        CResourceManager::TexturePointer blank = cache->CreateTexture(30, 20);
        ASSERT_NE(blank.Get(), 0u);
        EXPECT_EQ(orb.Texture_GetWidth(blank.Get(), true), 30);
        CResourceManager::TexturePointer copy = blank;
        EXPECT_EQ(Cached(), 1);
    }
    EXPECT_EQ(Cached(), 0);
}

// Fonts stay cached after their last handle is released. A missing .fnt gives an empty handle
// whatever addRef is, and a later request loads it once the file and its picture exist.
TEST_F(CacheTest, FontsStayAndTheSystemFontIsBuiltIn)
{
    CResourceManager::FontPointer system = cache->GetFont("SystemFont", false);
    ASSERT_TRUE(system.Get());
    EXPECT_EQ(system.Get()->GetName(), "SystemFont");
    system.Release();
    EXPECT_EQ(cache->GetFont("SystemFont", false).Get()->GetName(), "SystemFont");

    const std::string fnt = Path("menu.fnt");
    EXPECT_EQ(cache->GetFont(fnt, true).Get(), nullptr);
    EXPECT_EQ(cache->GetFont(fnt, false).Get(), nullptr);
    WritePng("menu.png", 8, 8);
    platform::WriteFileAtomically(fnt, "[ORBFONT]\nBitmap=menu.png\nChar=41,0,0,5,5,0,0\n");
    orbFont* font = cache->GetFont(fnt, false).Get();
    ASSERT_TRUE(font);
    // Dropped to no reference at all, the font is handed out again.
    EXPECT_EQ(cache->GetFont(fnt, false).Get(), font);
}

// same.png keeps its size and changes colour, so it is refreshed in place. resized.png widens to
// 8, so it is skipped and keeps its old pixels and width. vanished.png is gone, so it is skipped.
// The unchanged DDS file is still expected to draw the "no longer has" warning.
TEST_F(CacheTest, ReloadTexturesRefreshesPixelsInPlaceAndSkipsMisfits)
{
    const std::string same = WritePng("same.png", 4, 4, 0xFF0000FF);
    const std::string resized = WritePng("resized.png", 4, 4, 0xFF0000FF);
    const std::string vanished = WritePng("vanished.png", 4, 4, 0xFF0000FF);
    const std::string dxt = Write("block.dds", fixtures::MakeDdsDxt("DXT1", 4, 4, {0, 0xF8, 0, 0, 0, 0, 0, 0}));
    CResourceManager::TexturePointer a = cache->GetTexture(same, false);
    CResourceManager::TexturePointer b = cache->GetTexture(resized, false);
    CResourceManager::TexturePointer c = cache->GetTexture(vanished, false);
    CResourceManager::TexturePointer d = cache->GetTexture(dxt, false);
    const HTEXTURE before = a.Get();
    ASSERT_NE(d.Get(), 0u);

    WritePng("same.png", 4, 4, 0xFF00FF00);
    WritePng("resized.png", 8, 4, 0xFF00FF00);
    std::filesystem::remove(vanished);
    cache->ReloadTextures();

    EXPECT_EQ(a.Get(), before);
    EXPECT_EQ(Pixel(a.Get(), 3, 3), 0xFF00FF00u);
    EXPECT_EQ(Pixel(b.Get(), 0, 0), 0xFF0000FFu);
    EXPECT_EQ(orb.Texture_GetWidth(b.Get(), true), 4);
    EXPECT_EQ(Pixel(c.Get(), 0, 0), 0xFF0000FFu);
    const std::string resizedKey = MakeLowerNativePath(resized);
    EXPECT_TRUE(LoggedEntry("Warning", "ReloadTextures: " + resizedKey + " no longer has the size or pixel format"));
    EXPECT_TRUE(LoggedEntry("Warning", "ReloadTextures: " + MakeLowerNativePath(vanished) + " could not be loaded"));
    EXPECT_TRUE(LoggedEntry("Warning", "ReloadTextures: " + MakeLowerNativePath(dxt) + " no longer has"));
    // Four textures remain, one per handle, so no copy loaded for the reload is left behind.
    EXPECT_EQ(Cached(), 4);  // the new copies are gone
}

} // namespace

// Tests make one engine after another in one process: the process-wide cache must not keep the
// engine that went, nor the textures and fonts it made there.
TEST(ResourceManagerInstance, GoesWithItsEngineAndTheNextEngineGetsItsOwn)
{
    // Making the cache on the first engine builds the system font's page there. Resetting that
    // engine must drop the cache too, so that the next call builds a new cache, and a new font
    // page, on `next`.
    auto first = std::make_unique<RecordingORB>();
    Brackwen::GetResourceManager();
    EXPECT_EQ(first->LiveTextures(), 1);  // the system font's page
    first.reset();

    RecordingORB next;
    CResourceManager* cache = Brackwen::GetResourceManager();
    EXPECT_EQ(next.LiveTextures(), 1);
    ASSERT_NE(cache->GetFont("SystemFont", false).Get(), nullptr);
    EXPECT_NE(cache->CreateTexture(4, 4).Get(), 0u);
}
