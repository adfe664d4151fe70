// Power status read from made-up sysfs trees.
#include "platform/power/PowerStatus.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>

namespace {

using Attributes = std::map<std::string, std::string>;

// A fresh power-supply folder holding one sub-folder per supply.
class PowerSupplies
{
public:
    // Each test gets its own folder, wiped and made again, so supplies from an earlier run cannot
    // show up.
    explicit PowerSupplies(const std::string& name)
        : m_root(std::string(std::getenv("ORB_TEST_TMP")) + "/power/" + name)
    {
        std::filesystem::remove_all(m_root);
        std::filesystem::create_directories(m_root);
    }

    void Add(const std::string& supply, const Attributes& attributes)
    {
        std::filesystem::create_directories(m_root + "/" + supply);
        // Each attribute file holds the value and a line end, as sysfs files do. ReadAttribute
        // keeps only the first line, so the line end is dropped.
        for (const auto& [name, value] : attributes)
            std::ofstream(m_root + "/" + supply + "/" + name) << value << "\n";
    }

    std::optional<platform::SPowerStatus> Read() const { return platform::ReadPowerStatus(m_root); }

private:
    std::string m_root;
};

} // namespace

// An empty folder and a missing folder both give nullopt, not a status with every field false.
TEST(PowerStatus, NoSuppliesOrNoFolderReadsAsUnknown)
{
    PowerSupplies empty("empty");
    EXPECT_FALSE(empty.Read().has_value());
    EXPECT_FALSE(platform::ReadPowerStatus("/nonexistent/power_supply").has_value());
}

TEST(PowerStatus, LaptopOnBattery)
{
    PowerSupplies supplies("laptop-battery");
    supplies.Add("AC", {{"type", "Mains"}, {"online", "0"}});
    supplies.Add("BAT0", {{"type", "Battery"}, {"present", "1"}, {"capacity", "57"}});
    auto status = supplies.Read();
    ASSERT_TRUE(status.has_value());
    EXPECT_FALSE(status->onMains);
    EXPECT_TRUE(status->hasBattery);
    EXPECT_EQ(status->batteryPercent, 57);
}

TEST(PowerStatus, LaptopOnMains)
{
    PowerSupplies supplies("laptop-mains");
    supplies.Add("ADP1", {{"type", "Mains"}, {"online", "1"}});
    // BAT0 has no "present" file. Only a "0" there excludes a battery, so this one still counts.
    supplies.Add("BAT0", {{"type", "Battery"}, {"capacity", "100"}});
    auto status = supplies.Read();
    ASSERT_TRUE(status.has_value());
    EXPECT_TRUE(status->onMains);
    EXPECT_TRUE(status->hasBattery);
}

TEST(PowerStatus, PeripheralAndAbsentBatteriesDoNotCount)
{
    PowerSupplies supplies("peripherals");
    // The first battery is skipped for its "Device" scope and BAT1 for present=0. With no Mains or
    // USB supply, onMains stays false.
    supplies.Add("hidpp_battery_0", {{"type", "Battery"}, {"scope", "Device"}, {"capacity", "30"}});
    supplies.Add("BAT1", {{"type", "Battery"}, {"present", "0"}});
    auto status = supplies.Read();
    ASSERT_TRUE(status.has_value());
    EXPECT_FALSE(status->hasBattery);
    EXPECT_FALSE(status->onMains);
}

TEST(PowerStatus, BatteryWithoutAReadableChargeSaysSo)
{
    // "" writes no capacity file, so the attribute reads empty and stoi throws. "garbage" also
    // throws. "250" parses but is outside 0..100. Each case must leave -1.
    for (const char* capacity : {"", "garbage", "250"})
    {
        // The same folder name is reused, and the constructor wipes it each time.
        PowerSupplies supplies("no-capacity");
        Attributes battery{{"type", "Battery"}};
        if (*capacity)
            battery["capacity"] = capacity;
        supplies.Add("BAT0", battery);
        auto status = supplies.Read();
        ASSERT_TRUE(status.has_value());
        EXPECT_TRUE(status->hasBattery);
        EXPECT_EQ(status->batteryPercent, -1) << "capacity '" << capacity << "'";
    }
}
