// A texture of the graphics device: its picture size, its power-of-two
// surface, and the CPU copy of its pixels that locking hands out.
#pragma once

#include "platform/image/Image.h"
#include "platform/image/YCbCr.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform::graphics {

// A rectangle in pixels, origin at the top left.
struct Rect
{
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

bool operator==(const Rect& a, const Rect& b);

// The smallest power of two not below size (1 for sizes below 1). A size above 2^30 has none
// that an int holds: INT_MAX, which is larger than any side a device takes.
int NextPowerOfTwo(int size);

// The largest surface side a device accepts.
constexpr int kMaxTextureSide = 16384;

// Repeats the picture's last column and last row once into the padding of its
// surface (rows of surfaceWidth pixels), so that filtering at the right and
// bottom edges does not blend with undefined texels.
void ExtendPixelEdges(uint32_t* pixels, int imageWidth, int imageHeight, int surfaceWidth, int surfaceHeight);

// Surfaces are padded to powers of two, the picture at the top left and the
// padding transparent black, so the picture size (ImageWidth) and the surface
// size (Width) differ. Lockable textures keep their pixels in memory, so
// locking costs nothing and reads back exactly what was written. A texture
// may be created, locked and destroyed on any thread, one thread at a time.
class Texture
{
public:
    virtual ~Texture() = default;
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    int Width() const { return width_; }
    int Height() const { return height_; }
    int ImageWidth() const { return imageWidth_; }
    int ImageHeight() const { return imageHeight_; }
    image::PixelFormat Format() const { return format_; }
    bool IsRenderTarget() const { return renderTarget_; }
    // The bytes of the surface in its own format (compressed ones stay compressed).
    size_t SurfaceBytes() const;

    // 32-bit surfaces that are not render targets can be locked.
    bool IsLockable() const { return format_ == image::PixelFormat::Bgra8 && !renderTarget_; }
    // The first pixel of the area (the whole surface without one); rows are
    // Width() pixels apart. Null when the texture is not lockable, is
    // already locked or the area is not inside the surface.
    uint32_t* Lock(bool readOnly, const Rect* area = nullptr);
    // A write lock's changes reach the device here.
    void Unlock();
    bool IsLocked() const { return locked_; }

    // Shows a picture given as Y'CbCr planes (a video frame) without copying
    // it: the texture takes the planes' memory and hands its previous planes
    // back in their place. The device draws the planes, converting as it
    // samples. A lock then sees the picture converted into the pixels, its
    // edges extended; after a write lock the pixels are shown again. A
    // read-only lock converts only the rows it covers, so that a pixel hit
    // test on a playing video stays cheap. False when the texture is not
    // lockable, is locked, or the picture is not of the texture's image size.
    bool SetPlanes(image::YCbCrPicture& picture);
    // Whether the planes (true) or the pixels are shown.
    bool ShowsPlanes() const { return showsPlanes_; }

protected:
    // An empty surface for a picture of that size.
    Texture(int imageWidth, int imageHeight, bool renderTarget);
    // A surface holding the decoded picture. A picture that fills its whole
    // surface (both sides powers of two) gives its pixels over as they are.
    explicit Texture(image::Image&& image);

    // The surface's pixels for uploading; empty for render targets.
    const std::vector<uint32_t>& Pixels() const { return pixels_; }
    const image::YCbCrPicture& Planes() const { return planes_; }
    // Frees the copy of a texture that cannot be locked once the device has it.
    void DropPixels();
    // Called after a write lock of that area ends, on the thread that unlocked.
    virtual void OnPixelsChanged(const Rect& /*area*/) {}
    // Called when new planes are shown, on the thread that gave them.
    virtual void OnPlanesChanged() {}

private:
    // Converts the planes' rows first to end - 1 into the pixels, with the
    // edges they extend into (row ImageHeight is the bottom edge), where they
    // are not converted yet.
    void ConvertPlaneRows(int first, int end);

    int imageWidth_;
    int imageHeight_;
    int width_;
    int height_;
    image::PixelFormat format_ = image::PixelFormat::Bgra8;
    bool renderTarget_;
    bool locked_ = false;
    bool lockedForWriting_ = false;
    std::vector<uint32_t> pixels_;
    Rect lockedArea_;
    image::YCbCrPicture planes_;
    bool showsPlanes_ = false;
    // Per row of the picture and its bottom edge: the pixels do not hold the
    // planes' row yet; and how many such rows there are.
    std::vector<bool> rowsBehind_;
    int rowsBehindCount_ = 0;
};

// A texture the device can draw into. Its texture may be replaced when the
// device is reset, so callers ask for it again after a reset.
class RenderTarget
{
public:
    virtual ~RenderTarget() = default;
    virtual Texture& GetTexture() = 0;
    int Width() const { return width_; }
    int Height() const { return height_; }
    bool HasDepth() const { return hasDepth_; }

protected:
    RenderTarget(int width, int height, bool hasDepth) : width_(width), height_(height), hasDepth_(hasDepth) {}

private:
    int width_;
    int height_;
    bool hasDepth_;
};

} // namespace platform::graphics
