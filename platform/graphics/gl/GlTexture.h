// Textures and render targets of the OpenGL device (internal to it).
#pragma once

#include "platform/graphics/Texture.h"
#include "platform/graphics/gl/GlHeaders.h"

#include <array>
#include <atomic>
#include <memory>

namespace platform::graphics {

class GlDevice;

// A GL texture object and the sampler settings last given to it.
struct GlObject
{
    GLuint name = 0;
    bool linear = false;
    bool clamp = false;
};

// The GL texture object exists only on the device's thread: a texture made
// or changed on another thread waits in the device's upload queue, and a
// blank one has none until it is first drawn or written. Planes
// are uploaded into two textures of the planes' own sizes (the luma, and Cb
// and Cr as luminance and alpha), which the picture's texture coordinates
// reach through PlaneScale; clamped at their edges, they are sampled as the
// pixels are with their edges extended. There are two sets of them, used in turn: a software renderer
// may still be drawing the last frame from one set, and writing into it
// would wait for that.
class GlTexture : public Texture
{
public:
    GlTexture(GlDevice& device, int width, int height, bool renderTarget);
    GlTexture(GlDevice& device, image::Image&& image);
    ~GlTexture() override;

    GLuint Name() const { return object_.name; }
    // The texture object of the pixels, made from them here where it is not made yet (device
    // thread only).
    GlObject& Surface();
    // While DrawsPlanes, the picture is sampled from these (Y, CbCr).
    bool DrawsPlanes() const { return drawsPlanes_; }
    GlObject& Plane(int plane) { return planes_[planeSet_][plane]; }
    // What the surface's texture coordinates are multiplied by to address
    // the luma (x, y) and the chroma (z, w) planes.
    const float* PlaneScale() const { return planeScale_; }
    // Every GL texture object it holds (0 for those not made).
    std::array<GLuint, 5> Names() const;

    bool NeedsUpload() const { return needsUpload_; }
    void MarkQueued() { needsUpload_ = true; }
    // Adds to the area the next upload of the pixels covers (device thread,
    // or under the device's upload queue lock).
    void AddChangedArea(const Rect& area);
    // Creates or refreshes the GL texture from the pixels or the planes,
    // whichever are shown (device thread only).
    void Upload();

private:
    void OnPixelsChanged(const Rect& area) override;
    void OnPlanesChanged() override;
    // Binds the pixels' texture object to unit 0, making it where it is not made yet (without
    // its picture); true when it was made.
    bool BindSurface();
    void UploadPixels();
    void UploadPlanes();

    GlDevice& device_;
    GlObject object_;
    GlObject planes_[2][2];
    int planeWidth_[2][2] = {};
    int planeHeight_[2][2] = {};
    int planeSet_ = 0;
    float planeScale_[4] = {1, 1, 1, 1};
    bool drawsPlanes_ = false;
    // The part of the pixels not uploaded yet.
    Rect changed_;
    std::atomic<bool> needsUpload_{false};
};

class GlRenderTarget : public RenderTarget
{
public:
    // Null when the framebuffer cannot be made.
    static std::unique_ptr<GlRenderTarget> Create(GlDevice& device, int width, int height, bool depth);
    ~GlRenderTarget() override;

    Texture& GetTexture() override { return *texture_; }
    GLuint Framebuffer() const { return framebuffer_; }

private:
    GlRenderTarget(GlDevice& device, int width, int height, bool depth);

    std::unique_ptr<GlTexture> texture_;
    GLuint framebuffer_ = 0;
    GLuint depth_ = 0;
};

} // namespace platform::graphics
