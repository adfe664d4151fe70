// Decoded pictures and the decoders for the image files textures are made from.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform::image {

// The container a picture came in, told from the file's content, not its name.
enum class FileFormat { Png, Jpeg, Bmp, Tga, Dds };

// How the file stored its pixels. Compressed pictures are decoded all the
// same; the format is kept so that their textures can refuse to be locked.
enum class PixelFormat { Bgra8, Dxt1, Dxt3, Dxt5 };

// 32-bit pixels, one 0xAARRGGBB value each (bytes B, G, R, A in memory),
// row by row from the top, width * height of them.
struct Image
{
    int width = 0;
    int height = 0;
    FileFormat fileFormat = FileFormat::Png;
    PixelFormat pixelFormat = PixelFormat::Bgra8;
    std::vector<uint32_t> pixels;
};

// Decodes a PNG, JPEG, BMP/DIB, TGA or DDS file held in memory. On failure
// returns false and puts a one-line reason into error; image is then empty.
bool Decode(const void* data, size_t size, Image& image, std::string& error);

// Reads the file (the name may use "\" and any letter case) and decodes it.
bool DecodeFile(const std::string& path, Image& image, std::string& error);

const char* FileFormatName(FileFormat format);

// The decoders behind Decode, each for data already known to be its format.
bool DecodePng(const uint8_t* data, size_t size, Image& image, std::string& error);
bool DecodeJpeg(const uint8_t* data, size_t size, Image& image, std::string& error);
bool DecodeBmp(const uint8_t* data, size_t size, Image& image, std::string& error);
bool DecodeTga(const uint8_t* data, size_t size, Image& image, std::string& error);
bool DecodeDds(const uint8_t* data, size_t size, Image& image, std::string& error);

} // namespace platform::image
