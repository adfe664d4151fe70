// The graphics device on OpenGL 2.1 through SDL2 (internal; made by CreateDevice).
#pragma once

#include "platform/graphics/Device.h"
#include "platform/graphics/gl/FrameParts.h"
#include "platform/graphics/gl/GlHeaders.h"
#include "platform/window/GlContext.h"
#include "platform/window/SdlWindow.h"

#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include <SDL2/SDL.h>

namespace platform::graphics {

class GlTexture;
class GlRenderTarget;
struct GlObject;

// Draws each batch with one call from one streaming vertex buffer; states are
// remembered as asked for and reach GL just before a draw, and only those
// that differ from what GL already has.
class GlDevice : public Device
{
public:
    // Takes over the context, which must be current on this thread.
    GlDevice(SdlWindow& window, std::unique_ptr<GlContext> context, const PresentParameters& parameters);
    ~GlDevice() override;
    // Shaders and buffers; false with a reason when GL cannot give them.
    bool Init(std::string& error);

    bool IsLost() override { return false; }
    bool Reset(const PresentParameters& parameters) override;
    bool BeginScene(RenderTarget* target) override;
    bool WindowGone() override { return owner_.Gone(); }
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
    std::string Description() const override;

    // For the textures: any thread.
    bool OnDeviceThread() const { return std::this_thread::get_id() == thread_; }
    // The area is added to what the texture's next upload of its pixels covers.
    void QueueUpload(GlTexture& texture, const Rect& changed = Rect());
    void Forget(GlTexture& texture);
    // Device thread only.
    void UploadPending();
    // An upload bound this texture to unit 0 behind the device's back.
    void OnUnitZeroBound(GLuint name);
    // Readies what drawing these planes needs (the program, and what the
    // driver makes of it at a first draw) at the first upload of a video,
    // rather than in the middle of a frame. Draws no pixel.
    void PreparePlanesDraw(GlTexture& texture);
    // Where frames are split into parts for the renderer (tests split them
    // after every batch, or never).
    void SplitFrames(const FrameParts::Sizes& sizes) { parts_ = FrameParts(sizes); }

private:
    // One program per combination of what a batch needs, so that each does
    // only its own work per pixel (the software renderers pay for every
    // instruction and for any discard).
    // kYCbCr: the picture is sampled from the planes of a video frame.
    // kFlatColor: each primitive's colour is taken from one corner.
    enum Feature : unsigned
    {
        kMask = 1, kColorAdd = 2, kAlphaTest = 4, kYCbCr = 8, kFlatColor = 16, kFeatureCombinations = 32
    };
    // Stage 0 is unit 0 (a picture's luma), the mask unit 1, a picture's chroma this.
    static constexpr int kChromaUnit = 2;
    struct Program
    {
        GLuint name = 0;
        GLint transform = -1;
        GLint mask = -1;
        // What the program's uniforms hold now.
        unsigned transformSerial = 0;
        float maskValue[4] = {0, 0, 0, 0};
        GLint planeScale = -1;
        float planeScaleValue[4] = {0, 0, 0, 0};
        bool refused = false;  // the driver would not build it
    };

    bool BuildProgram(Program& program, unsigned features, std::string& error);
    // Whether the program of those features is built, building it now if need be.
    bool Ready(unsigned features);
    // Whether every primitive of the batch has the same colour at all its corners.
    static bool OneColorPerPrimitive(const Vertex* batch, Primitive type, int vertices);
    unsigned WantedFeatures(bool flatColor, bool depthWrite, bool stencilTest) const;
    bool SizeOk(int width, int height) const;
    // False when the batch of that many vertices cannot be drawn as asked.
    bool ApplyStates(const Vertex* batch, Primitive type, int vertices);
    // Whether the batch's fragments are all opaque planes blended over the
    // picture as source alpha over inverse source alpha, which leaves each
    // pixel as the fragment has it.
    bool OpaqueOverPicture(unsigned features, const Vertex* batch, int vertices) const;
    // The uploads a batch waits for, made while its states are applied.
    void UploadBeforeDraw();
    void BindTexture(int unit, Texture* texture, bool linear, bool clamp);
    void BindObject(int unit, GlObject& object, bool linear, bool clamp);
    void ApplyClip();
    void SetCap(GLenum cap, bool& applied, bool wanted);
    bool TargetHasDepth() const;
    bool TargetHasStencil() const;

    // The window the device draws into, which outlives it.
    SdlWindow& owner_;
    SDL_Window* window_;
    std::unique_ptr<GlContext> context_;
    std::thread::id thread_;
    int maxTextureSide_ = 0;
    GLuint vertexBuffer_ = 0;
    GLuint indexBuffer_ = 0;
    GLuint white_ = 0;
    // GLSL 1.30 can interpolate without perspective, which 2-D never needs.
    bool noPerspective_ = false;
    Program programs_[kFeatureCombinations];
    Program* program_ = nullptr;

    RenderState wanted_;
    GlRenderTarget* target_ = nullptr;
    int targetWidth_ = 0;
    int targetHeight_ = 0;
    unsigned transformSerial_ = 1;
    bool transformDirty_ = true;
    Matrix transform_ = IdentityMatrix();
    bool clipDirty_ = true;
    bool presented_ = false;
    bool firstFramePresented_ = false;
    bool applyingStates_ = false;
    FrameParts parts_;

    // What GL has now.
    struct Applied
    {
        GLuint boundTexture[3] = {0, 0, 0};
        int activeUnit = 0;
        GLenum source = GL_SRC_ALPHA;
        GLenum destination = GL_ONE_MINUS_SRC_ALPHA;
        bool blend = true;
        bool depthTest = false;
        bool depthWrite = true;
        bool stencilTest = false;
        bool scissorTest = false;
        StencilState stencil;
    } applied_;

    std::mutex queueMutex_;
    std::vector<GlTexture*> uploads_;
    std::vector<GLuint> deletions_;
};

} // namespace platform::graphics
