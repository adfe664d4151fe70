// Checks shared by the image decoders (internal to this folder).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

namespace platform::image {

// The largest side a picture may have. A game drawn on a screen of about 1024 x 768 needs
// pictures of up to twice the screen (its largest are 2048 x 1024); a picture four times that
// is still taken, and costs 64 MB decoded. A small file of one colour can claim a far larger
// picture (16384 x 16384 is 1 MB as a PNG and 1 GB decoded), which is refused from its header,
// before anything is reserved.
constexpr int kMaxImageSide = 4096;

inline bool CheckImageSize(const char* format, long long width, long long height, std::string& error)
{
    if (width <= 0 || height <= 0)
    {
        error = std::string(format) + ": bad image size " + std::to_string(width) + " x " + std::to_string(height);
        return false;
    }
    if (width > kMaxImageSide || height > kMaxImageSide)
    {
        error = std::string(format) + ": bad image size " + std::to_string(width) + " x " + std::to_string(height) +
                ", larger than the " + std::to_string(kMaxImageSide) + " x " + std::to_string(kMaxImageSide) +
                " a picture may have";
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

// Little-endian fields, as every format read here stores them.
inline uint32_t Read16(const uint8_t* p) { return p[0] | p[1] << 8; }
inline uint32_t Read32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24; }

// One channel of a pixel picked out by its bit mask and scaled to 8 bits;
// a zero mask reads as `absent`. The mask's bits must be contiguous.
inline uint32_t MaskChannel(uint32_t value, uint32_t mask, uint32_t absent)
{
    if (mask == 0)
        return absent;
    int shift = 0;
    while (((mask >> shift) & 1) == 0)
        ++shift;
    const uint32_t top = mask >> shift;
    return static_cast<uint32_t>((static_cast<uint64_t>((value & mask) >> shift) * 255 + top / 2) / top);
}

// "0x" and the value in upper-case hexadecimal, for masks in error texts.
inline std::string HexText(uint32_t value)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%X", static_cast<unsigned>(value));
    return text;
}

// True when the mask's set bits form one run (a zero mask counts as one).
inline bool IsContiguousMask(uint32_t mask)
{
    if (mask == 0)
        return true;
    while ((mask & 1) == 0)
        mask >>= 1;
    return (mask & (mask + 1)) == 0;
}

} // namespace platform::image
