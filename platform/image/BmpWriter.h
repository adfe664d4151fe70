// BMP files written from 32-bit BGRA pixels: snapshots and converted pictures.
#pragma once

#include <cstdint>
#include <string>

namespace platform::image {

// Pixels are 0xAARRGGBB values, rows from the top, pitch pixels apart.
// bitsPerPixel is 24 (alpha dropped) or 32 (alpha kept in the fourth byte).
struct BmpSource
{
    const uint32_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    int pitch = 0;
    int bitsPerPixel = 24;
};

// Creates or replaces the file (the name may use "\" and any letter case);
// a failed write leaves an existing file as it was.
bool WriteBmp(const std::string& path, const BmpSource& source, std::string& error);

// Writes folder/prefix + the first free number of at least three digits +
// ".bmp" ("shot000.bmp", "shot001.bmp", ...) and returns that path. An
// existing file is never replaced, not even one created by another process
// a moment earlier. Returns an empty text and sets error on failure.
std::string WriteNumberedBmp(const std::string& folder, const std::string& prefix, const BmpSource& source,
                             std::string& error);

} // namespace platform::image
