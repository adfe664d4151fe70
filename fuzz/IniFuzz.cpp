// The ini file: reads, and a write that keeps every other line.
#include "fuzz/FuzzSupport.h"
#include "platform/ini/IniFile.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = fuzz::WriteInput(data, size, "app.ini");
    platform::IniFile ini(path);
    ini.Read("Options", "Fullscreen");
    ini.Read("", "");
    ini.TakeProblems();
    if (ini.Write("Options", "Fuzzed", "1") && ini.Read("Options", "Fuzzed") != "1")
        std::abort();
    return 0;
}
