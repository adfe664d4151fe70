// Reading the preferred timing out of a monitor's EDID block.
#include "platform/display/Edid.h"

namespace platform {

bool ParseEdidNativeSize(const std::string& edid, DisplayMode& size)
{
    constexpr std::size_t blockSize = 128;
    static const unsigned char header[8] = {0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00};
    if (edid.size() < blockSize)
        return false;
    auto byte = [&edid](std::size_t at) { return static_cast<unsigned char>(edid[at]); };
    unsigned checksum = 0;
    for (std::size_t i = 0; i < blockSize; ++i) {
        if (i < sizeof header && byte(i) != header[i])
            return false;
        checksum += byte(i);
    }
    if (checksum % 256 != 0)
        return false;

    // The first descriptor starts at byte 54; a zero pixel clock marks a monitor descriptor
    // (name, serial, ranges) whose bytes mean no size at all.
    if (byte(54) == 0 && byte(55) == 0)
        return false;
    const int width = ((byte(58) >> 4) << 8) | byte(56);
    const int height = ((byte(61) >> 4) << 8) | byte(59);
    if (width == 0 || height == 0)
        return false;
    size.width = width;
    size.height = height;
    return true;
}

} // namespace platform
