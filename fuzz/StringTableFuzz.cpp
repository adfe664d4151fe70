// The engine's "[ORBSTRINGTABLE]" files and the game's CSV string tables.
#include "Brackwen/Engine/StringTable/CSVData.h"
#include "engine/ORB.h"
#include "engine/StringTable/orbStringTable.h"
#include "fuzz/FuzzSupport.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The engine is created once per process, with its log sent into the scratch folder; the
    // pointer is not used again.
    static ORB* orb = [] {
        ORB* engine = orbCreate();
        engine->System_SetStateString(ORB_LOGFILE, (fuzz::ScratchFolder() + "/engine.log").c_str());
        return engine;
    }();
    (void)orb;
    const std::string path = fuzz::WriteInput(data, size, "strings.txt");
    orbStringTable table(path.c_str());
    // Looking up "key" exercises the table's parse; the result is discarded.
    table.GetString("key");

    CCSVData csv;
    // The CSV reader must accept any bytes, so a failed load aborts.
    if (!csv.Load(path))
        std::abort();
    for (size_t row = 0; row < csv.GetRowCount(); ++row)
        for (size_t column = 0; column < csv.GetMaxColumnCount() && column < 4; ++column)
            csv.GetCell(row, column);
    return 0;
}
