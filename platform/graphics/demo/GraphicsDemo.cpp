// Draws a scene of shapes through the graphics device in a window. With
// SDL_VIDEODRIVER=offscreen it draws a few frames, saves a snapshot BMP and
// exits. "--sprites N" adds N rotating alpha-blended sprites and prints the
// frame rate; "--widescreen" fills the desktop with the 1024 x 768 screen
// scaled and centred; "--frames N" stops after N frames; "--snapshot FILE"
// saves the last frame there (also with a real display).
#include "platform/graphics/Device.h"
#include "platform/image/BmpWriter.h"
#include "platform/window/Window.h"

#include <SDL2/SDL.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using namespace platform;
using namespace platform::graphics;

namespace {

// The logical screen that every scene coordinate is given in. FitScreen maps it onto the real back
// buffer, whatever that buffer's size.
constexpr int kScreenWidth = 1024, kScreenHeight = 768;

// Each texel is sampled at its centre in 0..1 coordinates. For size 64, texel (0, 0) is sampled at
// (0.5/64, 0.5/64), so a shape centred on 0.5 stays symmetric.
std::unique_ptr<Texture> MakeTexture(Device& device, int size, uint32_t (*texel)(float x, float y))
{
    image::Image picture;
    picture.width = picture.height = size;
    picture.pixels.resize(size_t(size) * size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            picture.pixels[size_t(y) * size + x] = texel((x + 0.5f) / size, (y + 0.5f) / size);
    return device.CreateTexture(picture);
}

uint32_t Checker(float x, float y)
{
    // Eight cells across and eight down, with the cell's parity choosing the colour. For example,
    // x=0.2, y=0.3 gives 1 + 2 = 3, which is odd, so the first colour.
    return ((int(x * 8) + int(y * 8)) & 1) ? 0xFFE0C040 : 0xFF3060C0;
}

// A soft white disc: alpha falls off towards the rim.
uint32_t Disc(float x, float y)
{
    // d is the distance from the centre, doubled so that the inscribed circle's rim is 1. At d=0.5
    // the alpha is 1-0.25=0.75, which gives an alpha byte of int(191.25)=191; outside the rim the
    // alpha is 0.
    const float d = std::sqrt((x - 0.5f) * (x - 0.5f) + (y - 0.5f) * (y - 0.5f)) * 2;
    const float a = d >= 1 ? 0 : 1 - d * d;
    return uint32_t(a * 255) << 24 | 0xFFFFFF;
}

// A star-shaped cut-out for masking.
uint32_t Star(float x, float y)
{
    const float dx = x - 0.5f, dy = y - 0.5f;
    const float r = std::sqrt(dx * dx + dy * dy), angle = std::atan2(dy, dx);
    // The limiting radius 0.25+0.2cos(5θ) swings between 0.05 and 0.45, giving five points. Texels
    // inside are opaque white and those outside are all zero.
    return r < 0.25f + 0.2f * std::cos(5 * angle) ? 0xFFFFFFFF : 0x00000000;
}

// Collects quads with one set of states and draws them as one batch.
class QuadBatch
{
public:
    // Quads go straight into the device's shared batch vertices, four per quad, starting at the
    // array's start. Anything else that writes that array must come after a Flush.
    explicit QuadBatch(Device& device) : device_(device) {}

    void Add(float cx, float cy, float w, float h, float angle, uint32_t color)
    {
        // A full batch is drawn with the states current now. States must therefore change only
        // after a Flush, or earlier quads would take the new ones.
        if (count_ == MaxPrimitives(Primitive::Quads))
            Flush();
        // Each corner is rotated by angle about (cx, cy). At angle 0 with w=h=160, the first
        // corner lands at (cx-80, cy-80).
        const float c = std::cos(angle), s = std::sin(angle);
        const float corners[4][2] = {{-w / 2, -h / 2}, {w / 2, -h / 2}, {w / 2, h / 2}, {-w / 2, h / 2}};
        const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        Vertex* v = device_.BatchVertices() + count_ * 4;
        for (int i = 0; i < 4; ++i)
            v[i] = Vertex{cx + corners[i][0] * c - corners[i][1] * s, cy + corners[i][0] * s + corners[i][1] * c, 0.5f,
                          color, uv[i][0], uv[i][1], uv[i][0], uv[i][1]};
        ++count_;
    }

    void Flush()
    {
        // Flush on an empty batch draws nothing but still resets the count.
        if (count_ > 0)
            device_.DrawBatch(Primitive::Quads, count_);
        count_ = 0;
    }

private:
    Device& device_;
    int count_ = 0;
};

// The scale and whole-pixel top-left offset of the logical screen within the back buffer.
struct View
{
    float scale = 1, offsetX = 0, offsetY = 0;
};

// The logical screen on the back buffer: scaled to fit and centred.
View FitScreen(int backWidth, int backHeight)
{
    View view;
    // For a 1920 x 1080 back buffer, scale = min(1.875, 1.40625) = 1.40625. The screen is then
    // 1440 wide, so offsetX = trunc(480/2) = 240 and offsetY = 0.
    view.scale = std::min(float(backWidth) / kScreenWidth, float(backHeight) / kScreenHeight);
    view.offsetX = std::trunc((backWidth - view.scale * kScreenWidth) * 0.5f);
    view.offsetY = std::trunc((backHeight - view.scale * kScreenHeight) * 0.5f);
    return view;
}

void ScreenProjection(Device& device, const View& view, int backWidth, int backHeight)
{
    // Logical points are scaled and offset into back-buffer pixels. The negated y, with an ortho
    // range of -height..0, makes y grow downwards from the top.
    device.SetProjection(Multiply(Multiply(ScalingMatrix(view.scale, -view.scale, 1),
                                           TranslationMatrix(view.offsetX, -view.offsetY, 0)),
                                  OrthoOffCenterMatrix(0, float(backWidth), -float(backHeight), 0, 0, 1)));
}

// The same downward-y mapping for a target of width x height, without scaling or offset.
void TargetProjection(Device& device, int width, int height)
{
    device.SetProjection(
        Multiply(ScalingMatrix(1, -1, 1), OrthoOffCenterMatrix(0, float(width), -float(height), 0, 0, 1)));
}

struct Scene
{
    std::unique_ptr<Texture> checker, disc, star;
    std::unique_ptr<RenderTarget> target;
};

void DrawScene(Device& device, Scene& scene, const View& view, float time, int sprites)
{
    const int backWidth = device.Parameters().width, backHeight = device.Parameters().height;
    QuadBatch batch(device);

    // Into the render target: a spinning checker on black.
    device.BeginScene(scene.target.get());
    TargetProjection(device, scene.target->Width(), scene.target->Height());
    device.Clear(kClearTarget, 0xFF000000, 1, 1);
    device.SetBlendFactors(BlendFactor::SrcAlpha, BlendFactor::InvSrcAlpha);
    device.SetColorOp(ColorOp::Modulate);
    device.SetTexture(0, scene.checker.get());
    device.SetTexture(1, nullptr);
    batch.Add(128, 128, 160, 160, time, 0xFFFFFFFF);
    batch.Flush();
    device.EndScene();

    device.BeginScene(nullptr);
    // The stencil is cleared to 1, so that only where the star later writes 0 does the Equal-0
    // test pass.
    device.Clear(kClearTarget | kClearDepth | kClearStencil, 0xFF101828, 1, 1);
    ScreenProjection(device, view, backWidth, backHeight);

    // Rotated, alpha-blended checkers.
    device.SetTexture(0, scene.checker.get());
    for (int i = 0; i < 8; ++i)
    {
        // Eight checkers a quarter of pi apart on a circle of radius 180 around (300, 300), all
        // sharing one batch and one state set.
        const float a = time * 0.5f + i * float(M_PI) / 4;
        batch.Add(300 + 180 * std::cos(a), 300 + 180 * std::sin(a), 96, 96, -time + i, 0xC0FFFFFF);
    }
    batch.Flush();

    // Additive glowing discs.
    device.SetTexture(0, scene.disc.get());
    // Source alpha with One adds the discs onto what is below, so overlaps brighten.
    device.SetBlendFactors(BlendFactor::SrcAlpha, BlendFactor::One);
    const uint32_t glow[] = {0xFFFF4040, 0xFF40FF40, 0xFF4040FF};
    for (int i = 0; i < 3; ++i)
        batch.Add(300 + 40 * std::cos(time + i * 2.1f), 300 + 40 * std::sin(time + i * 2.1f), 200, 200, 0, glow[i]);
    batch.Flush();

    // Colour added: the checker lit up by its vertex colour.
    device.SetBlendFactors(BlendFactor::SrcAlpha, BlendFactor::InvSrcAlpha);
    device.SetTexture(0, scene.checker.get());
    // In the OpenGL shader the Add op gives rgb = min(texel + vertex colour, 1) and alpha = texel
    // alpha × vertex alpha. It is set back to Modulate after the flush so that later batches are
    // not added too.
    device.SetColorOp(ColorOp::Add);
    batch.Add(700, 150, 128, 128, 0, 0xFF603000);
    batch.Flush();
    device.SetColorOp(ColorOp::Modulate);

    // The checker cut out by the star mask, the mask drifting.
    device.SetTexture(1, scene.star.get());
    // The shader takes mask coordinates as uv × scale − offset. An offset of 0.15 sin(time)
    // therefore slides the star up to 0.15 of the quad sideways.
    device.SetMaskTransform(1, 1, 0.15f * std::sin(time), 0);
    batch.Add(880, 150, 192, 192, 0, 0xFFFFFFFF);
    batch.Flush();
    device.SetTexture(1, nullptr);

    // The render target's picture, turning.
    device.SetTexture(0, &scene.target->GetTexture());
    batch.Add(790, 420, 256, 256, -time * 0.3f, 0xFFFFFFFF);
    batch.Flush();

    // Clipped: discs cut by a rectangle (in back-buffer pixels).
    const Rect clip{int(view.offsetX + 560 * view.scale), int(view.offsetY + 600 * view.scale), int(400 * view.scale),
                    int(120 * view.scale)};
    device.SetClipRect(&clip);
    device.SetTexture(0, scene.disc.get());
    for (int i = 0; i < 6; ++i)
        batch.Add(560 + i * 80 + 40 * std::sin(time + i), 660, 140, 140, 0, 0xFFFFC040);
    batch.Flush();
    device.SetClipRect(nullptr);

    // Stencil: a star written into the stencil, then a stripe drawn only there.
    device.SetStencilEnabled(true);
    device.SetTexture(0, scene.star.get());
    device.SetStencil(StencilState{StencilFunc::Always, 0, StencilOp::Replace});
    // The vertex alpha of 1/255 leaves the star nearly invisible. In the OpenGL device a stencil
    // write turns on the alpha test, whose cut-off is 0.5/255: opaque star texels keep about 1/255
    // and write stencil 0, while transparent ones are discarded.
    batch.Add(150, 640, 200, 200, time * 0.2f, 0x01000000);
    batch.Flush();
    device.SetStencil(StencilState{StencilFunc::Equal, 0, StencilOp::Keep});
    // With no texture, the OpenGL device samples opaque white, so the stripes show their vertex
    // colours.
    device.SetTexture(0, nullptr);
    for (int i = 0; i < 5; ++i)
        batch.Add(150, 560 + i * 40, 220, 20, 0, i % 2 ? 0xFFFF8000 : 0xFF00C0FF);
    batch.Flush();
    device.SetStencilEnabled(false);

    // Lines: a spinning star outline.
    Vertex* v = device.BatchVertices();
    for (int i = 0; i < 5; ++i)
    {
        const float a0 = time + i * 4 * float(M_PI) / 5, a1 = time + (i + 1) * 4 * float(M_PI) / 5;
        v[i * 2] = Vertex{520 + 90 * std::cos(a0), 560 + 90 * std::sin(a0), 0.5f, 0xFFFFFFFF, 0, 0, 0, 0};
        v[i * 2 + 1] = Vertex{520 + 90 * std::cos(a1), 560 + 90 * std::sin(a1), 0.5f, 0xFFFFFFFF, 0, 0, 0, 0};
    }
    device.DrawBatch(Primitive::Lines, 5);

    // The benchmark load: many rotated, alpha-blended 64 x 64 sprites.
    device.SetTexture(0, scene.disc.get());
    // Multiplying by 37 and 91 modulo the screen spreads the sprites about. For i=30 that gives
    // (1110 % 1024, 2730 % 768) = (86, 426).
    for (int i = 0; i < sprites; ++i)
        batch.Add(float((i * 37) % kScreenWidth), float((i * 91) % kScreenHeight), 64, 64, time + i * 0.01f,
                  0x80FFFFFF);
    batch.Flush();
    device.EndScene();
}

// A name given as the last argument is ignored because it has no value after it. atoi turns a
// non-number into 0.
int IntArgument(int argc, char** argv, const char* name, int fallback)
{
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], name) == 0)
            return std::atoi(argv[i + 1]);
    return fallback;
}

const char* TextArgument(int argc, char** argv, const char* name)
{
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], name) == 0)
            return argv[i + 1];
    return nullptr;
}

bool Flag(int argc, char** argv, const char* name)
{
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], name) == 0)
            return true;
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    // Both the dummy and the offscreen drivers count as having no display.
    const bool offscreen = driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
    const int sprites = IntArgument(argc, argv, "--sprites", 0);
    // The default of -1 never equals the frame count, so with a display the loop runs until the
    // window is closed.
    const int frames = IntArgument(argc, argv, "--frames", offscreen ? 5 : -1);
    const bool widescreen = Flag(argc, argv, "--widescreen");
    const char* snapshotName = TextArgument(argc, argv, "--snapshot");
    const bool snapshot = offscreen || snapshotName != nullptr;

    std::string error;
    auto window = CreateWindow("Graphics demo", widescreen ? WindowMode::Widescreen : WindowMode::Windowed,
                               kScreenWidth, kScreenHeight, true, error);
    if (!window)
    {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    int backWidth = 0, backHeight = 0;
    window->GetClientSize(backWidth, backHeight);
    // The device is sized to the window's client area, which FitScreen also uses.
    auto device = CreateDevice(*window, PresentParameters{backWidth, backHeight, false, true}, error);
    if (!device)
    {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    window->Show();
    Scene scene;
    scene.checker = MakeTexture(*device, 64, Checker);
    scene.disc = MakeTexture(*device, 64, Disc);
    scene.star = MakeTexture(*device, 128, Star);
    scene.target = device->CreateRenderTarget(256, 256, false);
    const View view = FitScreen(backWidth, backHeight);

    bool running = true;
    int frame = 0;
    auto start = std::chrono::steady_clock::now(), rateStart = start;
    int rateFrames = 0;
    while (running && frame != frames)
    {
        WindowEvent event;
        // A close event or key code 0x1B ends the loop after this frame is drawn.
        while (window->PollEvent(event))
            if (event.type == WindowEventType::Close || (event.type == WindowEventType::KeyDown && event.key == 0x1B))
                running = false;
        const auto now = std::chrono::steady_clock::now();
        // Without a display the time advances 0.1 per frame, so the snapshot does not depend on
        // how fast the frames were drawn.
        const float time = offscreen ? frame * 0.1f : std::chrono::duration<float>(now - start).count();
        DrawScene(*device, scene, view, time, sprites);
        ++frame;
        // The last frame is not presented. In the OpenGL device, ReadBackBuffer then reads the
        // back buffer instead of the front.
        if (frame == frames && snapshot)
            break; // the snapshot below reads this frame before it is presented
        device->Present();
        ++rateFrames;
        // This uses the time taken before drawing. For example, 250 frames over 2.5 s prints 100.0
        // frames per second, then the count starts again.
        const float seconds = std::chrono::duration<float>(now - rateStart).count();
        if (sprites > 0 && seconds >= 2)
        {
            std::printf("%d sprites: %.1f frames per second\n", sprites, rateFrames / seconds);
            std::fflush(stdout);
            rateStart = now;
            rateFrames = 0;
        }
    }
    if (snapshot)
    {
        std::vector<uint32_t> pixels;
        int width = 0, height = 0;
        device->ReadBackBuffer(pixels, width, height);
        const image::BmpSource source{pixels.data(), width, height, width, 24};
        // Both branches yield the written file's name, or an empty string on failure. Without
        // --snapshot, a numbered file starting with "shot" is written to the working directory.
        const std::string written = snapshotName
                                        ? (image::WriteBmp(snapshotName, source, error) ? snapshotName : "")
                                        : image::WriteNumberedBmp(".", "shot", source, error);
        if (written.empty())
        {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 1;
        }
        std::printf("snapshot: %s\n", written.c_str());
    }
    // The textures and the target are released while the device and window still exist.
    scene = Scene();
    return 0;
}
