// Textures and render targets of the OpenGL device.
#include "platform/graphics/gl/GlTexture.h"

#include "platform/graphics/gl/GlDevice.h"

namespace platform::graphics {

GlTexture::GlTexture(GlDevice& device, int width, int height, bool renderTarget)
    : Texture(width, height, renderTarget), device_(device)
{
    if (device_.OnDeviceThread())
        Upload();
    else
        device_.QueueUpload(*this);
}

GlTexture::GlTexture(GlDevice& device, const image::Image& image) : Texture(image), device_(device)
{
    if (device_.OnDeviceThread())
        Upload();
    else
        device_.QueueUpload(*this);
}

GlTexture::~GlTexture()
{
    device_.Forget(*this);
}

void GlTexture::OnPixelsChanged()
{
    if (device_.OnDeviceThread())
        Upload();
    else
        device_.QueueUpload(*this);
}

void GlTexture::Upload()
{
    needsUpload_ = false;
    const bool created = name_ == 0;
    if (created)
        glGenTextures(1, &name_);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, name_);
    device_.OnUnitZeroBound(name_);
    if (created)
    {
        linear = true;
        clamp = true;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    if (IsRenderTarget())
    {
        // Render targets have the back buffer's format: no alpha, so they draw opaque.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB8, Width(), Height(), 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
        return;
    }
    if (created)
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, Width(), Height(), 0, GL_BGRA, GL_UNSIGNED_BYTE, Pixels().data());
    else
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, Width(), Height(), GL_BGRA, GL_UNSIGNED_BYTE, Pixels().data());
    // Only lockable textures need their pixels again.
    if (!IsLockable())
        DropPixels();
}

std::unique_ptr<GlRenderTarget> GlRenderTarget::Create(GlDevice& device, int width, int height, bool depth)
{
    std::unique_ptr<GlRenderTarget> target(new GlRenderTarget(device, width, height, depth));
    glBindFramebuffer(GL_FRAMEBUFFER, target->framebuffer_);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    return complete ? std::move(target) : nullptr;
}

GlRenderTarget::GlRenderTarget(GlDevice& device, int width, int height, bool depth)
    : RenderTarget(NextPowerOfTwo(width), NextPowerOfTwo(height), depth),
      texture_(std::make_unique<GlTexture>(device, width, height, true))
{
    glGenFramebuffers(1, &framebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture_->Name(), 0);
    if (depth)
    {
        glGenRenderbuffers(1, &depth_);
        glBindRenderbuffer(GL_RENDERBUFFER, depth_);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT16, Width(), Height());
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
    }
}

GlRenderTarget::~GlRenderTarget()
{
    glDeleteFramebuffers(1, &framebuffer_);
    if (depth_)
        glDeleteRenderbuffers(1, &depth_);
}

} // namespace platform::graphics
