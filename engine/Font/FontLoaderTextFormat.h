// The reader of BMFont text descriptors ("info", "common", "page", "char" lines).
#pragma once

#include "engine/Font/FontLoader.h"

#include <string_view>

namespace acGraphics {

class CFontLoaderTextFormat : public CFontLoader
{
public:
    using CFontLoader::CFontLoader;

    // Reads every line; lines it does not know are skipped. Always 0.
    int Load() override;

private:
    void ReadLine(std::string_view line);
};

} // namespace acGraphics
