// Textures and render targets of the OpenGL device.
#include "platform/graphics/gl/GlTexture.h"

#include "platform/graphics/gl/GlDevice.h"

#include <algorithm>
#include <utility>

namespace platform::graphics {

namespace {

void SetSampler(GlObject& object, bool linear, bool clamp)
{
    object.linear = linear;
    object.clamp = clamp;
    const GLint filter = linear ? GL_LINEAR : GL_NEAREST;
    const GLint wrap = clamp ? GL_CLAMP_TO_EDGE : GL_REPEAT;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
}

// Uploads the width x height block at (x, y) of a source whose rows are rowLength texels long
// to (left, top) of the bound texture.
void UploadBlock(int left, int top, int x, int y, int width, int height, int rowLength, GLenum format, GLenum type,
                 const void* source)
{
    glPixelStorei(GL_UNPACK_ROW_LENGTH, rowLength);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, x);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, y);
    glTexSubImage2D(GL_TEXTURE_2D, 0, left, top, width, height, format, type, source);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
}

Rect Union(const Rect& a, const Rect& b)
{
    if (a.width <= 0 || a.height <= 0)
        return b;
    if (b.width <= 0 || b.height <= 0)
        return a;
    const int right = std::max(a.x + a.width, b.x + b.width);
    const int bottom = std::max(a.y + a.height, b.y + b.height);
    Rect united;
    united.x = std::min(a.x, b.x);
    united.y = std::min(a.y, b.y);
    united.width = right - united.x;
    united.height = bottom - united.y;
    return united;
}

} // namespace

// A blank picture's surface is made when it is first drawn or written (Surface, UploadPixels): a
// video's picture shows its planes from its first frame, and its surface of zeros, megabytes that
// a software renderer copies and keeps, is not made while they are shown. A target is drawn into.
GlTexture::GlTexture(GlDevice& device, int width, int height, bool renderTarget)
    : Texture(width, height, renderTarget), device_(device)
{
    if (!renderTarget)
        return;
    if (device_.OnDeviceThread())
        Upload();
    else
        device_.QueueUpload(*this);
}

GlTexture::GlTexture(GlDevice& device, image::Image&& image) : Texture(std::move(image)), device_(device)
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

std::array<GLuint, 5> GlTexture::Names() const
{
    return {object_.name, planes_[0][0].name, planes_[0][1].name, planes_[1][0].name, planes_[1][1].name};
}

void GlTexture::AddChangedArea(const Rect& area)
{
    changed_ = Union(changed_, area);
}

void GlTexture::OnPixelsChanged(const Rect& area)
{
    if (device_.OnDeviceThread())
    {
        AddChangedArea(area);
        Upload();
    }
    else
    {
        device_.QueueUpload(*this, area);
    }
}

// Uploaded when the next scene begins, or when the texture is drawn before that: a software
// renderer makes an upload wait until it has drawn every batch queued so far that reads the
// texture, and by then it has had the time between the frames for them. Planes given again before
// that are uploaded once. A video's first planes, given on the device's thread, are uploaded at
// once with the program, textures and drawing code they need, so that the video's start, which
// waits for its first frame anyway, pays for making them rather than a frame of its playing.
void GlTexture::OnPlanesChanged()
{
    if (device_.OnDeviceThread() && planes_[0][0].name == 0)
    {
        Upload();
        return;
    }
    device_.QueueUpload(*this);
}

void GlTexture::Upload()
{
    needsUpload_ = false;
    if (ShowsPlanes())
        UploadPlanes();
    else
        UploadPixels();
}

GlObject& GlTexture::Surface()
{
    if (object_.name == 0 && !IsRenderTarget() && BindSurface())
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, Width(), Height(), 0, GL_BGRA, GL_UNSIGNED_BYTE, Pixels().data());
    return object_;
}

bool GlTexture::BindSurface()
{
    const bool created = object_.name == 0;
    if (created)
        glGenTextures(1, &object_.name);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, object_.name);
    device_.OnUnitZeroBound(object_.name);
    if (created)
        SetSampler(object_, true, true);
    return created;
}

void GlTexture::UploadPixels()
{
    const bool created = BindSurface();
    if (IsRenderTarget())
    {
        // Render targets have the back buffer's format: no alpha, so they draw opaque.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB8, Width(), Height(), 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
        return;
    }
    // Only the areas written are uploaded; the planes shown until now left the whole surface
    // behind.
    const Rect whole{0, 0, Width(), Height()};
    const Rect area = drawsPlanes_ ? whole : changed_;
    changed_ = Rect();
    drawsPlanes_ = false;
    if (created)
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, Width(), Height(), 0, GL_BGRA, GL_UNSIGNED_BYTE, Pixels().data());
    else if (area.width > 0 && area.height > 0)
        UploadBlock(area.x, area.y, area.x, area.y, area.width, area.height, Width(), GL_BGRA, GL_UNSIGNED_BYTE,
                    Pixels().data());
    // Only lockable textures need their pixels again.
    if (!IsLockable())
        DropPixels();
}

// Each plane into its texture of the set not drawn last. Both sets are made at once, so that the
// second frame costs no more than the others.
void GlTexture::UploadPlanes()
{
    const image::YCbCrPicture& picture = Planes();
    const bool first = planes_[0][0].name == 0;
    planeSet_ ^= 1;
    glActiveTexture(GL_TEXTURE0);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    for (int plane = 0; plane < 2; ++plane)
    {
        const GLenum format = plane == image::YCbCrPicture::kY ? GL_LUMINANCE : GL_LUMINANCE_ALPHA;
        const int width = picture.PlaneWidth(plane);
        const int height = picture.PlaneHeight(plane);
        for (const int set : {planeSet_ ^ 1, planeSet_})
        {
            GlObject& object = planes_[set][plane];
            const bool created = object.name == 0;
            if (created)
                glGenTextures(1, &object.name);
            glBindTexture(GL_TEXTURE_2D, object.name);
            device_.OnUnitZeroBound(object.name);
            if (created)
                SetSampler(object, object_.name ? object_.linear : true, object_.name ? object_.clamp : true);
            int& allocatedWidth = planeWidth_[set][plane];
            int& allocatedHeight = planeHeight_[set][plane];
            if (created || allocatedWidth != width || allocatedHeight != height)
            {
                allocatedWidth = width;
                allocatedHeight = height;
                glTexImage2D(GL_TEXTURE_2D, 0, format == GL_LUMINANCE ? GL_LUMINANCE8 : GL_LUMINANCE8_ALPHA8, width,
                             height, 0, format, GL_UNSIGNED_BYTE, nullptr);
            }
        }
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, format, GL_UNSIGNED_BYTE, picture.planes[plane].data());
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // Surface coordinates to each plane's: the luma has the picture's size, the chroma that size
    // divided by its subsampling and rounded up.
    const int chromaWidth = picture.PlaneWidth(image::YCbCrPicture::kCbCr) << picture.chromaShiftX;
    const int chromaHeight = picture.PlaneHeight(image::YCbCrPicture::kCbCr) << picture.chromaShiftY;
    planeScale_[0] = static_cast<float>(Width()) / picture.width;
    planeScale_[1] = static_cast<float>(Height()) / picture.height;
    planeScale_[2] = static_cast<float>(Width()) / chromaWidth;
    planeScale_[3] = static_cast<float>(Height()) / chromaHeight;
    drawsPlanes_ = true;
    if (first)
        device_.PreparePlanesDraw(*this);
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
