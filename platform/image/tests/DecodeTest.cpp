// Decoding every supported image format, and refusing damaged files cleanly.
#include "platform/image/Image.h"
#include "platform/image/tests/DecodeExpectations.h"
#include "platform/image/tests/ImageFixtures.h"

#include "platform/files/Files.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <random>

using namespace platform::image;
using fixtures::Bytes;
using fixtures::DecodeError;
using fixtures::MustDecode;

namespace {

struct Sample
{
    const char* name;
    std::function<Bytes()> make;
    FileFormat format;
};

std::vector<Sample> LosslessSamples()
{
    const auto pixels = fixtures::SamplePixels();
    return {
        {"PNG", [=] { return fixtures::MakePng(pixels, 3, 2); }, FileFormat::Png},
        {"TGA", [=] { return fixtures::MakeTga(pixels, 3, 2, false); }, FileFormat::Tga},
        {"TGA", [=] { return fixtures::MakeTga(pixels, 3, 2, true); }, FileFormat::Tga},
        {"DDS", [=] { return fixtures::MakeDds32(pixels, 3, 2); }, FileFormat::Dds},
    };
}

// One DXT1 block: colour 0 pure red, colour 1 pure blue, indices 0,1,2,3 in
// the first row and 0 elsewhere.
Bytes RedBlueBlock(bool threeColourMode)
{
    const uint16_t red = 0xF800, blue = 0x001F;
    const uint16_t c0 = threeColourMode ? blue : red, c1 = threeColourMode ? red : blue;
    return {uint8_t(c0), uint8_t(c0 >> 8), uint8_t(c1), uint8_t(c1 >> 8), 0xE4, 0, 0, 0};
}

} // namespace

TEST(platform_image_Decode, LosslessFormatsKeepEveryPixelAndAlpha)
{
    for (const Sample& sample : LosslessSamples())
    {
        SCOPED_TRACE(sample.name);
        const Image image = MustDecode(sample.make());
        EXPECT_EQ(image.width, 3);
        EXPECT_EQ(image.height, 2);
        EXPECT_EQ(image.fileFormat, sample.format);
        EXPECT_EQ(image.pixelFormat, PixelFormat::Bgra8);
        EXPECT_EQ(image.pixels, fixtures::SamplePixels());
    }
}

TEST(platform_image_Decode, JpegIsOpaqueWithItsColour)
{
    const Image image = MustDecode(fixtures::MakeJpeg(0x2080C0, 17, 9));
    EXPECT_EQ(image.fileFormat, FileFormat::Jpeg);
    ASSERT_EQ(image.width, 17);
    ASSERT_EQ(image.height, 9);
    for (uint32_t p : {image.pixels.front(), image.pixels.back()})
    {
        EXPECT_EQ(p >> 24, 0xFFu);
        EXPECT_NEAR(int(p >> 16 & 0xFF), 0x20, 3);
        EXPECT_NEAR(int(p >> 8 & 0xFF), 0x80, 3);
        EXPECT_NEAR(int(p & 0xFF), 0xC0, 3);
    }
}

TEST(platform_image_Decode, DxtBlocksDecodeToBgraAndKeepTheirFormat)
{
    // Four-colour mode: red, blue, two thirds red, one third red.
    Image image = MustDecode(fixtures::MakeDdsDxt("DXT1", 4, 4, RedBlueBlock(false)));
    EXPECT_EQ(image.pixelFormat, PixelFormat::Dxt1);
    EXPECT_EQ(image.fileFormat, FileFormat::Dds);
    EXPECT_EQ(image.pixels[0], 0xFFFF0000u);
    EXPECT_EQ(image.pixels[1], 0xFF0000FFu);
    EXPECT_EQ(image.pixels[2], 0xFFAA0055u);
    EXPECT_EQ(image.pixels[3], 0xFF5500AAu);
    EXPECT_EQ(image.pixels[4], 0xFFFF0000u);

    // Three-colour mode (colour 0 <= colour 1): index 3 is transparent black.
    image = MustDecode(fixtures::MakeDdsDxt("DXT1", 4, 4, RedBlueBlock(true)));
    EXPECT_EQ(image.pixels[2], 0xFF7F007Fu);
    EXPECT_EQ(image.pixels[3], 0u);

    // DXT3: explicit 4-bit alpha, 0xF then 0x8 then 0x0 ...
    Bytes dxt3 = {0x8F, 0x00, 0, 0, 0, 0, 0, 0};
    const Bytes colour = RedBlueBlock(false);
    dxt3.insert(dxt3.end(), colour.begin(), colour.end());
    image = MustDecode(fixtures::MakeDdsDxt("DXT3", 4, 4, dxt3));
    EXPECT_EQ(image.pixelFormat, PixelFormat::Dxt3);
    EXPECT_EQ(image.pixels[0], 0xFFFF0000u);
    EXPECT_EQ(image.pixels[1], 0x880000FFu);
    EXPECT_EQ(image.pixels[2] >> 24, 0u);

    // DXT5: alpha 255 and 0 interpolated in sevenths; indices 0, 2, 1 for the first texels.
    Bytes dxt5 = {255, 0, 0x50, 0x00, 0, 0, 0, 0};
    dxt5.insert(dxt5.end(), colour.begin(), colour.end());
    image = MustDecode(fixtures::MakeDdsDxt("DXT5", 4, 4, dxt5));
    EXPECT_EQ(image.pixelFormat, PixelFormat::Dxt5);
    EXPECT_EQ(image.pixels[0] >> 24, 255u);
    EXPECT_EQ(image.pixels[1] >> 24, 1u * 255 * 6 / 7);
    EXPECT_EQ(image.pixels[2] >> 24, 0u);
}

TEST(platform_image_Decode, DxtPictureSmallerThanABlockTakesItsCorner)
{
    const Image image = MustDecode(fixtures::MakeDdsDxt("DXT1", 2, 3, RedBlueBlock(false)));
    ASSERT_EQ(image.pixels.size(), 6u);
    EXPECT_EQ(image.pixels[1], 0xFF0000FFu);
    EXPECT_EQ(image.pixels[2], 0xFFFF0000u); // row 1, column 0
}

TEST(platform_image_Decode, TruncatedFilesOfEveryFormatFailWithTheFormatNamed)
{
    std::vector<Sample> samples = LosslessSamples();
    samples.push_back({"JPEG", [] { return fixtures::MakeJpeg(0x336699, 32, 32); }, FileFormat::Jpeg});
    samples.push_back({"DDS", [] { return fixtures::MakeDdsDxt("DXT5", 8, 4, Bytes(32, 0x11)); }, FileFormat::Dds});
    samples.push_back({"BMP", [] {
                           // 2 x 2, 24 bits: header and two padded rows of 8 bytes.
                           Bytes bmp = {'B', 'M', 70, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0,
                                        2, 0, 0, 0, 2, 0, 0, 0, 1, 0, 24, 0};
                           bmp.resize(54, 0);
                           bmp.resize(70, 0x7F);
                           return bmp;
                       }, FileFormat::Bmp});
    for (const Sample& sample : samples)
    {
        const Bytes whole = sample.make();
        MustDecode(whole);
        // A PNG ends in a 12-byte end chunk that follows the complete pixels.
        const size_t lastPixelByte = whole.size() - (sample.format == FileFormat::Png ? 12 : 0);
        for (size_t length : {lastPixelByte - 1, whole.size() / 2, size_t(20)})
        {
            SCOPED_TRACE(std::string(sample.name) + " cut to " + std::to_string(length));
            const std::string error = DecodeError(Bytes(whole.begin(), whole.begin() + length));
            EXPECT_NE(error.find(sample.name), std::string::npos) << error;
        }
    }
}

// Each scan of a progressive picture is a pass over the whole of it, however few bytes the scan
// holds: a legal picture of more scans than encoders write is refused as the first scan past the
// bound begins, with the count, while one of as many scans as the bound decodes whole.
TEST(platform_image_Decode, AJpegOfMoreScansThanTheBoundIsRefusedWithTheCount)
{
    const Image image = MustDecode(fixtures::MakeProgressiveJpeg(100, 24, 16));
    EXPECT_EQ(image.width, 24);
    EXPECT_EQ(image.height, 16);
    for (int scans : {101, 704})
    {
        SCOPED_TRACE(scans);
        EXPECT_EQ(DecodeError(fixtures::MakeProgressiveJpeg(scans, 24, 16)),
                  "JPEG: scan 101 begins, past the 100 scans a picture may have");
    }
}

TEST(platform_image_Decode, GarbageAndEmptyDataFailWithAReason)
{
    std::mt19937 random(7);
    Bytes noise(4096);
    for (uint8_t& b : noise)
        b = static_cast<uint8_t>(random());
    noise[0] = 'X';
    EXPECT_EQ(DecodeError(noise), "unknown image format");
    EXPECT_EQ(DecodeError(Bytes()), "empty image data");

    // Each format's signature followed by noise.
    for (const Bytes& magic : {Bytes{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'}, Bytes{0xFF, 0xD8, 0xFF},
                               Bytes{'B', 'M'}, Bytes{'D', 'D', 'S', ' '}})
    {
        Bytes bytes = noise;
        std::copy(magic.begin(), magic.end(), bytes.begin());
        EXPECT_FALSE(DecodeError(bytes).empty());
    }
}

TEST(platform_image_Decode, AHeaderAskingForAHugePictureIsRefused)
{
    Bytes tga = fixtures::MakeTga(fixtures::SamplePixels(), 3, 2, false);
    tga[12] = 0xFF;
    tga[13] = 0xFF; // 65535 pixels wide
    EXPECT_NE(DecodeError(tga).find("bad image size"), std::string::npos);

    Bytes dds = fixtures::MakeDds32(fixtures::SamplePixels(), 3, 2);
    dds[16 + 3] = 0x40; // width 0x40000003
    EXPECT_NE(DecodeError(dds).find("bad image size"), std::string::npos);
}

// A picture's side is bounded by what the game can use, whatever little its file holds: a valid
// file of one side past the bound is refused, naming the format and the size, while a picture
// at the bound is taken.
TEST(platform_image_Decode, APictureWiderOrTallerThanTheBoundIsRefusedWithItsSize)
{
    struct Case
    {
        const char* name;
        std::function<Bytes(int width, int height)> make;
    };
    const Case cases[] = {
        {"PNG", [](int w, int h) { return fixtures::MakePng(std::vector<uint32_t>(size_t(w) * h, 0), w, h); }},
        {"TGA", [](int w, int h) { return fixtures::MakeTga(std::vector<uint32_t>(size_t(w) * h, 0), w, h, true); }},
        {"DDS", [](int w, int h) { return fixtures::MakeDds32(std::vector<uint32_t>(size_t(w) * h, 0), w, h); }},
        {"JPEG", [](int w, int h) { return fixtures::MakeJpeg(0xFF808080, w, h); }},
        {"BMP", [](int w, int h) { return fixtures::MakeBmp({40, w, h, 8, 0, {0}}, Bytes((size_t(w) + 3) / 4 * 4 * h)); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MustDecode(c.make(4096, 1)).width, 4096);
        EXPECT_EQ(MustDecode(c.make(1, 4096)).height, 4096);
        for (const auto& [width, height] : {std::pair{4097, 1}, {1, 16384}})
        {
            const std::string error = DecodeError(c.make(width, height));
            const std::string size = std::to_string(width) + " x " + std::to_string(height);
            EXPECT_EQ(error, std::string(c.name) + ": bad image size " + size +
                                 ", larger than the 4096 x 4096 a picture may have");
        }
    }
}

TEST(platform_image_Decode, FilesAreFoundWhateverTheSeparatorsAndCase)
{
    const std::string folder = std::string(std::getenv("ORB_TEST_TMP")) + "/Pictures";
    const Bytes png = fixtures::MakePng(fixtures::SamplePixels(), 3, 2);
    ASSERT_TRUE(platform::WriteFileAtomically(folder + "/Sample.png", std::string(png.begin(), png.end())));

    Image image;
    std::string error;
    EXPECT_TRUE(DecodeFile(std::string(std::getenv("ORB_TEST_TMP")) + "\\PICTURES\\sample.PNG", image, error))
        << error;
    EXPECT_EQ(image.pixels, fixtures::SamplePixels());

    EXPECT_FALSE(DecodeFile(folder + "/missing.png", image, error));
    EXPECT_NE(error.find("missing.png"), std::string::npos);
    EXPECT_TRUE(image.pixels.empty());
}
