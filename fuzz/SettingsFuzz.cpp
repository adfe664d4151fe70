// The settings store read from arbitrary file contents, then written to.
#include "fuzz/FuzzSupport.h"
#include "platform/settings/SettingsKey.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string path = platform::SettingsFilePath();
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    const std::string written = fuzz::WriteInput(data, size, "settings.ini");
    std::filesystem::copy_file(written, path, std::filesystem::copy_options::overwrite_existing);
    platform::SettingsKey key("Software\\Quendral\\Fuzz");
    key.ReadString("Value");
    if (key.IsOpen() && key.WriteString("Value", "x=[%]") && key.ReadString("Value") != "x=[%]")
        std::abort();
    return 0;
}
