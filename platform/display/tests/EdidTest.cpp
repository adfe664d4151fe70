// The EDID parser on blocks made here, and the search through DRM connector folders.
#include "platform/display/Edid.h"
#include "platform/display/drm/DrmMonitor.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

// Sets byte 127 so that all 128 bytes sum to a multiple of 256. If the first 127 sum to 300, 300 %
// 256 = 44 and the byte becomes 212, for a total of 512. The outer % 256 turns 256 into 0 when the
// sum is already a multiple.
void Reseal(std::string& edid)
{
    unsigned sum = 0;
    for (int i = 0; i < 127; ++i)
        sum += static_cast<unsigned char>(edid[i]);
    edid[127] = static_cast<char>((256 - sum % 256) % 256);
}

// A base block whose first detailed timing is width x height, with a correct checksum.
std::string MakeEdid(int width, int height)
{
    std::string edid(128, '\0');
    const unsigned char header[8] = {0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00};
    for (int i = 0; i < 8; ++i)
        edid[i] = static_cast<char>(header[i]);
    edid[54] = 0x02;  // pixel clock 148.5 MHz, little-endian in 10 kHz units
    edid[55] = 0x3A;
    edid[56] = static_cast<char>(width & 0xFF);
    edid[57] = static_cast<char>(0x18);  // horizontal blanking, low byte
    // The high nibble of byte 58 holds bits 8 to 11 of the width. For 1920 (0x780), byte 56 is
    // 0x80 and byte 58 is 0x71, which the parser reads back as (0x7 << 8) | 0x80.
    edid[58] = static_cast<char>(((width >> 8) << 4) | 0x01);
    edid[59] = static_cast<char>(height & 0xFF);
    edid[60] = static_cast<char>(0x2D);
    // For 1080 (0x438), byte 59 is 0x38 and byte 61 is 0x40.
    edid[61] = static_cast<char>(((height >> 8) << 4) | 0x00);
    Reseal(edid);
    return edid;
}

TEST(EdidTest, ReadsTheFirstDetailedTiming)
{
    struct Case { int width, height; };
    // 3840 is 0xF00, whose low byte is zero, so its width comes from the nibble alone.
    for (const Case& c : {Case{1920, 1080}, {1280, 1024}, {3840, 2160}, {1366, 768}, {640, 480}}) {
        platform::DisplayMode size;
        ASSERT_TRUE(platform::ParseEdidNativeSize(MakeEdid(c.width, c.height), size)) << c.width;
        EXPECT_EQ(size.width, c.width);
        EXPECT_EQ(size.height, c.height);
    }
}

TEST(EdidTest, ExtensionBlocksAfterTheBaseBlockDoNotMatter)
{
    platform::DisplayMode size;
    // Only the first 128 bytes are checked and read, so the extension block's bytes leave the
    // checksum and the size unaffected.
    EXPECT_TRUE(platform::ParseEdidNativeSize(MakeEdid(2560, 1440) + std::string(128, '\x02'), size));
    EXPECT_EQ(size.width, 2560);
}

TEST(EdidTest, RefusesAnythingButAWholeValidBlock)
{
    const std::string good = MakeEdid(1920, 1080);
    std::string badHeader = good;
    // The block is resealed after the header is broken, so only the header check can refuse it.
    badHeader[3] = 0x00;
    Reseal(badHeader);
    std::string badChecksum = good;
    badChecksum[127] = static_cast<char>(badChecksum[127] + 1);
    std::string changedByte = good;  // a flipped byte the checksum catches
    // The width byte changes without a reseal, so the sum is off by 16 and the checksum refuses
    // the block.
    changedByte[56] = static_cast<char>(changedByte[56] ^ 0x10);
    std::string monitorDescriptor = good;  // a name descriptor where the timing should be
    // A zero pixel clock marks a monitor descriptor; the block is resealed so that this check
    // alone refuses it.
    monitorDescriptor[54] = monitorDescriptor[55] = 0;
    Reseal(monitorDescriptor);
    std::string zeroSize = good;
    zeroSize[56] = 0;
    // Both the low byte and the high nibble of the width are cleared, while the low nibble of byte
    // 58 is kept.
    zeroSize[58] = static_cast<char>(zeroSize[58] & 0x0F);
    Reseal(zeroSize);

    struct Case { const char* what; std::string edid; };
    const Case cases[] = {
        {"empty", ""},
        {"truncated", good.substr(0, 127)},
        {"header only", good.substr(0, 8)},
        {"garbage", std::string(128, '\xAB')},
        {"bad header", badHeader},
        {"bad checksum", badChecksum},
        {"changed byte", changedByte},
        {"monitor descriptor first", monitorDescriptor},
        {"zero width", zeroSize},
    };
    for (const Case& c : cases) {
        // The size starts at values no case would produce, to show that a refused block leaves it
        // as it was.
        platform::DisplayMode size{7, 9};
        EXPECT_FALSE(platform::ParseEdidNativeSize(c.edid, size)) << c.what;
        EXPECT_EQ(size.width, 7) << c.what;  // untouched
    }
}

// Each test gets a fresh "drm" folder below ORB_TEST_TMP, or below /tmp when that is unset, and
// the folder is removed again afterwards.
class DrmFolderTest : public ::testing::Test
{
protected:
    DrmFolderTest()
    {
        const char* tmp = std::getenv("ORB_TEST_TMP");
        root = std::filesystem::path(tmp ? tmp : "/tmp") / "drm";
        // Clearing first removes what a run that stopped early may have left behind.
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root);
    }
    ~DrmFolderTest() override { std::filesystem::remove_all(root); }

    void AddConnector(const std::string& name, const std::string& status, const std::string& edid)
    {
        std::filesystem::create_directories(root / name);
        // Each stream is a temporary that is closed at the end of its statement, so the file is
        // complete before the search reads it.
        std::ofstream(root / name / "status") << status;
        std::ofstream(root / name / "edid", std::ios::binary) << edid;
    }

    std::filesystem::path root;
};

TEST_F(DrmFolderTest, TakesTheFirstConnectedMonitorWithAValidEdid)
{
    // DP-1 has a valid EDID but is disconnected, and DP-2 is connected with an empty EDID, so both
    // are passed over. HDMI-A-1 then wins over HDMI-A-2 by name order.
    AddConnector("card0-DP-1", "disconnected\n", MakeEdid(800, 600));
    AddConnector("card0-DP-2", "connected\n", "");  // connected, but no EDID yet
    AddConnector("card0-HDMI-A-1", "connected\n", MakeEdid(1920, 1080));
    AddConnector("card0-HDMI-A-2", "connected\n", MakeEdid(1280, 1024));
    std::filesystem::create_directories(root / "card0");  // the card itself has no status

    platform::DisplayMode size;
    ASSERT_TRUE(platform::NativeSizeFromDrm(root.string(), size));
    EXPECT_EQ(size.width, 1920);
    EXPECT_EQ(size.height, 1080);
}

TEST_F(DrmFolderTest, NoConnectedMonitorGivesNoSize)
{
    AddConnector("card0-DP-1", "disconnected\n", MakeEdid(800, 600));
    // An all-zero block fails the fixed header check, so this connected monitor gives no size.
    AddConnector("card0-DP-2", "connected\n", std::string(128, '\0'));
    platform::DisplayMode size;
    EXPECT_FALSE(platform::NativeSizeFromDrm(root.string(), size));
    // A folder that does not exist gives false rather than an exception.
    EXPECT_FALSE(platform::NativeSizeFromDrm((root / "missing").string(), size));
}

} // namespace
