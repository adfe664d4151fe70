// The console's history file.
#include "Brackwen/GUI/Console/Console.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::uint32_t cursor = 7;
    std::vector<std::string> history;
    // A parse that fails must leave the cursor at the 7 it was given and the history empty;
    // otherwise the target aborts and libFuzzer keeps the input as a find.
    if (!Brackwen::ParseConsoleHistory(std::string(reinterpret_cast<const char*>(data), size), cursor, history) &&
        (cursor != 7 || !history.empty()))
        std::abort();
    return 0;
}
