// The OpenGL device: shaders, the streaming buffers, lazy state changes,
// targets, clears, present, read-back, and the upload queue of other threads.
#include "platform/graphics/gl/GlDevice.h"

#include "platform/graphics/gl/GlTexture.h"
#include "platform/startup/FastStart.h"
#include "platform/system/ExtensionList.h"
#include "platform/system/Heap.h"
#include "platform/window/SdlWindow.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace platform::graphics {
namespace {

// The programs are built from these with a header that picks the GLSL
// version and the features of one variant (GlDevice::Feature).
const char* const kVertexShader = R"(
attribute vec3 a_position;
attribute vec4 a_color;
attribute vec2 a_uv;
uniform mat4 u_transform;
COLOR_VARYING vec4 v_color;
VARYING vec2 v_uv;
#ifdef MASK
attribute vec2 a_maskUv;
uniform vec4 u_mask;
VARYING vec2 v_maskUv;
#endif
void main()
{
    vec4 p = u_transform * vec4(a_position, 1.0);
    // The projection gives depth in 0..1; GL clips it in -1..1.
    p.z = p.z * 2.0 - p.w;
    gl_Position = p;
    // The colour's bytes are B, G, R, A in memory.
    v_color = a_color.bgra;
    v_uv = a_uv;
#ifdef MASK
    v_maskUv = a_maskUv * u_mask.xy - u_mask.zw;
#endif
}
)";

const char* const kFragmentShader = R"(
uniform sampler2D u_texture;
#ifdef YCBCR
// u_texture holds the luma, u_chroma Cb as luminance and Cr as alpha. The planes hold the picture
// without the surface's padding: luma coordinates are v_uv * u_planeScale.xy, chroma ones
// v_uv * u_planeScale.zw.
uniform sampler2D u_chroma;
uniform vec4 u_planeScale;
#endif
COLOR_VARYING vec4 v_color;
VARYING vec2 v_uv;
#ifdef MASK
uniform sampler2D u_maskTexture;
VARYING vec2 v_maskUv;
#endif
void main()
{
#ifdef YCBCR
    // Studio-range BT.601 with the factors of the integer conversion that locks see.
    float y = 1.1640625 * (texture2D(u_texture, v_uv * u_planeScale.xy).r - 16.0 / 255.0);
    vec4 chroma = texture2D(u_chroma, v_uv * u_planeScale.zw);
    float cb = chroma.r - 128.0 / 255.0;
    float cr = chroma.a - 128.0 / 255.0;
    vec3 rgb = vec3(y + 1.59765625 * cr, y - 0.390625 * cb - 0.8125 * cr, y + 2.015625 * cb);
    vec4 t = vec4(clamp(rgb, 0.0, 1.0), 1.0);
#else
    vec4 t = texture2D(u_texture, v_uv);
#endif
#ifdef COLOR_ADD
    vec4 c = vec4(min(t.rgb + v_color.rgb, 1.0), t.a * v_color.a);
#else
    vec4 c = t * v_color;
#endif
#ifdef MASK
    c *= texture2D(u_maskTexture, v_maskUv);
#endif
#ifdef ALPHA_TEST
    // Fully transparent fragments are dropped, depth and stencil included.
    if (c.a < 0.5 / 255.0)
        discard;
#endif
    gl_FragColor = c;
}
)";

enum Attribute : GLuint { kPosition, kColor, kUv, kMaskUv };

GLenum GlFactor(BlendFactor factor)
{
    switch (factor)
    {
    case BlendFactor::Zero: return GL_ZERO;
    case BlendFactor::One: return GL_ONE;
    case BlendFactor::SrcColor: return GL_SRC_COLOR;
    case BlendFactor::InvSrcColor: return GL_ONE_MINUS_SRC_COLOR;
    case BlendFactor::SrcAlpha: return GL_SRC_ALPHA;
    case BlendFactor::InvSrcAlpha: return GL_ONE_MINUS_SRC_ALPHA;
    case BlendFactor::DestAlpha: return GL_DST_ALPHA;
    case BlendFactor::InvDestAlpha: return GL_ONE_MINUS_DST_ALPHA;
    case BlendFactor::DestColor: return GL_DST_COLOR;
    case BlendFactor::InvDestColor: return GL_ONE_MINUS_DST_COLOR;
    }
    return GL_ONE;
}

GLenum GlStencilOp(StencilOp op)
{
    switch (op)
    {
    case StencilOp::Keep: return GL_KEEP;
    case StencilOp::Replace: return GL_REPLACE;
    case StencilOp::IncrementSaturate: return GL_INCR;
    case StencilOp::DecrementSaturate: return GL_DECR;
    }
    return GL_KEEP;
}

GLuint CompileShader(GLenum type, const char* prefix, const char* source, std::string& error)
{
    const GLuint shader = glCreateShader(type);
    const char* parts[] = {prefix, source};
    glShaderSource(shader, 2, parts, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok)
    {
        char log[1024] = "";
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        error = std::string("can't compile shader: ") + log;
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

std::unique_ptr<Device> CreateGlDevice(Window& window, const PresentParameters& parameters, std::string& error)
{
    auto* sdl = dynamic_cast<SdlWindow*>(&window);
    if (sdl == nullptr)
    {
        error = "the OpenGL device needs an SDL window";
        return nullptr;
    }
    std::unique_ptr<GlContext> context = sdl->CreateGlContext(error);
    if (context == nullptr)
    {
        error = "can't create an OpenGL context: " + error;
        return nullptr;
    }
    // The software renderers bin every frame's triangles into blocks taken from the heap and
    // free them when the frame is drawn; handed back to the system, the next frame would fault
    // each page in again (at 10000 sprites most of the main thread's time).
    KeepFreedHeap();
    auto device = std::make_unique<GlDevice>(*sdl, std::move(context), parameters);
    if (!device->Init(error))
        return nullptr;
    return device;
}

const bool registered = RegisterDeviceMaker(&CreateGlDevice);

} // namespace

GlDevice::GlDevice(SdlWindow& window, std::unique_ptr<GlContext> context, const PresentParameters& parameters)
    : Device(parameters), owner_(window), window_(window.Handle()), context_(std::move(context)), thread_(std::this_thread::get_id())
{
}

GlDevice::~GlDevice()
{
    UploadPending();
    glDeleteBuffers(1, &vertexBuffer_);
    glDeleteBuffers(1, &indexBuffer_);
    glDeleteTextures(1, &white_);
    for (Program& program : programs_)
        glDeleteProgram(program.name);
    context_.reset();
}

bool GlDevice::BuildProgram(Program& program, unsigned features, std::string& error)
{
    std::string header = noPerspective_ ? "#version 130\n" : "#version 120\n";
    if (features & kMask)
        header += "#define MASK\n";
    if (features & kColorAdd)
        header += "#define COLOR_ADD\n";
    if (features & kAlphaTest)
        header += "#define ALPHA_TEST\n";
    if (features & kYCbCr)
        header += "#define YCBCR\n";
    // A flat colour is taken from one corner of each primitive instead of
    // interpolated: only batches whose primitives each have one colour get it.
    const bool flat = features & kFlatColor;
    const std::string vertexHeader =
        header + (noPerspective_ ? "#define VARYING noperspective out\n" : "#define VARYING varying\n") +
        (flat ? "#define COLOR_VARYING flat out\n" : "#define COLOR_VARYING VARYING\n");
    const std::string fragmentHeader =
        header + (noPerspective_ ? "#define VARYING noperspective in\n" : "#define VARYING varying\n") +
        (flat ? "#define COLOR_VARYING flat in\n" : "#define COLOR_VARYING VARYING\n");
    const GLuint vertex = CompileShader(GL_VERTEX_SHADER, vertexHeader.c_str(), kVertexShader, error);
    const GLuint fragment = CompileShader(GL_FRAGMENT_SHADER, fragmentHeader.c_str(), kFragmentShader, error);
    if (vertex == 0 || fragment == 0)
    {
        glDeleteShader(vertex);
        glDeleteShader(fragment);
        return false;
    }
    program.name = glCreateProgram();
    glAttachShader(program.name, vertex);
    glAttachShader(program.name, fragment);
    glBindAttribLocation(program.name, kPosition, "a_position");
    glBindAttribLocation(program.name, kColor, "a_color");
    glBindAttribLocation(program.name, kUv, "a_uv");
    glBindAttribLocation(program.name, kMaskUv, "a_maskUv");
    glLinkProgram(program.name);
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint ok = 0;
    glGetProgramiv(program.name, GL_LINK_STATUS, &ok);
    if (!ok)
    {
        char log[1024] = "";
        glGetProgramInfoLog(program.name, sizeof log, nullptr, log);
        error = std::string("can't link shaders: ") + log;
        glDeleteProgram(program.name);
        program.name = 0;
        return false;
    }
    program.transform = glGetUniformLocation(program.name, "u_transform");
    program.mask = glGetUniformLocation(program.name, "u_mask");
    program.planeScale = glGetUniformLocation(program.name, "u_planeScale");
    glUseProgram(program.name);
    glUniform1i(glGetUniformLocation(program.name, "u_texture"), 0);
    glUniform1i(glGetUniformLocation(program.name, "u_maskTexture"), 1);
    glUniform1i(glGetUniformLocation(program.name, "u_chroma"), kChromaUnit);
    if (program.mask >= 0)
        glUniform4f(program.mask, 1, 1, 0, 0);
    return true;
}

bool GlDevice::Init(std::string& error)
{
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    int major = 0, minor = 0;
    if (version == nullptr || std::sscanf(version, "%d.%d", &major, &minor) != 2 || major * 10 + minor < 21)
    {
        error = std::string("OpenGL 2.1 is needed, the driver has ") + (version ? version : "none");
        return false;
    }
    if (major < 3 && !HasExtension(reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS)), "GL_ARB_framebuffer_object"))
    {
        error = "the OpenGL driver has no framebuffer objects";
        return false;
    }
    const char* glsl = reinterpret_cast<const char*>(glGetString(GL_SHADING_LANGUAGE_VERSION));
    int glslMajor = 0, glslMinor = 0;
    noPerspective_ =
        glsl && std::sscanf(glsl, "%d.%d", &glslMajor, &glslMinor) == 2 && glslMajor * 100 + glslMinor >= 130;
    // The program most batches take (plain pictures, one colour per
    // primitive) proves that the driver takes the shaders; the others are
    // built when a batch first needs them, which keeps them off the program's
    // start-up.
    const unsigned common = noPerspective_ ? unsigned(kFlatColor) : 0u;
    if (!BuildProgram(programs_[common], common, error))
        return false;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTextureSide_);
    maxTextureSide_ = std::min(maxTextureSide_, kMaxTextureSide);

    // The quads' triangles 0-1-2 and 2-3-0, for every quad a batch can hold.
    std::vector<GLushort> indices;
    indices.reserve(MaxPrimitives(Primitive::Quads) * 6);
    for (int quad = 0; quad < MaxPrimitives(Primitive::Quads); ++quad)
        for (int corner : {0, 1, 2, 2, 3, 0})
            indices.push_back(static_cast<GLushort>(quad * 4 + corner));
    glGenBuffers(1, &indexBuffer_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, indices.size() * sizeof(GLushort), indices.data(), GL_STATIC_DRAW);

    glGenBuffers(1, &vertexBuffer_);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    glBufferData(GL_ARRAY_BUFFER, kBatchVertices * sizeof(Vertex), nullptr, GL_STREAM_DRAW);
    glEnableVertexAttribArray(kPosition);
    glEnableVertexAttribArray(kColor);
    glEnableVertexAttribArray(kUv);
    glEnableVertexAttribArray(kMaskUv);
    glVertexAttribPointer(kPosition, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(0));
    glVertexAttribPointer(kColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex), reinterpret_cast<void*>(12));
    glVertexAttribPointer(kUv, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(16));
    glVertexAttribPointer(kMaskUv, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(24));

    // Drawing without a texture samples this: opaque white.
    const uint32_t white = 0xFFFFFFFF;
    glGenTextures(1, &white_);
    for (GLenum unit : {GL_TEXTURE1, GL_TEXTURE0})
    {
        glActiveTexture(unit);
        glBindTexture(GL_TEXTURE_2D, white_);
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_BGRA, GL_UNSIGNED_BYTE, &white);
    applied_.boundTexture[0] = applied_.boundTexture[1] = white_;
    applied_.activeUnit = 0;

    glDisable(GL_CULL_FACE);
    glDisable(GL_DITHER);
    glEnable(GL_BLEND);
    glBlendFunc(applied_.source, applied_.destination);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_STENCIL_TEST);
    glStencilFunc(GL_ALWAYS, 0, 0xFF);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    glDisable(GL_SCISSOR_TEST);
    context_->SetSwapInterval(Parameters().vsync ? 1 : 0);
    // The window's buffers are cleared and handed to the renderer at once: a software renderer's
    // threads then take the first writes to the buffers' memory (milliseconds of page faults) beside
    // the start-up's work, not within the first frame.
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    glFlush();
    if (glGetError() != GL_NO_ERROR)
    {
        error = "OpenGL refused the device's set-up";
        return false;
    }
    return true;
}

bool GlDevice::Reset(const PresentParameters& parameters)
{
    SetParameters(parameters);
    context_->SetSwapInterval(parameters.vsync ? 1 : 0);
    transformDirty_ = true;
    clipDirty_ = true;
    return true;
}

bool GlDevice::BeginScene(RenderTarget* target)
{
    // Drawn into, a window that another client destroyed (in a frame that a script held, say)
    // makes the driver ask the server for its size in vain and draw with what the failed answer
    // left: nothing reaches it any more, and the game ends once its loop reads the close.
    if (target == nullptr && WindowGone())
        return false;
    UploadPending();
    target_ = static_cast<GlRenderTarget*>(target);
    glBindFramebuffer(GL_FRAMEBUFFER, target_ ? target_->Framebuffer() : 0);
    if (target_)
    {
        targetWidth_ = target_->Width();
        targetHeight_ = target_->Height();
    }
    else
        SDL_GL_GetDrawableSize(window_, &targetWidth_, &targetHeight_);
    glViewport(0, 0, targetWidth_, targetHeight_);
    wanted_.clipped = false;
    clipDirty_ = true;
    transformDirty_ = true;
    return true;
}

void GlDevice::EndScene()
{
    if (target_)
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    target_ = nullptr;
}

void GlDevice::Present()
{
    // Without a window to show it in, swapping hands nothing to the renderer, and the frame would
    // be drawn only when the next one first writes a texture, making that frame wait for it. Sent
    // now, it is drawn while the game waits for its next frame.
    glFlush();
    parts_.FrameEnded();
    // Nor is a frame drawn before the window went presented to it (see BeginScene).
    if (!owner_.Gone())
        context_->SwapBuffers();
    presented_ = true;
    if (!firstFramePresented_)
    {
        firstFramePresented_ = true;
        startup::FirstFramePresented();
    }
}

void GlDevice::Clear(unsigned flags, uint32_t color, float z, uint32_t stencil)
{
    GLbitfield mask = 0;
    if (flags & kClearTarget)
    {
        glClearColor((color >> 16 & 0xFF) / 255.f, (color >> 8 & 0xFF) / 255.f, (color & 0xFF) / 255.f,
                     (color >> 24) / 255.f);
        mask |= GL_COLOR_BUFFER_BIT;
    }
    if ((flags & kClearDepth) && TargetHasDepth())
    {
        glClearDepth(z);
        if (!applied_.depthWrite)
            glDepthMask(GL_TRUE);
        mask |= GL_DEPTH_BUFFER_BIT;
    }
    if ((flags & kClearStencil) && TargetHasStencil())
    {
        glClearStencil(static_cast<GLint>(stencil));
        mask |= GL_STENCIL_BUFFER_BIT;
    }
    if (applied_.scissorTest)
        glDisable(GL_SCISSOR_TEST);
    glClear(mask);
    if (applied_.scissorTest)
        glEnable(GL_SCISSOR_TEST);
    if ((mask & GL_DEPTH_BUFFER_BIT) && !applied_.depthWrite)
        glDepthMask(GL_FALSE);
    if (target_ == nullptr)
        presented_ = false;
}

void GlDevice::DrawBatch(Primitive type, int count)
{
    count = std::min(count, MaxPrimitives(type));
    if (count <= 0)
        return;
    const int vertices = count * static_cast<int>(type);
    if (!ApplyStates(BatchVertices(), type, vertices))
        return;
    // The same storage for every batch, overwritten from its start. New
    // storage per draw (orphaning) costs the software renderers an
    // allocation, fresh pages and their faults per batch, as much as the draw
    // itself; they read the vertices while the draw call runs, so the next
    // write never waits. A GPU driver whose last draw may still read them
    // stages the new vertices aside (or, at worst, waits for that draw).
    glBufferSubData(GL_ARRAY_BUFFER, 0, vertices * sizeof(Vertex), BatchVertices());
    switch (type)
    {
    case Primitive::Quads: glDrawElements(GL_TRIANGLES, count * 6, GL_UNSIGNED_SHORT, nullptr); break;
    case Primitive::Triangles: glDrawArrays(GL_TRIANGLES, 0, vertices); break;
    case Primitive::Lines: glDrawArrays(GL_LINES, 0, vertices); break;
    }
    if (target_ == nullptr)
        presented_ = false;
    // A large frame goes to the renderer in parts, drawn while the rest is recorded.
    if (parts_.Drawn(count))
        glFlush();
}

bool GlDevice::TargetHasDepth() const
{
    return target_ ? target_->HasDepth() : Parameters().depthStencil;
}

bool GlDevice::TargetHasStencil() const
{
    // Targets get a depth buffer only, as the 16-bit depth surfaces they stand for.
    return target_ == nullptr && Parameters().depthStencil;
}

void GlDevice::SetCap(GLenum cap, bool& applied, bool wanted)
{
    if (applied == wanted)
        return;
    applied = wanted;
    if (wanted)
        glEnable(cap);
    else
        glDisable(cap);
}

void GlDevice::BindTexture(int unit, Texture* texture, bool linear, bool clamp)
{
    auto* gl = static_cast<GlTexture*>(texture);
    if (gl && gl->NeedsUpload())
        UploadBeforeDraw();
    // Only the picture's stage converts planes. The chroma is sampled at the
    // nearest texel, as the conversion for a lock takes it: a software
    // renderer pays four texel reads for each filtered sample.
    if (gl && gl->DrawsPlanes() && unit == 0)
    {
        BindObject(unit, gl->Plane(0), linear, clamp);
        BindObject(kChromaUnit, gl->Plane(1), false, clamp);
        return;
    }
    if (gl)
    {
        BindObject(unit, gl->Surface(), linear, clamp);
        return;
    }
    GlObject white{white_, false, false};
    BindObject(unit, white, false, false);
}

void GlDevice::BindObject(int unit, GlObject& object, bool linear, bool clamp)
{
    const bool isWhite = object.name == white_;
    const bool parametersDiffer = !isWhite && (object.linear != linear || object.clamp != clamp);
    if (applied_.boundTexture[unit] == object.name && !parametersDiffer)
        return;
    if (applied_.activeUnit != unit)
    {
        glActiveTexture(GL_TEXTURE0 + unit);
        applied_.activeUnit = unit;
    }
    if (applied_.boundTexture[unit] != object.name)
    {
        glBindTexture(GL_TEXTURE_2D, object.name);
        applied_.boundTexture[unit] = object.name;
    }
    if (isWhite)
        return;
    if (object.linear != linear)
    {
        object.linear = linear;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, linear ? GL_LINEAR : GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, linear ? GL_LINEAR : GL_NEAREST);
    }
    if (object.clamp != clamp)
    {
        object.clamp = clamp;
        const GLint wrap = clamp ? GL_CLAMP_TO_EDGE : GL_REPEAT;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    }
}

void GlDevice::ApplyClip()
{
    clipDirty_ = false;
    SetCap(GL_SCISSOR_TEST, applied_.scissorTest, wanted_.clipped);
    if (!wanted_.clipped)
        return;
    const Rect& r = wanted_.clip;
    if (target_)
    {
        // A target's rows are stored from the top, as drawn.
        glScissor(r.x, r.y, std::max(r.width, 0), std::max(r.height, 0));
        return;
    }
    // Back-buffer pixels to the window's pixels, rows counted from the bottom.
    const float sx = float(targetWidth_) / std::max(Parameters().width, 1);
    const float sy = float(targetHeight_) / std::max(Parameters().height, 1);
    const int left = int(r.x * sx), right = int((r.x + r.width) * sx);
    const int top = int(r.y * sy), bottom = int((r.y + r.height) * sy);
    glScissor(left, targetHeight_ - bottom, std::max(right - left, 0), std::max(bottom - top, 0));
}

bool GlDevice::OneColorPerPrimitive(const Vertex* batch, Primitive type, int vertices)
{
    const int corners = static_cast<int>(type);
    for (int first = 0; first < vertices; first += corners)
        for (int corner = 1; corner < corners; ++corner)
            if (batch[first + corner].color != batch[first].color)
                return false;
    return true;
}

bool GlDevice::Ready(unsigned features)
{
    Program& program = programs_[features];
    if (program.name != 0)
        return true;
    // Shaders the driver took once in another combination; should it still
    // refuse this one, its batches are not drawn rather than drawn wrongly.
    std::string error;
    if (program.refused || !BuildProgram(program, features, error))
    {
        program.refused = true;
        return false;
    }
    program_ = nullptr;  // the build made its program current
    return true;
}

unsigned GlDevice::WantedFeatures(bool flatColor, bool depthWrite, bool stencilTest) const
{
    unsigned features = flatColor ? unsigned(kFlatColor) : 0u;
    if (wanted_.texture[1])
        features |= kMask;
    const auto* picture = static_cast<const GlTexture*>(wanted_.texture[0]);
    if (picture && picture->DrawsPlanes())
        features |= kYCbCr;
    if (wanted_.colorOp == ColorOp::Add)
        features |= kColorAdd;
    // A fragment without alpha must not show. Weighted by its alpha over the
    // picture weighted by one minus its alpha (or by one) it leaves every
    // channel as it was, so only other blends, and depth or stencil writes,
    // need the fragment dropped.
    const bool blendHidesIt =
        wanted_.source == BlendFactor::SrcAlpha &&
        (wanted_.destination == BlendFactor::InvSrcAlpha || wanted_.destination == BlendFactor::One);
    const bool stencilWrite = stencilTest && wanted_.stencil.pass != StencilOp::Keep;
    if (!blendHidesIt || depthWrite || stencilWrite)
        features |= kAlphaTest;
    return features;
}

bool GlDevice::OpaqueOverPicture(unsigned features, const Vertex* batch, int vertices) const
{
    if ((features & (kYCbCr | kMask)) != kYCbCr || wanted_.source != BlendFactor::SrcAlpha ||
        wanted_.destination != BlendFactor::InvSrcAlpha)
        return false;
    return std::all_of(batch, batch + vertices, [](const Vertex& v) { return v.color >> 24 == 0xFF; });
}

bool GlDevice::ApplyStates(const Vertex* batch, Primitive type, int vertices)
{
    const bool depthTest = wanted_.depthTest && TargetHasDepth();
    // GL writes no depth while the test is off.
    const bool depthWrite = wanted_.depthWrite && TargetHasDepth();
    const bool stencilTest = wanted_.stencilEnabled && TargetHasStencil();
    // An upload waiting for the picture may change what it is drawn from.
    auto* picture = static_cast<GlTexture*>(wanted_.texture[0]);
    if (picture && picture->NeedsUpload())
        UploadBeforeDraw();
    // GLSL 1.30 has flat varyings. A colour the same at every corner is
    // interpolated to exactly that colour, so the picture is the same; the
    // software renderers then skip four interpolations per pixel.
    const bool flatColor = noPerspective_ && OneColorPerPrimitive(batch, type, vertices);
    unsigned features = WantedFeatures(flatColor, depthTest && depthWrite, stencilTest);
    // A flat variant the driver refuses is only a lost saving: the batch is drawn interpolated.
    if ((features & kFlatColor) && !Ready(features))
        features &= ~kFlatColor;
    if (!Ready(features))
        return false;
    Program& program = programs_[features];
    if (program_ != &program)
    {
        glUseProgram(program.name);
        program_ = &program;
    }
    if (transformDirty_)
    {
        transformDirty_ = false;
        transform_ = Multiply(wanted_.view, wanted_.projection);
        // A target is stored top row first, so its picture is drawn upside down.
        if (target_)
            transform_ = Multiply(transform_, ScalingMatrix(1, -1, 1));
        ++transformSerial_;
    }
    if (program.transformSerial != transformSerial_)
    {
        program.transformSerial = transformSerial_;
        glUniformMatrix4fv(program.transform, 1, GL_FALSE, &transform_.m[0][0]);
    }
    if (wanted_.texture[1])
    {
        const float mask[4] = {wanted_.maskScaleX, wanted_.maskScaleY, wanted_.maskOffsetX, wanted_.maskOffsetY};
        if (std::memcmp(mask, program.maskValue, sizeof mask) != 0)
        {
            std::memcpy(program.maskValue, mask, sizeof mask);
            glUniform4fv(program.mask, 1, mask);
        }
    }
    if (features & kYCbCr)
    {
        const float* scale = static_cast<GlTexture*>(wanted_.texture[0])->PlaneScale();
        if (std::memcmp(scale, program.planeScaleValue, sizeof program.planeScaleValue) != 0)
        {
            std::memcpy(program.planeScaleValue, scale, sizeof program.planeScaleValue);
            glUniform4fv(program.planeScale, 1, scale);
        }
    }
    BindTexture(1, wanted_.texture[1], false, true);
    BindTexture(0, wanted_.texture[0], wanted_.linearFilter, wanted_.clamp);

    // A video frame drawn opaque over the picture replaces it: blending would leave every pixel as
    // the frame has it, at the cost of reading the picture back, which is a large part of the
    // frame's drawing on a software renderer.
    const bool blend = !OpaqueOverPicture(features, batch, vertices);
    SetCap(GL_BLEND, applied_.blend, blend);
    const GLenum source = GlFactor(wanted_.source), destination = GlFactor(wanted_.destination);
    if (source != applied_.source || destination != applied_.destination)
    {
        applied_.source = source;
        applied_.destination = destination;
        glBlendFunc(source, destination);
    }
    SetCap(GL_DEPTH_TEST, applied_.depthTest, depthTest);
    if (applied_.depthWrite != depthWrite)
    {
        applied_.depthWrite = depthWrite;
        glDepthMask(depthWrite ? GL_TRUE : GL_FALSE);
    }
    SetCap(GL_STENCIL_TEST, applied_.stencilTest, stencilTest);
    if (applied_.stencilTest && !(applied_.stencil == wanted_.stencil))
    {
        applied_.stencil = wanted_.stencil;
        glStencilFunc(wanted_.stencil.func == StencilFunc::Equal ? GL_EQUAL : GL_ALWAYS, wanted_.stencil.reference,
                      0xFF);
        glStencilOp(GL_KEEP, GL_KEEP, GlStencilOp(wanted_.stencil.pass));
    }
    if (clipDirty_)
        ApplyClip();
    return true;
}

void GlDevice::SetTexture(int stage, Texture* texture)
{
    wanted_.texture[stage] = texture;
}

void GlDevice::SetMaskTransform(float scaleX, float scaleY, float offsetX, float offsetY)
{
    wanted_.maskScaleX = scaleX;
    wanted_.maskScaleY = scaleY;
    wanted_.maskOffsetX = offsetX;
    wanted_.maskOffsetY = offsetY;
}

void GlDevice::SetBlendFactors(BlendFactor source, BlendFactor destination)
{
    wanted_.source = source;
    wanted_.destination = destination;
}

void GlDevice::SetColorOp(ColorOp op)
{
    wanted_.colorOp = op;
}

void GlDevice::SetDepthTest(bool enabled)
{
    wanted_.depthTest = enabled;
}

void GlDevice::SetDepthWrite(bool enabled)
{
    wanted_.depthWrite = enabled;
}

void GlDevice::SetStencilEnabled(bool enabled)
{
    wanted_.stencilEnabled = enabled;
}

void GlDevice::SetStencil(const StencilState& state)
{
    wanted_.stencil = state;
}

void GlDevice::SetTextureFilter(bool linear)
{
    wanted_.linearFilter = linear;
}

void GlDevice::SetTextureClamp(bool clamp)
{
    wanted_.clamp = clamp;
}

void GlDevice::SetClipRect(const Rect* rect)
{
    if (rect == nullptr ? !wanted_.clipped : (wanted_.clipped && wanted_.clip == *rect))
        return;
    wanted_.clipped = rect != nullptr;
    wanted_.clip = rect ? *rect : Rect();
    clipDirty_ = true;
}

void GlDevice::SetView(const Matrix& view)
{
    wanted_.view = view;
    transformDirty_ = true;
}

void GlDevice::SetProjection(const Matrix& projection)
{
    wanted_.projection = projection;
    transformDirty_ = true;
}

bool GlDevice::SizeOk(int width, int height) const
{
    return width >= 1 && height >= 1 && width <= maxTextureSide_ && height <= maxTextureSide_ &&
           NextPowerOfTwo(width) <= maxTextureSide_ && NextPowerOfTwo(height) <= maxTextureSide_;
}

std::unique_ptr<Texture> GlDevice::CreateTexture(int width, int height)
{
    if (!SizeOk(width, height))
        return nullptr;
    return std::make_unique<GlTexture>(*this, width, height, false);
}

std::unique_ptr<Texture> GlDevice::CreateTexture(image::Image image)
{
    if (!SizeOk(image.width, image.height))
        return nullptr;
    return std::make_unique<GlTexture>(*this, std::move(image));
}

std::unique_ptr<RenderTarget> GlDevice::CreateRenderTarget(int width, int height, bool depth)
{
    if (!SizeOk(width, height))
        return nullptr;
    auto target = GlRenderTarget::Create(*this, width, height, depth);
    glBindFramebuffer(GL_FRAMEBUFFER, target_ ? target_->Framebuffer() : 0);
    return target;
}

bool GlDevice::ReadBackBuffer(std::vector<uint32_t>& pixels, int& width, int& height)
{
    if (owner_.Gone())
        return false;
    SDL_GL_GetDrawableSize(window_, &width, &height);
    if (target_)
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    GLboolean doubleBuffered = GL_FALSE;
    glGetBooleanv(GL_DOUBLEBUFFER, &doubleBuffered);
    // After Present the back buffer's content is gone; the last picture is in front.
    if (doubleBuffered)
        glReadBuffer(presented_ ? GL_FRONT : GL_BACK);
    pixels.resize(static_cast<size_t>(width) * height);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, width, height, GL_BGRA, GL_UNSIGNED_BYTE, pixels.data());
    if (target_)
        glBindFramebuffer(GL_FRAMEBUFFER, target_->Framebuffer());
    // GL's rows start at the bottom; the back buffer has no alpha of its own.
    for (int y = 0; y < height / 2; ++y)
        std::swap_ranges(pixels.begin() + static_cast<size_t>(y) * width,
                         pixels.begin() + static_cast<size_t>(y + 1) * width,
                         pixels.begin() + static_cast<size_t>(height - 1 - y) * width);
    for (uint32_t& p : pixels)
        p |= 0xFF000000u;
    return glGetError() == GL_NO_ERROR;
}

std::string GlDevice::Description() const
{
    auto text = [](GLenum name) {
        const char* value = reinterpret_cast<const char*>(glGetString(name));
        return std::string(value ? value : "unknown");
    };
    return text(GL_RENDERER) + " (" + text(GL_VENDOR) + "), OpenGL " + text(GL_VERSION);
}

void GlDevice::QueueUpload(GlTexture& texture, const Rect& changed)
{
    std::lock_guard<std::mutex> lock(queueMutex_);
    texture.AddChangedArea(changed);
    if (!texture.NeedsUpload())
    {
        texture.MarkQueued();
        uploads_.push_back(&texture);
    }
}

void GlDevice::Forget(GlTexture& texture)
{
    std::lock_guard<std::mutex> lock(queueMutex_);
    uploads_.erase(std::remove(uploads_.begin(), uploads_.end(), &texture), uploads_.end());
    // Read under the lock: the device's thread may have just uploaded it.
    for (const GLuint name : texture.Names())
    {
        if (name == 0)
            continue;
        if (!OnDeviceThread())
        {
            deletions_.push_back(name);
            continue;
        }
        for (GLuint& bound : applied_.boundTexture)
            if (bound == name)
                bound = 0;
        glDeleteTextures(1, &name);
    }
}

// The batch's states are half applied here: uploads ready no draw of their own.
void GlDevice::UploadBeforeDraw()
{
    applyingStates_ = true;
    UploadPending();
    applyingStates_ = false;
}

void GlDevice::UploadPending()
{
    std::lock_guard<std::mutex> lock(queueMutex_);
    // Uploading under the lock keeps another thread from destroying a
    // texture while its pixels go to GL.
    for (GlTexture* texture : uploads_)
        if (texture->NeedsUpload())
            texture->Upload();
    uploads_.clear();
    if (!deletions_.empty())
    {
        for (GLuint& bound : applied_.boundTexture)
            if (std::find(deletions_.begin(), deletions_.end(), bound) != deletions_.end())
                bound = 0;
        glDeleteTextures(static_cast<GLsizei>(deletions_.size()), deletions_.data());
        deletions_.clear();
    }
}

// A software renderer turns the program into machine code for each combination of the states a
// draw uses (blending, depth, stencil, the textures' formats and sampling, the target's format),
// at the first draw that uses it, which costs a frame's time or more. The first planes are
// drawn here as a video is drawn: opaque over the window, clamped at its edges, with the depth,
// stencil and filter states set last, as a triangle with no area, which makes the combination
// and draws no pixel. Not while a batch's states are being applied: the batch's own program is
// in use then, and its draw makes what it needs.
void GlDevice::PreparePlanesDraw(GlTexture& texture)
{
    if (target_ != nullptr || applyingStates_)
        return;
    const RenderState drawn = wanted_;
    wanted_.texture[0] = &texture;
    wanted_.texture[1] = nullptr;
    wanted_.source = BlendFactor::SrcAlpha;
    wanted_.destination = BlendFactor::InvSrcAlpha;
    wanted_.colorOp = ColorOp::Modulate;
    wanted_.clamp = true;
    Vertex point[3] = {};
    for (Vertex& corner : point)
        corner.color = 0xFFFFFFFF;
    if (ApplyStates(point, Primitive::Triangles, 3))
    {
        glBufferSubData(GL_ARRAY_BUFFER, 0, sizeof point, point);
        glDrawArrays(GL_TRIANGLES, 0, 3);
    }
    wanted_ = drawn;
}

void GlDevice::OnUnitZeroBound(GLuint name)
{
    applied_.activeUnit = 0;
    applied_.boundTexture[0] = name;
}

} // namespace platform::graphics
