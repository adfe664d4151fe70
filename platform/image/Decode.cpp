// Tells an image file's format from its first bytes and hands it to its decoder.
#include "platform/image/Image.h"
#include "platform/image/DecodeAhead.h"

#include "platform/files/Files.h"

#include <cstring>
#include <new>

namespace platform::image {
namespace {

bool StartsWith(const uint8_t* data, size_t size, const char* magic, size_t length)
{
    return size >= length && std::memcmp(data, magic, length) == 0;
}

// TGA has no signature: accept a header whose fields all hold values the
// format allows, so that random bytes are not taken for a picture.
bool LooksLikeTga(const uint8_t* data, size_t size)
{
    if (size < 18)
        return false;
    const int colorMapType = data[1];
    const int imageType = data[2];
    const int width = data[12] | data[13] << 8;
    const int height = data[14] | data[15] << 8;
    const int bits = data[16];
    const bool knownType = imageType == 1 || imageType == 2 || imageType == 3 ||
                           imageType == 9 || imageType == 10 || imageType == 11;
    const bool knownBits = bits == 8 || bits == 15 || bits == 16 || bits == 24 || bits == 32;
    return colorMapType <= 1 && knownType && knownBits && width > 0 && height > 0;
}

} // namespace

const char* FileFormatName(FileFormat format)
{
    switch (format)
    {
    case FileFormat::Png: return "PNG";
    case FileFormat::Jpeg: return "JPEG";
    case FileFormat::Bmp: return "BMP";
    case FileFormat::Tga: return "TGA";
    case FileFormat::Dds: return "DDS";
    }
    return "?";
}

bool Decode(const void* data, size_t size, Image& image, std::string& error)
{
    image = Image();
    bool ok = false;
    if (data != nullptr && size != 0 && TakeDecodedAhead(data, size, image, error, ok))
        return ok;
    return DecodeBytes(data, size, image, error);
}

bool DecodeBytes(const void* data, size_t size, Image& image, std::string& error)
{
    image = Image();
    const auto* bytes = static_cast<const uint8_t*>(data);
    bool ok = false;
    if (bytes == nullptr || size == 0)
        error = "empty image data";
    else
    {
        // A picture within the size bound can still find the memory taken (many pictures held
        // at once, a worker's share): that picture is refused, and the program goes on.
        try
        {
            if (StartsWith(bytes, size, "\x89PNG\r\n\x1a\n", 8))
                ok = DecodePng(bytes, size, image, error);
            else if (StartsWith(bytes, size, "\xff\xd8\xff", 3))
                ok = DecodeJpeg(bytes, size, image, error);
            else if (StartsWith(bytes, size, "DDS ", 4))
                ok = DecodeDds(bytes, size, image, error);
            else if (StartsWith(bytes, size, "BM", 2))
                ok = DecodeBmp(bytes, size, image, error);
            else if (LooksLikeTga(bytes, size))
                ok = DecodeTga(bytes, size, image, error);
            else
                error = "unknown image format";
        }
        catch (const std::bad_alloc&)
        {
            ok = false;
            error = "not enough memory to decode the picture";
        }
    }
    if (!ok)
        image = Image();
    return ok;
}

bool DecodeFile(const std::string& path, Image& image, std::string& error)
{
    image = Image();
    std::string bytes;
    if (!ReadWholeFile(path, bytes, ReadLimit::Resource))
    {
        error = "can't read image file " + path;
        return false;
    }
    if (!Decode(bytes.data(), bytes.size(), image, error))
    {
        error = path + ": " + error;
        return false;
    }
    return true;
}

} // namespace platform::image
