// Writing BMP files: the pixels read back, and numbered snapshots never replace a file.
#include "platform/image/BmpWriter.h"
#include "platform/image/Image.h"
#include "platform/image/tests/ImageFixtures.h"

#include "platform/files/Files.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

using namespace platform::image;

namespace {

// Emptied first, so that files of an earlier run change nothing.
std::string TempFolder(const std::string& name)
{
    // Builds the path under ORB_TEST_TMP; a second call with the same name, as the tests make for
    // "bmp", wipes what the first call wrote.
    const std::string folder = std::string(std::getenv("ORB_TEST_TMP")) + "/" + name;
    std::filesystem::remove_all(folder);
    platform::CreateFolders(folder);
    return folder;
}

std::string ReadFile(const std::string& path)
{
    std::string bytes;
    // Its result is ignored; the failure test expects an unwritten path to come back as an empty
    // string.
    platform::ReadWholeFile(path, bytes, platform::ReadLimit::Resource);
    return bytes;
}

const std::vector<uint32_t> kPixels = fixtures::SamplePixels();
// Fields as the tests use them: pixels, width 3, height 2, pitch 3 pixels per row, 24 bits per
// pixel.
const BmpSource kSource{kPixels.data(), 3, 2, 3, 24};

} // namespace

TEST(platform_image_BmpWriter, PixelsReadBackAt24And32Bits)
{
    const std::string folder = TempFolder("bmp");
    for (int bits : {24, 32})
    {
        SCOPED_TRACE(bits);
        const std::string path = folder + "/out" + std::to_string(bits) + ".bmp";
        std::string error;
        BmpSource source = kSource;
        source.bitsPerPixel = bits;
        ASSERT_TRUE(WriteBmp(path, source, error)) << error;

        const std::string bytes = ReadFile(path);
        const size_t stride = 12; // 3 pixels: 9 bytes padded to 12 at 24 bits, 12 at 32
        // 54 is the 14-byte file header plus the 40-byte info header, so both depths give 54 + 24
        // = 78 bytes with no palette.
        EXPECT_EQ(bytes.size(), 54 + 2 * stride);
        // Offset 28 is the info header's bits-per-pixel field, 14 bytes into it.
        EXPECT_EQ(uint8_t(bytes[28]), bits);

        Image image;
        ASSERT_TRUE(Decode(bytes.data(), bytes.size(), image, error)) << error;
        for (size_t i = 0; i < kPixels.size(); ++i)
            EXPECT_EQ(image.pixels[i], bits == 32 ? kPixels[i] : (kPixels[i] | 0xFF000000u)) << i;
    }
}

TEST(platform_image_BmpWriter, APitchWiderThanTheRowIsSkipped)
{
    // A 2 x 2 view into a surface 4 pixels wide.
    const std::vector<uint32_t> surface = {0xFF000001, 0xFF000002, 0xDEAD, 0xDEAD,
                                           0xFF000003, 0xFF000004, 0xDEAD, 0xDEAD};
    const std::string path = TempFolder("bmp") + "/pitch.bmp";
    std::string error;
    // Pitch 4 against width 2: the writer must step a whole surface row each time and never copy
    // the 0xDEAD columns.
    ASSERT_TRUE(WriteBmp(path, BmpSource{surface.data(), 2, 2, 4, 24}, error)) << error;
    const std::string bytes = ReadFile(path);
    Image image;
    ASSERT_TRUE(Decode(bytes.data(), bytes.size(), image, error)) << error;
    EXPECT_EQ(image.pixels, (std::vector<uint32_t>{0xFF000001, 0xFF000002, 0xFF000003, 0xFF000004}));
}

TEST(platform_image_BmpWriter, NumberedShotsTakeTheFirstFreeNumberAndReplaceNothing)
{
    const std::string folder = TempFolder("shots");
    ASSERT_TRUE(platform::WriteFileAtomically(folder + "/shot000.bmp", "keep0"));
    ASSERT_TRUE(platform::WriteFileAtomically(folder + "/shot002.bmp", "keep2"));
    // The expected numbering treats SHOT003.BMP as taken, so existing names are matched without
    // regard to case.
    ASSERT_TRUE(platform::WriteFileAtomically(folder + "/SHOT003.BMP", "keep3"));

    std::string error;
    // Numbers have three digits and the lowest free one is used: 001 first, then 004, since 002
    // and 003 exist.
    EXPECT_EQ(WriteNumberedBmp(folder, "shot", kSource, error), folder + "/shot001.bmp") << error;
    EXPECT_EQ(WriteNumberedBmp(folder, "shot", kSource, error), folder + "/shot004.bmp") << error;
    EXPECT_EQ(ReadFile(folder + "/shot000.bmp"), "keep0");
    EXPECT_EQ(ReadFile(folder + "/shot002.bmp"), "keep2");
    EXPECT_EQ(ReadFile(folder + "/SHOT003.BMP"), "keep3");
    EXPECT_EQ(ReadFile(folder + "/shot004.bmp").substr(0, 2), "BM");
}

TEST(platform_image_BmpWriter, FailuresAreReportedAndWriteNothing)
{
    std::string error;
    // The folders below the fresh one are never created, so the call returns an empty path and
    // gives its reason.
    EXPECT_EQ(WriteNumberedBmp(TempFolder("x") + "/no/such/folder", "shot", kSource, error), "");
    EXPECT_NE(error.find("can't create"), std::string::npos) << error;

    const std::string path = TempFolder("bmp") + "/empty.bmp";
    EXPECT_FALSE(WriteBmp(path, BmpSource{}, error));
    EXPECT_EQ(error, "BMP: nothing to write");
    BmpSource sixteenBits = kSource;
    sixteenBits.bitsPerPixel = 16;
    // 16 bits is refused as well; after both refusals nothing exists at the path.
    EXPECT_FALSE(WriteBmp(path, sixteenBits, error));
    EXPECT_EQ(ReadFile(path), "");
}
