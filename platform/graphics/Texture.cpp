// Surface sizes, padding, locking and planes shared by every device's textures.
#include "platform/graphics/Texture.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace platform::graphics {

bool operator==(const Rect& a, const Rect& b)
{
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

void ExtendPixelEdges(uint32_t* pixels, int imageWidth, int imageHeight, int surfaceWidth, int surfaceHeight)
{
    if (!pixels || imageWidth < 1 || imageHeight < 1)
        return;
    int width = std::min(imageWidth, surfaceWidth);
    int height = std::min(imageHeight, surfaceHeight);
    if (width < surfaceWidth)
    {
        for (int y = 0; y < height; ++y)
        {
            uint32_t* row = pixels + static_cast<size_t>(y) * surfaceWidth;
            row[width] = row[width - 1];
        }
        ++width;
    }
    if (height < surfaceHeight)
    {
        const uint32_t* last = pixels + static_cast<size_t>(height - 1) * surfaceWidth;
        std::copy(last, last + width, pixels + static_cast<size_t>(height) * surfaceWidth);
    }
}

int NextPowerOfTwo(int size)
{
    constexpr int kLargest = 1 << 30;
    // Doubling past the largest power of two overflows, and an optimized build may then loop
    // for ever.
    if (size > kLargest)
        return std::numeric_limits<int>::max();
    int result = 1;
    while (result < size)
        result *= 2;
    return result;
}

Texture::Texture(int imageWidth, int imageHeight, bool renderTarget)
    : imageWidth_(imageWidth),
      imageHeight_(imageHeight),
      width_(NextPowerOfTwo(imageWidth)),
      height_(NextPowerOfTwo(imageHeight)),
      renderTarget_(renderTarget)
{
    if (!renderTarget)
        pixels_.assign(static_cast<size_t>(width_) * height_, 0);
}

Texture::Texture(image::Image&& image)
    : imageWidth_(image.width),
      imageHeight_(image.height),
      width_(NextPowerOfTwo(image.width)),
      height_(NextPowerOfTwo(image.height)),
      format_(image.pixelFormat),
      renderTarget_(false)
{
    const size_t surface = static_cast<size_t>(width_) * height_;
    if (image.width == width_ && image.height == height_ && image.pixels.size() == surface)
    {
        pixels_ = std::move(image.pixels);
        return;
    }
    // Every pixel of the surface is written once: the picture's rows, each with the padding to
    // its right, then the padding rows. Zeroing the whole surface first would write the
    // picture's part twice, and a surface is often several megabytes.
    pixels_.reserve(surface);
    for (int y = 0; y < image.height; ++y)
    {
        const uint32_t* row = image.pixels.data() + static_cast<size_t>(y) * image.width;
        pixels_.insert(pixels_.end(), row, row + image.width);
        pixels_.resize(pixels_.size() + static_cast<size_t>(width_ - image.width), 0);
    }
    pixels_.resize(surface, 0);
}

size_t Texture::SurfaceBytes() const
{
    const size_t blocks = static_cast<size_t>((width_ + 3) / 4) * ((height_ + 3) / 4);
    switch (format_)
    {
    case image::PixelFormat::Dxt1: return blocks * 8;
    case image::PixelFormat::Dxt3:
    case image::PixelFormat::Dxt5: return blocks * 16;
    case image::PixelFormat::Bgra8: break;
    }
    return static_cast<size_t>(width_) * height_ * 4;
}

uint32_t* Texture::Lock(bool readOnly, const Rect* area)
{
    if (!IsLockable() || locked_)
        return nullptr;
    Rect whole{0, 0, width_, height_};
    const Rect& r = area ? *area : whole;
    if (r.x < 0 || r.y < 0 || r.width < 0 || r.height < 0 || r.x + r.width > width_ || r.y + r.height > height_)
        return nullptr;
    // The planes' picture is converted only where someone looks at it; written pixels are shown
    // whole, so a write lock needs every row.
    if (readOnly)
        ConvertPlaneRows(r.y, r.y + r.height);
    else
        ConvertPlaneRows(0, height_);
    locked_ = true;
    lockedForWriting_ = !readOnly;
    lockedArea_ = r;
    return pixels_.data() + static_cast<size_t>(r.y) * width_ + r.x;
}

void Texture::Unlock()
{
    if (!locked_)
        return;
    locked_ = false;
    if (!lockedForWriting_)
        return;
    showsPlanes_ = false;
    OnPixelsChanged(lockedArea_);
}

bool Texture::SetPlanes(image::YCbCrPicture& picture)
{
    if (!IsLockable() || locked_ || picture.width != imageWidth_ || picture.height != imageHeight_)
        return false;
    std::swap(planes_, picture);
    showsPlanes_ = true;
    // The picture's rows and the bottom edge's row, where the surface has one.
    const int rows = std::min(imageHeight_ + 1, height_);
    rowsBehind_.assign(static_cast<size_t>(rows), true);
    rowsBehindCount_ = rows;
    OnPlanesChanged();
    return true;
}

void Texture::ConvertPlaneRows(int first, int end)
{
    if (rowsBehindCount_ == 0)
        return;
    first = std::max(first, 0);
    end = std::min(end, static_cast<int>(rowsBehind_.size()));
    // The bottom edge repeats the picture's last row.
    if (end > imageHeight_ && first < end)
        first = std::min(first, imageHeight_ - 1);
    const size_t stride = static_cast<size_t>(width_);
    const bool rightEdge = imageWidth_ < width_;
    for (int row = first; row < end; ++row)
    {
        if (!rowsBehind_[static_cast<size_t>(row)])
            continue;
        rowsBehind_[static_cast<size_t>(row)] = false;
        --rowsBehindCount_;
        uint32_t* out = pixels_.data() + static_cast<size_t>(row) * stride;
        if (row == imageHeight_)
        {
            const uint32_t* last = out - stride;
            std::copy(last, last + imageWidth_ + (rightEdge ? 1 : 0), out);
            continue;
        }
        image::ConvertRowsToArgb(planes_, row, row + 1, pixels_.data(), stride);
        if (rightEdge)
            out[imageWidth_] = out[imageWidth_ - 1];
    }
}

void Texture::DropPixels()
{
    std::vector<uint32_t>().swap(pixels_);
}

} // namespace platform::graphics
