// The XML reader and writer: whatever loads is written and loads again the same.
#include "Brackwen/Core/XMLDocument.h"
#include "fuzz/FuzzSupport.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool quiet = (fuzz::QuietGameLog(), true);
    (void)quiet;
    const std::string path = fuzz::WriteInput(data, size, "document.xml");
    Brackwen::XMLDocument document("x");
    if (!document.Load(path))
        return 0;
    // The root's GetString("") is the text compared after the round trip.
    const std::string text = document.GetRootElement()->GetString("");
    const std::string copy = fuzz::ScratchFolder() + "/copy.xml";
    // Once a document loads, saving it to a separate copy must succeed, and the copy must load
    // with the same root text; either failure aborts.
    if (!document.Save(copy))
        std::abort();
    Brackwen::XMLDocument again("x");
    if (!again.Load(copy) || again.GetRootElement()->GetString("") != text)
        std::abort();
    return 0;
}
