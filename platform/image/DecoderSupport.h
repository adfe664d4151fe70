// Checks shared by the image decoders (internal to this folder).
#pragma once

#include <cstddef>
#include <string>

namespace platform::image {

// Refuses sizes no texture can have, so that a damaged header cannot ask for
// gigabytes of pixels.
constexpr int kMaxImageSide = 16384;

inline bool CheckImageSize(const char* format, long long width, long long height, std::string& error)
{
    if (width <= 0 || height <= 0 || width > kMaxImageSide || height > kMaxImageSide)
    {
        error = std::string(format) + ": bad image size " + std::to_string(width) + " x " + std::to_string(height);
        return false;
    }
    return true;
}

// Refuses a picture with more pixels than its compressed data could hold at
// the format's best ratio: a few damaged header bytes must not reserve a
// buffer of hundreds of megabytes before the decoder finds the data missing.
inline bool CheckPixelsFitData(const char* format, long long width, long long height, size_t dataSize,
                               unsigned long long pixelsPerByte, std::string& error)
{
    if (static_cast<unsigned long long>(width) * static_cast<unsigned long long>(height) >
        static_cast<unsigned long long>(dataSize) * pixelsPerByte)
    {
        error = std::string(format) + ": " + std::to_string(width) + " x " + std::to_string(height) +
                " pixels can't be held in " + std::to_string(dataSize) + " bytes";
        return false;
    }
    return true;
}

} // namespace platform::image
