// Reading the Windows and OS/2 forms of the BMP headers into one, with every check the pixels need.
#include "platform/image/BmpHeader.h"

#include "platform/image/DecoderSupport.h"

#include <algorithm>

namespace platform::image {
namespace {

constexpr size_t kFileHeaderSize = 14;

// Compression values. OS/2 gives 3 and 4 other meanings than Windows.
enum : uint32_t
{
    kRgb = 0, kRle8 = 1, kRle4 = 2, kBitFields = 3, kJpeg = 4, kPng = 5, kAlphaBitFields = 6,
    kOs2Rle24 = 4,
};

// Where the bit masks are, whether inside a header of 52 bytes or more or
// right after the 40-byte one.
constexpr size_t kMasksOffset = kFileHeaderSize + 40;

// A run-length pair covers at most 255 pixels with two bytes; twice that
// leaves room for the escapes that skip ahead.
constexpr unsigned long long kRlePixelsPerByte = 256;

// The oldest OS/2 header (12 bytes, 16-bit sizes, 3-byte palette entries);
// the OS/2 2.x one (16 to 64 bytes, whatever follows its end reading as 0);
// the Windows ones (40 bytes, 52 and 56 with masks, 108 and 124).
enum class Form { Core, Os2, Windows };

bool FormOf(uint32_t headerSize, Form& form)
{
    if (headerSize == 12)
        form = Form::Core;
    else if (headerSize == 40 || headerSize == 52 || headerSize == 56 || headerSize > 64)
        form = Form::Windows;
    else if (headerSize >= 16)
        form = Form::Os2;
    else
        return false;
    return true;
}

bool ChooseCoding(Form form, uint32_t compression, BmpHeader& header, std::string& error)
{
    const uint32_t bits = header.bits;
    const bool palette = bits == 1 || bits == 2 || bits == 4 || bits == 8;
    const bool direct = bits == 16 || bits == 24 || bits == 32;
    const bool windows = form == Form::Windows;
    if (compression == kRgb && (palette || direct))
        header.coding = palette ? BmpCoding::Indexed : BmpCoding::Masked;
    else if (compression == kRle8 && bits == 8)
        header.coding = BmpCoding::RunLength8;
    else if (compression == kRle4 && bits == 4)
        header.coding = BmpCoding::RunLength4;
    else if (form == Form::Os2 && compression == kOs2Rle24 && bits == 24)
        header.coding = BmpCoding::RunLength24;
    else if (windows && (compression == kBitFields || compression == kAlphaBitFields) && (bits == 16 || bits == 32))
        header.coding = BmpCoding::Masked;
    else if (windows && (compression == kJpeg || compression == kPng))
    {
        error = std::string("BMP: a picture holding a ") + (compression == kJpeg ? "JPEG" : "PNG") + " is not supported";
        return false;
    }
    else
    {
        error = "BMP: unsupported compression " + std::to_string(compression) + " with " + std::to_string(bits) + " bits";
        return false;
    }
    return true;
}

// The masks of a masked picture: the file's own for bit fields, else the
// fixed layouts (5-5-5 at 16 bits, 8-8-8 at 24, and 8-8-8 with alpha in the
// top byte at 32). Masks after a 40-byte header move the palette behind them.
bool ReadMasks(const uint8_t* data, size_t size, uint32_t headerSize, uint32_t compression, BmpHeader& header,
               std::string& error)
{
    if (compression == kRgb)
    {
        static const uint32_t fixed[3][4] = {{0x7C00, 0x3E0, 0x1F, 0},
                                             {0xFF0000, 0xFF00, 0xFF, 0},
                                             {0xFF0000, 0xFF00, 0xFF, 0xFF000000}};
        std::copy(fixed[header.bits / 8 - 2], fixed[header.bits / 8 - 2] + 4, header.masks);
        return true;
    }
    // The alpha mask is there with its own compression value, or in a header of 56 bytes or more.
    const size_t count = compression == kAlphaBitFields || headerSize >= 56 ? 4 : 3;
    const size_t masksEnd = kMasksOffset + 4 * count;
    if (masksEnd > size)
    {
        error = "BMP: truncated bit-field masks";
        return false;
    }
    for (size_t i = 0; i < count; ++i)
        header.masks[i] = Read32(data + kMasksOffset + 4 * i);
    const uint64_t pixelValues = uint64_t(1) << header.bits;
    for (uint32_t mask : header.masks)
        if (!IsContiguousMask(mask) || mask >= pixelValues)
        {
            error = "BMP: bad bit-field mask " + HexText(mask) + " for " + std::to_string(header.bits) + "-bit pixels";
            return false;
        }
    if ((header.masks[0] | header.masks[1] | header.masks[2]) == 0)
    {
        error = "BMP: bit-field masks without any colour";
        return false;
    }
    header.paletteOffset = std::max(header.paletteOffset, masksEnd);
    return true;
}

bool CheckPixelData(size_t size, BmpHeader& header, uint32_t pixelOffset, std::string& error)
{
    if (pixelOffset < header.paletteOffset)
    {
        error = "BMP: pixel data offset " + std::to_string(pixelOffset) + " lies inside the header";
        return false;
    }
    if (pixelOffset >= size)
    {
        error = "BMP: truncated file";
        return false;
    }
    header.pixelOffset = pixelOffset;
    const size_t pixelBytes = size - pixelOffset;
    if (header.coding == BmpCoding::RunLength8 || header.coding == BmpCoding::RunLength4 ||
        header.coding == BmpCoding::RunLength24)
        return CheckPixelsFitData("BMP", header.width, header.height, pixelBytes, kRlePixelsPerByte, error);
    const unsigned long long stride = (static_cast<unsigned long long>(header.width) * header.bits + 31) / 32 * 4;
    if (stride * header.height > pixelBytes)
    {
        error = "BMP: truncated file";
        return false;
    }
    return true;
}

} // namespace

bool ReadBmpHeader(const uint8_t* data, size_t size, BmpHeader& header, std::string& error)
{
    if (size < kFileHeaderSize + 4)
    {
        error = "BMP: truncated header";
        return false;
    }
    const uint32_t headerSize = Read32(data + kFileHeaderSize);
    Form form = Form::Windows;
    if (!FormOf(headerSize, form))
    {
        error = "BMP: unknown header size " + std::to_string(headerSize);
        return false;
    }
    if (static_cast<unsigned long long>(headerSize) + kFileHeaderSize > size)
    {
        error = "BMP: truncated header";
        return false;
    }
    // A field of the picture header; one past the end of a short OS/2 header reads as 0.
    const auto field = [&](size_t offset, size_t bytes) -> uint32_t {
        if (offset + bytes > kFileHeaderSize + headerSize)
            return 0;
        return bytes == 2 ? Read16(data + offset) : Read32(data + offset);
    };
    uint32_t compression = kRgb;
    if (form == Form::Core)
    {
        header.width = Read16(data + 18);
        header.height = Read16(data + 20);
        header.bits = Read16(data + 24);
        header.paletteEntryBytes = 3;
    }
    else
    {
        header.width = static_cast<int32_t>(field(18, 4));
        header.height = static_cast<int32_t>(field(22, 4));
        header.bits = field(28, 2);
        compression = field(30, 4);
        header.colorsUsed = field(46, 4);
    }
    if (header.height < 0)
    {
        header.height = -header.height;
        header.topDown = true;
    }
    if (!CheckImageSize("BMP", header.width, header.height, error) ||
        !ChooseCoding(form, compression, header, error))
        return false;
    header.paletteOffset = kFileHeaderSize + headerSize;
    if (header.coding == BmpCoding::Masked && !ReadMasks(data, size, headerSize, compression, header, error))
        return false;
    return CheckPixelData(size, header, Read32(data + 10), error);
}

} // namespace platform::image
