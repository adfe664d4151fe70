// BMP encoding and the two ways of naming the file it goes to.
#include "platform/image/BmpWriter.h"

#include "platform/files/Files.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace platform::image {
namespace {

// Appends the low 16 bits of v with the low byte first, the order BMP header fields are stored in;
// any higher bits are dropped.
void Put16(std::vector<uint8_t>& out, uint32_t v)
{
    out.push_back(v & 0xFF);
    out.push_back(v >> 8 & 0xFF);
}

// Two 16-bit halves with the low half first, so 54 (0x36) becomes 36 00 00 00.
void Put32(std::vector<uint8_t>& out, uint32_t v)
{
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

// Builds the whole file in memory: the 14-byte file header, the 40-byte info header, then the
// pixel rows. Null pixels, a non-positive size, a pitch narrower than the width, or a depth other
// than 24 or 32 bits is refused before out is touched.
bool Encode(const BmpSource& source, std::vector<uint8_t>& out, std::string& error)
{
    if (source.pixels == nullptr || source.width <= 0 || source.height <= 0 || source.pitch < source.width ||
        (source.bitsPerPixel != 24 && source.bitsPerPixel != 32))
    {
        error = "BMP: nothing to write";
        return false;
    }
    const uint32_t bytesPerPixel = source.bitsPerPixel / 8;
    // Each stored row is rounded up to a multiple of four bytes: width 5 at 24 bits is 15 bytes,
    // padded to 16.
    const uint32_t stride = (source.width * bytesPerPixel + 3) & ~3u;
    const uint32_t imageBytes = stride * source.height;
    const uint32_t offset = 14 + 40;
    out.clear();
    out.reserve(offset + imageBytes);
    out.push_back('B');
    out.push_back('M');
    Put32(out, offset + imageBytes);
    // The two reserved 16-bit fields, written as one zero 32-bit value.
    Put32(out, 0);
    Put32(out, offset);
    Put32(out, 40);
    Put32(out, source.width);
    Put32(out, source.height); // positive: rows stored bottom-up
    Put16(out, 1);
    Put16(out, source.bitsPerPixel);
    Put32(out, 0); // uncompressed
    Put32(out, imageBytes);
    Put32(out, 2835); // 72 dpi
    Put32(out, 2835);
    Put32(out, 0);
    Put32(out, 0);
    // The source's last row goes first, because the positive height written above means the rows
    // are stored bottom-up.
    for (int y = source.height - 1; y >= 0; --y)
    {
        // The pitch counts pixels, not bytes, so row y starts y * pitch values in.
        const uint32_t* row = source.pixels + static_cast<size_t>(y) * source.pitch;
        const size_t start = out.size();
        for (int x = 0; x < source.width; ++x)
        {
            const uint32_t p = row[x];
            // From 0xAARRGGBB the bytes go out as blue, green, red, then alpha when 32 bits are
            // kept.
            out.push_back(p & 0xFF);
            out.push_back(p >> 8 & 0xFF);
            out.push_back(p >> 16 & 0xFF);
            if (bytesPerPixel == 4)
                out.push_back(p >> 24);
        }
        // Pads the row with zero bytes up to the stride.
        out.resize(start + stride, 0);
    }
    return true;
}

// Loops because write may take fewer bytes than asked; a call interrupted by a signal is retried,
// while an error or a zero-byte write gives false.
bool WriteAll(int fd, const std::vector<uint8_t>& bytes)
{
    size_t done = 0;
    while (done < bytes.size())
    {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

// The descriptor is closed whether or not the write worked; on any failure the file is unlinked so
// no partial picture stays under that number.
bool WriteFile(int fd, const std::string& path, const std::vector<uint8_t>& bytes, std::string& error)
{
    const bool written = WriteAll(fd, bytes);
    const bool closed = ::close(fd) == 0;
    if (written && closed)
        return true;
    error = "can't write " + path + ": " + std::strerror(errno);
    ::unlink(path.c_str());
    return false;
}

} // namespace

bool WriteBmp(const std::string& path, const BmpSource& source, std::string& error)
{
    std::vector<uint8_t> bytes;
    if (!Encode(source, bytes, error))
        return false;
    // The encoded bytes are copied into a std::string for WriteFileAtomically; its failure carries
    // no errno reason here.
    if (!WriteFileAtomically(path, std::string(bytes.begin(), bytes.end())))
    {
        error = "can't write " + path;
        return false;
    }
    return true;
}

std::string WriteNumberedBmp(const std::string& folder, const std::string& prefix, const BmpSource& source,
                             std::string& error)
{
    std::vector<uint8_t> bytes;
    if (!Encode(source, bytes, error))
        return std::string();
    std::string base = folder;
    // A separator is added unless the folder is empty or already ends in one; an empty folder
    // makes the name relative.
    if (!base.empty() && base.back() != '/' && base.back() != '\\')
        base += '/';
    // %03d pads to at least three digits: 7 gives "007.bmp", 1000 gives "1000.bmp".
    for (int number = 0; number < 1000000; ++number)
    {
        char name[32];
        std::snprintf(name, sizeof name, "%03d.bmp", number);
        // Resolving finds a taken number in another letter case ("SHOT000.BMP").
        const std::string path = ResolvePath(base + prefix + name);
        // O_EXCL makes taking the number and creating the file one step, so
        // two snapshots at once cannot end up in the same file.
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        // The number is taken; the next one is tried.
        if (fd < 0 && errno == EEXIST)
            continue;
        if (fd < 0)
        {
            error = "can't create " + path + ": " + std::strerror(errno);
            return std::string();
        }
        return WriteFile(fd, path, bytes, error) ? path : std::string();
    }
    // Reached only once every number from 0 to 999999 is taken.
    error = "no free snapshot number in " + folder;
    return std::string();
}

} // namespace platform::image
