// The recording device: keeps states, draws and clears as data.
#include "platform/graphics/headless/HeadlessDevice.h"
#include "platform/startup/FastStart.h"

#include <algorithm>
#include <new>
#include <utility>

namespace platform::graphics {

// Holds only what Texture itself holds; no pixels are drawn into it.
class HeadlessTexture : public Texture
{
public:
    HeadlessTexture(int width, int height, bool renderTarget) : Texture(width, height, renderTarget) {}
    explicit HeadlessTexture(image::Image&& image) : Texture(std::move(image)) {}
};

// Registers itself with the device so that Reset can renew its texture; the device's destructor
// calls Forget so that a target outliving the device does not touch the freed list.
class HeadlessRenderTarget : public RenderTarget
{
public:
    // Both sides are rounded up to powers of two: 100 x 50 becomes 128 x 64.
    HeadlessRenderTarget(HeadlessDevice& device, int width, int height, bool depth)
        : RenderTarget(NextPowerOfTwo(width), NextPowerOfTwo(height), depth), device_(&device)
    {
        Recreate();
        device_->targets_.push_back(this);
    }

    // Unregisters only while the device lives; after Forget, device_ is null and nothing is
    // touched.
    ~HeadlessRenderTarget() override
    {
        if (device_)
            device_->targets_.erase(std::find(device_->targets_.begin(), device_->targets_.end(), this));
    }

    // The texture changes on every Recreate, so references taken before a Reset dangle.
    Texture& GetTexture() override { return *texture_; }
    // A reset gives the target a new texture, as a device that loses its
    // surfaces would; callers must not keep the old one.
    void Recreate() { texture_ = std::make_unique<HeadlessTexture>(Width(), Height(), true); }
    void Forget() { device_ = nullptr; }

private:
    HeadlessDevice* device_;
    std::unique_ptr<HeadlessTexture> texture_;
};

namespace {

const char* Name(Primitive type)
{
    switch (type)
    {
    case Primitive::Lines: return "Lines";
    case Primitive::Triangles: return "Triangles";
    case Primitive::Quads: return "Quads";
    }
    // Reached only for a value outside the three listed.
    return "?";
}

const char* Name(BlendFactor factor)
{
    // Indexed by the enum's integer value, so this order must match the order of BlendFactor's
    // declaration.
    static const char* const names[] = {"Zero",    "One",          "SrcColor",  "InvSrcColor",
                                        "SrcAlpha", "InvSrcAlpha", "DestAlpha", "InvDestAlpha",
                                        "DestColor", "InvDestColor"};
    return names[static_cast<int>(factor)];
}

const char* Name(StencilFunc func)
{
    // Any function other than Always is logged as Equal.
    return func == StencilFunc::Always ? "Always" : "Equal";
}

const char* Name(StencilOp op)
{
    // Same order rule as the blend names, for StencilOp.
    static const char* const names[] = {"Keep", "Replace", "IncrementSaturate", "DecrementSaturate"};
    return names[static_cast<int>(op)];
}

std::string OnOff(bool on)
{
    // The leading space lets the result follow the call name, as in "SetDepthTest on".
    return on ? " on" : " off";
}

} // namespace

HeadlessDevice::HeadlessDevice(const PresentParameters& parameters) : Device(parameters) {}

HeadlessDevice::~HeadlessDevice()
{
    for (HeadlessRenderTarget* target : targets_)
        target->Forget();
}

// Only the records and the present count are cleared; states, target, scene and lost flags stay,
// and the next Present counts as the first again.
void HeadlessDevice::ClearRecords()
{
    draws_.clear();
    clears_.clear();
    calls_.clear();
    presents_ = 0;
}

void HeadlessDevice::Log(std::string line)
{
    calls_.push_back(std::move(line));
}

bool HeadlessDevice::Reset(const PresentParameters& parameters)
{
    Log("Reset " + std::to_string(parameters.width) + " x " + std::to_string(parameters.height) +
        (parameters.vsync ? " vsync" : "") + (parameters.depthStencil ? " depth" : ""));
    SetParameters(parameters);
    // Reset always succeeds and clears the lost flag before renewing every registered target's
    // texture.
    lost_ = false;
    for (HeadlessRenderTarget* target : targets_)
        target->Recreate();
    return true;
}

bool HeadlessDevice::BeginScene(RenderTarget* target)
{
    // Logged even when lost, so refused attempts show in the call log.
    Log(target ? "BeginScene target" : "BeginScene");
    // A lost device leaves the target and scene flag as they were.
    if (lost_)
        return false;
    target_ = target;
    inScene_ = true;
    // Each scene starts unclipped, whatever clip was set before it.
    state_.clipped = false;
    return true;
}

void HeadlessDevice::EndScene()
{
    Log("EndScene");
    inScene_ = false;
}

void HeadlessDevice::Present()
{
    Log("Present");
    // presents_ is compared before it is incremented, so only the first Present since construction
    // or ClearRecords reports the first frame.
    if (presents_++ == 0)
        startup::FirstFramePresented();
}

void HeadlessDevice::Clear(unsigned flags, uint32_t color, float z, uint32_t stencil)
{
    Log("Clear " + std::to_string(flags));
    clears_.push_back(ClearRecord{flags, color, z, stencil, target_});
    // Only colour clears of the back buffer change what ReadBackBuffer returns; clears of a target
    // or without kClearTarget are recorded but leave it.
    if (target_ == nullptr && (flags & kClearTarget))
        backBufferColor_ = color;
}

void HeadlessDevice::DrawBatch(Primitive type, int count)
{
    Log(std::string("DrawBatch ") + Name(type) + " " + std::to_string(count));
    const int vertices = std::clamp(count, 0, MaxPrimitives(type)) * static_cast<int>(type);
    // The vertices and state_ are copied, so later writes to the batch or later state changes
    // leave this record as drawn.
    draws_.push_back(DrawRecord{type, count, std::vector<Vertex>(BatchVertices(), BatchVertices() + vertices),
                                state_, target_});
}

void HeadlessDevice::SetTexture(int stage, Texture* texture)
{
    Log("SetTexture " + std::to_string(stage) + (texture ? " texture" : " none"));
    state_.texture[stage] = texture;
}

void HeadlessDevice::SetMaskTransform(float scaleX, float scaleY, float offsetX, float offsetY)
{
    Log("SetMaskTransform");
    state_.maskScaleX = scaleX;
    state_.maskScaleY = scaleY;
    state_.maskOffsetX = offsetX;
    state_.maskOffsetY = offsetY;
}

void HeadlessDevice::SetBlendFactors(BlendFactor source, BlendFactor destination)
{
    Log(std::string("SetBlendFactors ") + Name(source) + " " + Name(destination));
    state_.source = source;
    state_.destination = destination;
}

void HeadlessDevice::SetColorOp(ColorOp op)
{
    Log(op == ColorOp::Add ? "SetColorOp Add" : "SetColorOp Modulate");
    state_.colorOp = op;
}

void HeadlessDevice::SetDepthTest(bool enabled)
{
    Log("SetDepthTest" + OnOff(enabled));
    state_.depthTest = enabled;
}

void HeadlessDevice::SetDepthWrite(bool enabled)
{
    Log("SetDepthWrite" + OnOff(enabled));
    state_.depthWrite = enabled;
}

void HeadlessDevice::SetStencilEnabled(bool enabled)
{
    Log("SetStencilEnabled" + OnOff(enabled));
    state_.stencilEnabled = enabled;
}

void HeadlessDevice::SetStencil(const StencilState& state)
{
    Log(std::string("SetStencil ") + Name(state.func) + " " + std::to_string(state.reference) + " " +
        Name(state.pass));
    state_.stencil = state;
}

void HeadlessDevice::SetTextureFilter(bool linear)
{
    Log(linear ? "SetTextureFilter linear" : "SetTextureFilter point");
    state_.linearFilter = linear;
}

void HeadlessDevice::SetTextureClamp(bool clamp)
{
    Log(clamp ? "SetTextureClamp clamp" : "SetTextureClamp wrap");
    state_.clamp = clamp;
}

void HeadlessDevice::SetClipRect(const Rect* rect)
{
    if (rect)
        Log("SetClipRect " + std::to_string(rect->x) + " " + std::to_string(rect->y) + " " +
            std::to_string(rect->width) + " " + std::to_string(rect->height));
    else
        Log("SetClipRect none");
    // A null rect turns clipping off and resets clip to a default Rect.
    state_.clipped = rect != nullptr;
    state_.clip = rect ? *rect : Rect();
}

void HeadlessDevice::SetView(const Matrix& view)
{
    Log("SetView");
    state_.view = view;
}

void HeadlessDevice::SetProjection(const Matrix& projection)
{
    Log("SetProjection");
    state_.projection = projection;
}

std::unique_ptr<Texture> HeadlessDevice::CreateTexture(int width, int height)
{
    // Sizes are checked before the out-of-memory flag, so a bad size returns null even while
    // memory is out.
    if (width < 1 || height < 1 || width > kMaxTextureSide || height > kMaxTextureSide)
        return nullptr;
    if (outOfMemory_)
        throw std::bad_alloc();
    return std::make_unique<HeadlessTexture>(width, height, false);
}

std::unique_ptr<Texture> HeadlessDevice::CreateTexture(image::Image image)
{
    if (image.width < 1 || image.height < 1 || image.width > kMaxTextureSide || image.height > kMaxTextureSide)
        return nullptr;
    if (outOfMemory_)
        throw std::bad_alloc();
    return std::make_unique<HeadlessTexture>(std::move(image));
}

std::unique_ptr<RenderTarget> HeadlessDevice::CreateRenderTarget(int width, int height, bool depth)
{
    // Only render targets can refuse a depth buffer, and they ignore the out-of-memory flag.
    if (width < 1 || height < 1 || width > kMaxTextureSide || height > kMaxTextureSide || (depth && refuseDepth_))
        return nullptr;
    return std::make_unique<HeadlessRenderTarget>(*this, width, height, depth);
}

bool HeadlessDevice::ReadBackBuffer(std::vector<uint32_t>& pixels, int& width, int& height)
{
    width = Parameters().width;
    height = Parameters().height;
    // Every pixel takes the last back-buffer clear colour, 0 before any clear; draws never change
    // it.
    pixels.assign(static_cast<size_t>(width) * height, backBufferColor_);
    return true;
}

namespace {

std::unique_ptr<Device> CreateHeadlessDevice(Window&, const PresentParameters& parameters, std::string&)
{
    // The window and the error string are ignored; making this device cannot fail.
    return std::make_unique<HeadlessDevice>(parameters);
}

// Registers the maker during static initialisation; the bool exists only so that the call runs.
const bool registered = RegisterDeviceMaker(&CreateHeadlessDevice);

} // namespace

} // namespace platform::graphics
