// The graphics device the engine draws through: streaming batches of 2-D
// primitives, the render states they are drawn with, textures, render
// targets, clears, present and read-back. Backends: gl/ (OpenGL through SDL)
// and headless/ (records everything, draws nothing).
#pragma once

#include "platform/graphics/Matrix.h"
#include "platform/graphics/Texture.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {
class Window;
}

namespace platform::graphics {

// One corner of a primitive, the layout of the streaming vertex buffer.
struct Vertex
{
    float x, y, z;
    uint32_t color; // 0xAARRGGBB
    float u, v;     // texture stage 0
    float maskU, maskV; // texture stage 1, the mask
};
static_assert(sizeof(Vertex) == 32, "the vertex layout is 32 bytes");

// The number is the vertex count of one primitive. Quads are drawn as the
// triangles 0-1-2 and 2-3-0.
enum class Primitive { Lines = 2, Triangles = 3, Quads = 4 };

// The streaming buffer's size; a batch holds at most this many vertices.
constexpr int kBatchVertices = 4000;
// 1000 quads, 2000 lines or 1333 triangles.
constexpr int MaxPrimitives(Primitive type) { return kBatchVertices / static_cast<int>(type); }

enum class BlendFactor
{
    Zero, One, SrcColor, InvSrcColor, SrcAlpha, InvSrcAlpha, DestAlpha, InvDestAlpha, DestColor, InvDestColor
};

// Stage 0's colour: texture times vertex colour, or texture plus vertex
// colour. Alpha is always multiplied.
enum class ColorOp { Modulate, Add };

enum class StencilFunc { Always, Equal };
enum class StencilOp { Keep, Replace, IncrementSaturate, DecrementSaturate };

struct StencilState
{
    StencilFunc func = StencilFunc::Always;
    int reference = 0;
    StencilOp pass = StencilOp::Keep;
};

bool operator==(const StencilState& a, const StencilState& b);

// The back buffer: its size in pixels, whether Present waits for the
// vertical blank, and whether it has a depth and stencil buffer (without one,
// depth and stencil tests pass everywhere and write nothing).
struct PresentParameters
{
    int width = 0;
    int height = 0;
    bool vsync = false;
    bool depthStencil = false;
};

// Clear flags, combined with |.
enum ClearFlags : unsigned { kClearTarget = 1, kClearDepth = 2, kClearStencil = 4 };

// Every state of the device, as the backends keep it; a new device starts
// with these values.
struct RenderState
{
    Texture* texture[2] = {nullptr, nullptr};
    float maskScaleX = 1, maskScaleY = 1, maskOffsetX = 0, maskOffsetY = 0;
    BlendFactor source = BlendFactor::SrcAlpha;
    BlendFactor destination = BlendFactor::InvSrcAlpha;
    ColorOp colorOp = ColorOp::Modulate;
    bool depthTest = false;
    bool depthWrite = false;
    bool stencilEnabled = false;
    StencilState stencil;
    bool linearFilter = true;
    bool clamp = true;
    bool clipped = false;
    Rect clip;
    Matrix view = IdentityMatrix();
    Matrix projection = IdentityMatrix();
};

// Every operation runs on the thread that created the device, except
// creating textures, which any thread may do (the device hands their upload
// to its own thread), and the operations of Texture itself.
//
// States set here stay until set again; they apply to the batches drawn
// after them. Fragments whose alpha is zero are never drawn (nor do they
// write depth or stencil). The device must outlive its textures and targets.
class Device
{
public:
    virtual ~Device() = default;

    // --- frame ---
    // A device that has lost its surfaces draws nothing until Reset succeeds.
    virtual bool IsLost() = 0;
    // Applies new back-buffer parameters (a mode change, vsync on or off).
    virtual bool Reset(const PresentParameters& parameters) = 0;
    const PresentParameters& Parameters() const { return parameters_; }
    // Starts drawing into the target, or into the back buffer for null. The
    // viewport is the whole target; the clip rectangle is reset to none.
    virtual bool BeginScene(RenderTarget* target) = 0;
    // Whether the window the back buffer shows in is gone (another program destroyed it): the
    // back buffer then takes no scene, and nothing has failed; the window's end reaches the
    // program as a close.
    virtual bool WindowGone() { return false; }
    virtual void EndScene() = 0;
    virtual void Present() = 0;
    // Clears the whole current target (clip rectangle ignored).
    virtual void Clear(unsigned flags, uint32_t color, float z, uint32_t stencil) = 0;

    // --- drawing ---
    // The streaming buffer: write up to kBatchVertices vertices here, then
    // draw them with DrawBatch. The pointer stays valid for the device's life.
    Vertex* BatchVertices() { return batch_.data(); }
    // Draws the first count primitives of the streaming buffer with one call.
    virtual void DrawBatch(Primitive type, int count) = 0;

    // --- states ---
    // Stage 0 is the picture, stage 1 the mask; null draws opaque white.
    virtual void SetTexture(int stage, Texture* texture) = 0;
    // The mask's coordinates are drawn as (maskU * scaleX - offsetX, maskV * scaleY - offsetY).
    virtual void SetMaskTransform(float scaleX, float scaleY, float offsetX, float offsetY) = 0;
    virtual void SetBlendFactors(BlendFactor source, BlendFactor destination) = 0;
    virtual void SetColorOp(ColorOp op) = 0;
    virtual void SetDepthTest(bool enabled) = 0;
    virtual void SetDepthWrite(bool enabled) = 0;
    virtual void SetStencilEnabled(bool enabled) = 0;
    virtual void SetStencil(const StencilState& state) = 0;
    // Stage 0 only; the mask is always clamped and sampled at the nearest texel.
    virtual void SetTextureFilter(bool linear) = 0;
    virtual void SetTextureClamp(bool clamp) = 0;
    // Pixels outside the rectangle (in the current target's pixels) are not
    // drawn; null draws everywhere.
    virtual void SetClipRect(const Rect* rect) = 0;
    // World to view, and view to the projection's -1..1 square (y up, z 0..1).
    virtual void SetView(const Matrix& view) = 0;
    virtual void SetProjection(const Matrix& projection) = 0;

    // --- resources ---
    // Empty (transparent black) texture for a picture of that size; null for a
    // size below 1 or above the largest texture.
    virtual std::unique_ptr<Texture> CreateTexture(int width, int height) = 0;
    // Takes the picture: one already of its surface's size is not copied.
    virtual std::unique_ptr<Texture> CreateTexture(image::Image image) = 0;
    virtual std::unique_ptr<RenderTarget> CreateRenderTarget(int width, int height, bool depth) = 0;
    // The back buffer's last drawn picture as 0xAARRGGBB pixels, rows from the top.
    virtual bool ReadBackBuffer(std::vector<uint32_t>& pixels, int& width, int& height) = 0;

    // The adapter and its driver in words, for the logs.
    virtual std::string Description() const = 0;

protected:
    explicit Device(const PresentParameters& parameters) : parameters_(parameters), batch_(kBatchVertices) {}
    void SetParameters(const PresentParameters& parameters) { parameters_ = parameters; }

private:
    PresentParameters parameters_;
    std::vector<Vertex> batch_;
};

// Makes the device of the backend linked into the program: gl/ draws into
// the window, headless/ records and ignores the window (so a program picks
// its backend by the module it links). The window must outlive the device.
// Null with a reason in error when the device cannot be made, also when no
// backend is linked (code that never opens a device links without one).
std::unique_ptr<Device> CreateDevice(Window& window, const PresentParameters& parameters, std::string& error);

// Each backend registers its maker while the program starts; a program links
// exactly one backend.
using DeviceMaker = std::unique_ptr<Device> (*)(Window& window, const PresentParameters& parameters,
                                                std::string& error);
bool RegisterDeviceMaker(DeviceMaker maker);

} // namespace platform::graphics
