// The settings store read from arbitrary file contents, then written to.
#include "fuzz/FuzzSupport.h"
#include "platform/settings/SettingsKey.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <system_error>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string path = platform::SettingsFilePath();
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
    if (error)
        fuzz::HarnessFailed("cannot make the settings folder of " + path + ": " + error.message());
    // The input goes straight to where the store reads it: a copy from the scratch folder was one
    // more step of the harness's own that could fail (and did, with an exception of its own).
    fuzz::WriteInputAt(path, data, size);
    platform::SettingsKey key("Software\\Quendral\\Fuzz");
    key.ReadString("Value");
    if (key.IsOpen() && key.WriteString("Value", "x=[%]") && key.ReadString("Value") != "x=[%]")
        std::abort();
    return 0;
}
