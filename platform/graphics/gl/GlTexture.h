// Textures and render targets of the OpenGL device (internal to it).
#pragma once

#include "platform/graphics/Texture.h"
#include "platform/graphics/gl/GlHeaders.h"

#include <atomic>
#include <memory>

namespace platform::graphics {

class GlDevice;

// The GL texture object exists only on the device's thread: a texture made
// or changed on another thread waits in the device's upload queue.
class GlTexture : public Texture
{
public:
    GlTexture(GlDevice& device, int width, int height, bool renderTarget);
    GlTexture(GlDevice& device, const image::Image& image);
    ~GlTexture() override;

    GLuint Name() const { return name_; }
    bool NeedsUpload() const { return needsUpload_; }
    void MarkQueued() { needsUpload_ = true; }
    // Creates or refreshes the GL texture from the pixels (device thread only).
    void Upload();

    // The sampler settings last given to this texture object.
    bool linear = false;
    bool clamp = false;

private:
    void OnPixelsChanged() override;

    GlDevice& device_;
    GLuint name_ = 0;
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
