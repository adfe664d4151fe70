// The demo's animated spinner, spark fountain and lines of text.
#include "engine/demo/DemoPrimitives.h"

#include "engine/Font/SystemFont.h"
#include "engine/demo/DemoTexture.h"

#include <cmath>

namespace {

constexpr int kFrames = 8;
constexpr int kFrameSize = 64;
constexpr float kPi = 3.14159265f;

// Frame n of the spinner: a dim ring with a bright arc at n eighths of a
// turn, around a dot that swells and shrinks. (x, y) in 0..1 across the strip.
std::uint32_t SpinnerTexel(float x, float y)
{
    const int frame = static_cast<int>(x * kFrames);
    const float dx = (x * kFrames - frame - 0.5f) * kFrameSize, dy = (y - 0.5f) * kFrameSize;
    const float radius = std::sqrt(dx * dx + dy * dy);
    const float dot = 6.0f + 4.0f * std::sin(frame * 2 * kPi / kFrames);
    if (radius < dot)
        return 0xFFFF6080;
    if (radius < 18 || radius > 30)
        return 0;
    float off = std::fabs(std::atan2(dy, dx) - frame * 2 * kPi / kFrames);
    off = std::fmin(off, 2 * kPi - off);
    return off < 0.6f ? 0xFFFFE070 : 0xFF3050A0;
}

// Sparks that shoot up, fall back and burn out from yellow to dark red.
orbParticleSystemInfo FountainPreset(orbSprite& spark)
{
    orbParticleSystemInfo preset;
    preset.sprite = &spark;
    preset.nEmission = 100;
    preset.fLifetime = -1.0f;
    preset.fParticleLifeMin = 1.0f;
    preset.fParticleLifeMax = 1.4f;
    preset.fSpread = 0.9f;
    preset.fSpeedMin = 140.0f;
    preset.fSpeedMax = 220.0f;
    preset.fGravityMin = 180.0f;
    preset.fGravityMax = 220.0f;
    preset.fTangentialAccelMin = -20.0f;
    preset.fTangentialAccelMax = 20.0f;
    preset.fSizeStart = 0.35f;
    preset.fSizeEnd = 0.1f;
    preset.fSizeVar = 0.3f;
    preset.colColorStart = orbColorRGB(1.0f, 0.9f, 0.35f, 1.0f);
    preset.colColorEnd = orbColorRGB(1.0f, 0.15f, 0.05f, 0.0f);
    preset.fColorVar = 0.1f;
    return preset;
}

} // namespace

CDemoPrimitives::CDemoPrimitives(ORB& orb, HTEXTURE spark, const std::string& bmfontPath) : m_orb(orb)
{
    m_strip = PaintTexture(orb, kFrames * kFrameSize, kFrameSize, SpinnerTexel);
    m_animation = std::make_unique<orbAnimation>(m_strip, kFrames, 12.0f, 0, 0, kFrameSize, kFrameSize);
    m_animation->SetHotSpot(kFrameSize / 2, kFrameSize / 2);
    m_animation->Play();

    m_spark = std::make_unique<orbSprite>(spark, 0, 0, 64, 64);
    m_spark->SetHotSpot(32, 32);
    m_spark->SetBlendMode(0);  // additive, colour multiplied
    m_fountain = std::make_unique<orbParticleSystem>(FountainPreset(*m_spark));
    m_fountain->FireAt(740, 585);
    // A running start: the fountain is in full flow from the first frame.
    for (int i = 0; i < 120; ++i)
        m_fountain->Update(1.0f / 60);

    SSystemFontImage page = GetSystemFontImage();
    m_systemFont = std::make_unique<orbFont>(
        orb.Texture_Load(reinterpret_cast<const char*>(page.data), static_cast<std::uint32_t>(page.size)));
    m_bmfont = std::make_unique<orbFont>(bmfontPath.c_str());
    m_bmfont->SetColor(0xFFFFD060);
}

CDemoPrimitives::~CDemoPrimitives()
{
    m_orb.Texture_Free(m_strip);
}

void CDemoPrimitives::Update(float dt)
{
    m_animation->Update(dt);
    m_fountain->Update(dt);
}

void CDemoPrimitives::Render()
{
    m_animation->RenderEx(260, 420, 0, 1.5f);
    m_fountain->Render();

    m_systemFont->SetColor(0xFFFFFFFF);
    m_systemFont->Render(16, 4, ORBTEXT_LEFT, "ORB demo: quads, a frame animation, particles and text");
    m_systemFont->SetColor(0xFFB8C4D8);
    m_systemFont->Render(16, 32, ORBTEXT_LEFT,
                         "<color:FFC040>Enter</color> full screen, <color:FFC040>Escape</color> quit");
    m_bmfont->Render(512, 200, ORBTEXT_CENTER, "A BMFont font, placed by its offsets");
}
