// Checks shared by the image decoders (internal to this folder).
#pragma once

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

} // namespace platform::image
