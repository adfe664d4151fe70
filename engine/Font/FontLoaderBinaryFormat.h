// The reader of BMFont binary descriptors (version 3).
#pragma once

#include "engine/Font/FontLoader.h"

namespace acGraphics {

class CFontLoaderBinaryFormat : public CFontLoader
{
public:
    using CFontLoader::CFontLoader;

    // 0 after the last block; -1 for a wrong header, an unknown block type or
    // a block the file cuts short. Blocks read before a fault stay.
    int Load() override;

private:
    bool ReadBlock(int type, size_t offset, size_t size);
};

} // namespace acGraphics
