// BMP/DIB and TGA files through stb_image, after our own check that the file
// holds all the pixels its header promises (stb_image fills a short file
// with zeros instead of failing).
#include "platform/image/Image.h"

#include "platform/image/DecoderSupport.h"

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_BMP
#define STBI_ONLY_TGA
#define STBI_NO_STDIO
#include <stb/stb_image.h>

namespace platform::image {
namespace {

// Little-endian header fields: bytes 0x34 0x12 read as 0x1234. Read32 widens the top byte before
// shifting it, so a byte of 0x80 or more doesn't shift into an int's sign bit.
uint32_t Read16(const uint8_t* p) { return p[0] | p[1] << 8; }
uint32_t Read32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24; }

// Asks stb_image for four channels whatever the file holds, so its buffer is width * height groups
// of R, G, B, A bytes, repacked here into 0xAARRGGBB values; the format name only starts the error
// text.
bool DecodeWithStb(const char* format, FileFormat fileFormat, const uint8_t* data, size_t size,
                   Image& image, std::string& error)
{
    int width = 0;
    int height = 0;
    int channels = 0;
    stbi_uc* rgba = stbi_load_from_memory(data, static_cast<int>(size), &width, &height, &channels, 4);
    if (rgba == nullptr)
    {
        error = std::string(format) + ": " + stbi_failure_reason();
        return false;
    }
    image.width = width;
    image.height = height;
    image.fileFormat = fileFormat;
    image.pixels.resize(static_cast<size_t>(width) * height);
    for (size_t i = 0; i < image.pixels.size(); ++i)
    {
        const stbi_uc* p = rgba + i * 4;
        // Byte 0, red, goes to bits 16 to 23 and byte 2, blue, to bits 0 to 7.
        image.pixels[i] = uint32_t(p[3]) << 24 | uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
    }
    stbi_image_free(rgba);
    return true;
}

// The uncompressed layouts; the run-length ones stb_image refuses on its own.
bool CheckBmpSize(const uint8_t* data, size_t size, std::string& error)
{
    // 26 bytes reach the bit count of a 12-byte header (bytes 24 and 25); larger headers need 34,
    // up to the compression field at 30 to 33.
    if (size < 26)
    {
        error = "BMP: truncated header";
        return false;
    }
    const uint32_t pixelOffset = Read32(data + 10);
    const uint32_t headerSize = Read32(data + 14);
    long long width = 0;
    long long height = 0;
    uint32_t bits = 0;
    uint32_t compression = 0;
    // A 12-byte header keeps width and height as unsigned 16-bit fields and has no compression
    // field, so it counts as uncompressed.
    if (headerSize == 12)
    {
        width = Read16(data + 18);
        height = Read16(data + 20);
        bits = Read16(data + 24);
    }
    else
    {
        if (size < 34)
        {
            error = "BMP: truncated header";
            return false;
        }
        width = static_cast<int32_t>(Read32(data + 18));
        height = static_cast<int32_t>(Read32(data + 22));
        bits = Read16(data + 28);
        compression = Read32(data + 30);
    }
    if (height < 0)
        height = -height;
    if (!CheckImageSize("BMP", width, height, error))
        return false;
    // Codes 0, 3 and 6 store one plain value per pixel; any other code is left for stb_image to
    // take or refuse.
    const bool uncompressed = compression == 0 || compression == 3 || compression == 6;
    if (!uncompressed)
        return true;
    // Rows are padded to whole 32-bit words: 3 pixels of 24 bits are 72 bits, rounded up to 96, so
    // 12 bytes a row.
    const unsigned long long stride = (static_cast<unsigned long long>(width) * bits + 31) / 32 * 4;
    if (pixelOffset + stride * height > size)
    {
        error = "BMP: truncated file";
        return false;
    }
    return true;
}

bool CheckTgaSize(const uint8_t* data, size_t size, std::string& error)
{
    // Reads the 18-byte header whose presence DecodeTga checks: type at 2, map length at 5 and
    // entry bits at 7, size at 12 and 14, pixel bits at 16. 256 map entries of 24 bits take 768
    // bytes.
    const int imageType = data[2];
    const size_t colorMapBytes = Read16(data + 5) * ((data[7] + 7u) / 8);
    const long long width = Read16(data + 12);
    const long long height = Read16(data + 14);
    const size_t pixelBytes = (data[16] + 7u) / 8;
    if (!CheckImageSize("TGA", width, height, error))
        return false;
    size_t offset = 18 + data[0] + colorMapBytes;
    const unsigned long long pixels = static_cast<unsigned long long>(width) * height;
    if (imageType < 8)
    {
        if (offset + pixels * pixelBytes > size)
        {
            error = "TGA: truncated file";
            return false;
        }
        return true;
    }
    // Run-length packets: walk them to see that they cover the whole picture.
    unsigned long long covered = 0;
    while (covered < pixels)
    {
        if (offset >= size)
        {
            error = "TGA: truncated file";
            return false;
        }
        const uint8_t packet = data[offset++];
        const unsigned count = (packet & 0x7F) + 1u;
        // A packet with the top bit set repeats one pixel count times, so only one pixel's bytes
        // follow; otherwise count pixels follow. 0x83 covers 4 pixels with one pixel value, 0x03
        // covers 4 with four.
        offset += (packet & 0x80) ? pixelBytes : count * pixelBytes;
        covered += count;
    }
    // The last packet's bytes may still run past the file's end.
    if (offset > size)
    {
        error = "TGA: truncated file";
        return false;
    }
    return true;
}

} // namespace

bool DecodeBmp(const uint8_t* data, size_t size, Image& image, std::string& error)
{
    return CheckBmpSize(data, size, error) && DecodeWithStb("BMP", FileFormat::Bmp, data, size, image, error);
}

bool DecodeTga(const uint8_t* data, size_t size, Image& image, std::string& error)
{
    if (size < 18)
    {
        error = "TGA: truncated header";
        return false;
    }
    return CheckTgaSize(data, size, error) && DecodeWithStb("TGA", FileFormat::Tga, data, size, image, error);
}

} // namespace platform::image
