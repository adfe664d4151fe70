// A graphics device that draws nothing and records what it is given, so that
// the layers above it can be tested without a display.
#pragma once

#include "platform/graphics/Device.h"

#include <string>
#include <vector>

namespace platform::graphics {

class HeadlessRenderTarget;

// One DrawBatch call: the primitives with the states they were drawn with.
struct DrawRecord
{
    Primitive type;
    int count;
    std::vector<Vertex> vertices;
    RenderState state;
    RenderTarget* target; // null for the back buffer
};

struct ClearRecord
{
    unsigned flags;
    uint32_t color;
    float z;
    uint32_t stencil;
    RenderTarget* target;
};

// Besides the draws and clears, every call is logged as one line of text
// ("SetStencil Always 1 Replace", "BeginScene target", "DrawBatch Quads 3"),
// so that tests can see which calls were made and in what order. The back
// buffer reads back as the colour of its last clear.
class HeadlessDevice : public Device
{
public:
    explicit HeadlessDevice(const PresentParameters& parameters);
    ~HeadlessDevice() override;

    const std::vector<DrawRecord>& Draws() const { return draws_; }
    const std::vector<ClearRecord>& Clears() const { return clears_; }
    const std::vector<std::string>& Calls() const { return calls_; }
    int Presents() const { return presents_; }
    const RenderState& State() const { return state_; }
    RenderTarget* CurrentTarget() const { return target_; }
    bool InScene() const { return inScene_; }
    void ClearRecords();
    // The device is lost until the next Reset.
    void Lose() { lost_ = true; }
    // From now on render targets with a depth buffer cannot be made.
    void RefuseDepthBuffers() { refuseDepth_ = true; }
    // While set, making a texture throws std::bad_alloc, as the memory running out would.
    void RunOutOfMemory(bool out) { outOfMemory_ = out; }

    bool IsLost() override { return lost_; }
    bool Reset(const PresentParameters& parameters) override;
    bool BeginScene(RenderTarget* target) override;
    void EndScene() override;
    void Present() override;
    void Clear(unsigned flags, uint32_t color, float z, uint32_t stencil) override;
    void DrawBatch(Primitive type, int count) override;

    void SetTexture(int stage, Texture* texture) override;
    void SetMaskTransform(float scaleX, float scaleY, float offsetX, float offsetY) override;
    void SetBlendFactors(BlendFactor source, BlendFactor destination) override;
    void SetColorOp(ColorOp op) override;
    void SetDepthTest(bool enabled) override;
    void SetDepthWrite(bool enabled) override;
    void SetStencilEnabled(bool enabled) override;
    void SetStencil(const StencilState& state) override;
    void SetTextureFilter(bool linear) override;
    void SetTextureClamp(bool clamp) override;
    void SetClipRect(const Rect* rect) override;
    void SetView(const Matrix& view) override;
    void SetProjection(const Matrix& projection) override;

    std::unique_ptr<Texture> CreateTexture(int width, int height) override;
    std::unique_ptr<Texture> CreateTexture(image::Image image) override;
    std::unique_ptr<RenderTarget> CreateRenderTarget(int width, int height, bool depth) override;
    bool ReadBackBuffer(std::vector<uint32_t>& pixels, int& width, int& height) override;
    std::string Description() const override { return "headless recording device"; }

private:
    friend class HeadlessRenderTarget;
    void Log(std::string line);

    RenderState state_;
    RenderTarget* target_ = nullptr;
    bool inScene_ = false;
    bool lost_ = false;
    bool refuseDepth_ = false;
    bool outOfMemory_ = false;
    int presents_ = 0;
    uint32_t backBufferColor_ = 0;
    std::vector<DrawRecord> draws_;
    std::vector<ClearRecord> clears_;
    std::vector<std::string> calls_;
    std::vector<HeadlessRenderTarget*> targets_;
};

} // namespace platform::graphics
