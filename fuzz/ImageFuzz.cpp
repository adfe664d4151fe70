// One image decoder over arbitrary bytes; which one is chosen at build time.
#include "platform/image/Image.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    platform::image::Image image;
    std::string error;
    const bool ok = ORB_FUZZ_DECODER(data, size, image, error);
    // A decoded picture holds exactly its pixels; a refused one says why.
    if (ok && image.pixels.size() != static_cast<size_t>(image.width) * image.height)
        std::abort();
    if (!ok && error.empty())
        std::abort();
    return 0;
}
