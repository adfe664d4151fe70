// Texture files by name: the extension search, the separate alpha image, the
// size reports, the edge padding, and what happens to missing files.
#include "Brackwen/Engine/Graphics/TextureLoad.h"
#include "Brackwen/Engine/Graphics/tests/TextureTestSupport.h"

#include <algorithm>

namespace {

using TextureLoadTest = TextureFileTest;

struct SSearchCase
{
    std::vector<std::string> files;  // beside each other in one folder
    std::string loaded;              // the one the name x loads
};

TEST_F(TextureLoadTest, TheExistingExtensionLatestInTheListWins)
{
    const SSearchCase cases[] = {
        {{"x.png"}, "x.png"},
        {{"x.png", "x.jpg"}, "x.jpg"},
        {{"x.png", "x.tga"}, "x.tga"},
        {{"x.jpg", "x.bmp", "x.png"}, "x.bmp"},
        {{"x.rgb.jpg", "x.dds"}, "x.dds"},
        {{"x.jpeg", "x.dib", "x.dds"}, "x.jpeg"},
    };
    int round = 0;
    for (const SSearchCase& c : cases)
    {
        SCOPED_TRACE(c.loaded);
        const std::string folder = "case" + std::to_string(round++);
        for (const std::string& file : c.files)
        {
            const std::string ext = file.substr(file.find('.') + 1);
            if (ext == "dds")
                Write(folder + "/" + file, fixtures::MakeDds32(std::vector<std::uint32_t>(4, 0xFF00FF00), 2, 2));
            else if (ext == "tga")
                Write(folder + "/" + file, fixtures::MakeTga(std::vector<std::uint32_t>(4, 0xFF00FF00), 2, 2, false));
            else if (ext == "jpg" || ext == "rgb.jpg" || ext == "jpeg")
                WriteJpeg(folder + "/" + file, 2, 2);
            else
                WritePng(folder + "/" + file, 2, 2);  // the decoders tell the format from the content
        }
        std::string path, extension;
        ASSERT_TRUE(FindTextureFile("x", Path(folder), path, extension));
        EXPECT_EQ(path, Path(folder + "/" + c.loaded));
        EXPECT_EQ(extension, c.loaded.substr(2));

        HTEXTURE texture = TextureLoad(Path(folder + "/x"), "");
        EXPECT_NE(texture, 0u);
        for (const std::string& file : c.files)
            EXPECT_EQ(orb.LoadCount(Path(folder + "/" + file)), file == c.loaded ? 1 : 0) << file;
        orb.Texture_Free(texture);
    }
    std::string path = "unchanged", extension;
    EXPECT_FALSE(FindTextureFile("x", Path("nowhere"), path, extension));
    EXPECT_EQ(path, "unchanged");
}

TEST_F(TextureLoadTest, ColourJpegTakesItsAlphaFromTheSiblingPng)
{
    // The alpha image's red channel becomes the alpha: 0x40 on the left
    // column, 0xC0 on the right.
    std::vector<std::uint32_t> alpha = {0xFF400000, 0xFFC00000, 0xFF400000, 0xFFC00000};
    WriteJpeg("x.rgb.jpg", 2, 2, 0xFF808080);
    Write("x.alpha.png", fixtures::MakePng(alpha, 2, 2));
    HTEXTURE texture = TextureLoad(Path("x"), "");
    ASSERT_NE(texture, 0u);
    EXPECT_EQ(Pixel(texture, 0, 0) >> 24, 0x40u);
    EXPECT_EQ(Pixel(texture, 1, 1) >> 24, 0xC0u);
    EXPECT_NEAR(static_cast<int>((Pixel(texture, 0, 0) >> 16) & 0xFF), 0x80, 4);  // colour kept
    EXPECT_EQ(orb.LiveTextures(), 1);  // the alpha texture is gone again

    // An explicit alpha path is used instead of the sibling.
    Write("other.png", fixtures::MakePng(std::vector<std::uint32_t>(4, 0xFF100000), 2, 2));
    HTEXTURE explicitAlpha = TextureLoad(Path("x"), Path("other.png"));
    EXPECT_EQ(Pixel(explicitAlpha, 1, 0) >> 24, 0x10u);
}

TEST_F(TextureLoadTest, ColourJpegWithoutAlphaOrNamedInFullStaysOpaque)
{
    WriteJpeg("x.rgb.jpg", 2, 2);
    HTEXTURE alone = TextureLoad(Path("x"), "");
    ASSERT_NE(alone, 0u);
    EXPECT_EQ(Pixel(alone, 1, 1) >> 24, 0xFFu);

    // Named with its extension, the file is a plain JPEG: its extension reads "jpg".
    Write("x.alpha.png", fixtures::MakePng(std::vector<std::uint32_t>(4, 0xFF000000), 2, 2));
    HTEXTURE named = TextureLoad(Path("x.rgb.jpg"), "");
    ASSERT_NE(named, 0u);
    EXPECT_EQ(Pixel(named, 1, 1) >> 24, 0xFFu);
    EXPECT_EQ(orb.LoadCount(Path("x.alpha.png")), 0);
}

TEST_F(TextureLoadTest, MissingFileIsReportedWithTheFolderListed)
{
    WritePng("present.png", 1, 1);
    EXPECT_EQ(TextureLoad(Path("absent"), ""), 0u);
    EXPECT_TRUE(LoggedEntry("Error", "TextureLoad: Specified wrong texture file name \"" + Path("absent") + "\" \n"
                                     "fileExists: false\n"
                                     "fileExt:\t \"\"\n"
                                     "fileName:\t \"absent\"\n"
                                     "filePath:\t \"" + m_folder + "\"\n"));
    EXPECT_TRUE(LoggedEntry("Info", "Folder contents :\n"));
    EXPECT_TRUE(LoggedEntry("Info", "present.png"));

    // A folder that cannot be listed gives the system's error number.
    EXPECT_EQ(TextureLoad(Path("gone/absent.png"), ""), 0u);
    EXPECT_TRUE(LoggedEntry("Error", "TextureLoad: Specified wrong texture file name \"" + Path("gone/absent.png") +
                                     "\" \nfileExists: false\nfileExt:\t \"png\"\nfileName:\t \"absent\"\n"));
    EXPECT_TRUE(LoggedEntry("Error", "FindFirstFile failed. ErrorCode : 2\n"));
}

TEST_F(TextureLoadTest, BareNameIsNotSearched)
{
    EXPECT_EQ(TextureLoad("bare_name_nowhere", ""), 0u);
    EXPECT_TRUE(LoggedEntry("Error", "TextureLoad: Specified wrong texture file name \"bare_name_nowhere\" \n"
                                     "fileExists: false\nfileExt:\t \"\"\nfileName:\t \"bare_name_nowhere\"\n"
                                     "filePath:\t \"\"\n"));
    EXPECT_EQ(orb.LoadCount("bare_name_nowhere"), 0);
}

TEST_F(TextureLoadTest, PicturesOverTheSizeLimitLoadWithAWarning)
{
    const std::string wide = WritePng("wide.png", 2049, 1);
    const std::string limit = WritePng("limit.png", 1, 2048);
    HTEXTURE texture = TextureLoad(wide, "");
    EXPECT_NE(texture, 0u);
    EXPECT_TRUE(LoggedEntry("Warning", wide));
    EXPECT_TRUE(LoggedEntry("Warning", "Animation created by more than the permissible size."));
    EXPECT_NE(TextureLoad(limit, ""), 0u);
    EXPECT_FALSE(LoggedEntry("Warning", limit));
    EXPECT_EQ(ConsoleLines::Get().Lines(), (std::vector<std::string>{"WARNING: " + wide,
                                                         "WARNING: Animation created by more than the permissible size."}));

    // A picture found by the extension search is named as it was asked for.
    ConsoleLines::Get().Clear();
    WritePng("found/tall.png", 1, 2049);
    EXPECT_NE(TextureLoad(Path("found/tall"), ""), 0u);
    EXPECT_TRUE(LoggedEntry("Warning", Path("found/tall") + "\t</FONT>"));
    EXPECT_EQ(ConsoleLines::Get().Lines(), (std::vector<std::string>{"WARNING: " + Path("found/tall"),
                                                         "WARNING: Animation created by more than the permissible size."}));
}

TEST_F(TextureLoadTest, PaddedTextureRepeatsItsLastColumnAndRowOnce)
{
    // 100 x 50 on a 128 x 64 surface; every pixel tells its own place.
    std::vector<std::uint32_t> pixels(100 * 50);
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 100; ++x)
            pixels[y * 100 + x] = 0xFF000000u | static_cast<std::uint32_t>(y << 8 | x);
    HTEXTURE texture = TextureLoad(Write("pad.png", fixtures::MakePng(pixels, 100, 50)), "");
    ASSERT_NE(texture, 0u);
    ASSERT_EQ(orb.Texture_GetWidth(texture), 128);
    for (int y : {0, 17, 49})
        EXPECT_EQ(Pixel(texture, 100, y), Pixel(texture, 99, y)) << y;
    for (int x : {0, 50, 99, 100})
        EXPECT_EQ(Pixel(texture, x, 50), Pixel(texture, x, 49)) << x;
    EXPECT_EQ(Pixel(texture, 101, 10), 0u);
    EXPECT_EQ(Pixel(texture, 127, 63), 0u);
    EXPECT_EQ(Pixel(texture, 10, 51), 0u);
    EXPECT_EQ(Pixel(texture, 101, 50), 0u);
}

struct SEdgeCase
{
    int imageWidth, imageHeight, surfaceWidth, surfaceHeight;
    std::vector<std::uint32_t> before, after;  // the surface, row by row
};

TEST(ExtendPixelEdges, FillsOneTexelRightAndBelowOnly)
{
    const SEdgeCase cases[] = {
        {2, 1, 4, 2, {1, 2, 0, 0, 0, 0, 0, 0}, {1, 2, 2, 0, 1, 2, 2, 0}},
        {2, 2, 2, 4, {1, 2, 3, 4, 0, 0, 0, 0}, {1, 2, 3, 4, 3, 4, 0, 0}},
        {2, 2, 4, 2, {1, 2, 0, 0, 3, 4, 0, 0}, {1, 2, 2, 0, 3, 4, 4, 0}},
        {2, 2, 2, 2, {1, 2, 3, 4}, {1, 2, 3, 4}},
        {0, 0, 2, 2, {0, 0, 0, 0}, {0, 0, 0, 0}},
    };
    for (const SEdgeCase& c : cases)
    {
        std::vector<std::uint32_t> surface = c.before;
        ExtendPixelEdges(surface.data(), c.imageWidth, c.imageHeight, c.surfaceWidth, c.surfaceHeight);
        EXPECT_EQ(surface, c.after) << c.imageWidth << "x" << c.imageHeight;
    }
}

TEST_F(TextureLoadTest, EdgesOfATextureThatCannotBeLockedAreLeftAlone)
{
    // A 4 x 4 DXT1 picture of red and blue texels: decoded, but not lockable.
    const fixtures::Bytes block = {0x00, 0xF8, 0x1F, 0x00, 0xE4, 0xE4, 0xE4, 0xE4};
    HTEXTURE dxt = orb.Texture_Load(Write("c.dds", fixtures::MakeDdsDxt("DXT1", 4, 4, block)).c_str());
    ASSERT_NE(dxt, 0u);
    ASSERT_EQ(orb.Texture_Lock(dxt), nullptr);
    ExtendTextureEdges(dxt);
    MergeAlphaTexture(dxt, dxt);
    ExtendTextureEdges(0);
}

TEST_F(TextureLoadTest, AlphaOfAnotherSizeIsMergedOverTheCommonAreaOnly)
{
    // Colour: a 4 x 2 surface of 0x00112233; alpha: a 2 x 4 surface whose
    // red channel counts up. Only the 2 x 2 both cover takes alpha.
    HTEXTURE colour = orb.Texture_Create(4, 2);
    HTEXTURE alpha = orb.Texture_Create(2, 4);
    std::uint32_t* c = orb.Texture_Lock(colour, false);
    std::fill(c, c + 8, 0x00112233u);
    orb.Texture_Unlock(colour);
    std::uint32_t* a = orb.Texture_Lock(alpha, false);
    for (std::uint32_t i = 0; i < 8; ++i)
        a[i] = (0x10 * (i + 1)) << 16;
    orb.Texture_Unlock(alpha);

    MergeAlphaTexture(colour, alpha);
    EXPECT_EQ(Pixel(colour, 0, 0), 0x10112233u);
    EXPECT_EQ(Pixel(colour, 1, 0), 0x20112233u);
    EXPECT_EQ(Pixel(colour, 0, 1), 0x30112233u);
    EXPECT_EQ(Pixel(colour, 1, 1), 0x40112233u);
    EXPECT_EQ(Pixel(colour, 2, 0), 0x00112233u);
    EXPECT_EQ(Pixel(colour, 3, 1), 0x00112233u);

    // The other way round, the colour's two rows take the first two rows of
    // the wider alpha.
    MergeAlphaTexture(alpha, colour);
    EXPECT_EQ(Pixel(alpha, 1, 1) >> 24, 0x11u);
    EXPECT_EQ(Pixel(alpha, 1, 3) >> 24, 0u);
}

// An engine whose surfaces come out smaller than the pictures.
class ShrinkingORB : public RecordingORB
{
public:
    int Texture_GetWidth(HTEXTURE tex, bool bOriginal) override
    {
        return bOriginal ? RecordingORB::Texture_GetWidth(tex, true) : 256;
    }
    int Texture_GetHeight(HTEXTURE tex, bool bOriginal) override
    {
        return bOriginal ? RecordingORB::Texture_GetHeight(tex, true) : 128;
    }
};

using TextureCutOffTest = TextureFileTestOf<ShrinkingORB>;

TEST_F(TextureCutOffTest, PictureLargerThanItsSurfaceIsReported)
{
    const std::string big = WritePng("big.png", 300, 200);
    EXPECT_NE(TextureLoad(big, ""), 0u);
    EXPECT_TRUE(LoggedEntry("Warning", big));
    EXPECT_TRUE(LoggedEntry("Warning", "The texture was cut off: 300x200 -> 256x128"));
    EXPECT_EQ(ConsoleLines::Get().Lines(),
              (std::vector<std::string>{"WARNING: " + big, "WARNING: The texture was cut off: 300x200 -> 256x128"}));
}

} // namespace
