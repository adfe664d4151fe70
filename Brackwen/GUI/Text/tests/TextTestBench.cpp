// The text tests' bench: the engine made once, the shared font, drawing and frames.
#include "Brackwen/GUI/Text/tests/TextTestBench.h"

#include "Brackwen/Engine/ResourceCache/CResourceManager.h"

#include <algorithm>

namespace {

// Made once and never destroyed: the process-wide texture cache keeps the engine core it was made
// with, and its fonts' pages live on that core.
CHeadlessEngine& TextOrb()
{
    // The lambda runs only on the first call, so the engine is created and started exactly once
    // for the whole test program.
    static CHeadlessEngine* orb = [] {
        auto* made = new CHeadlessEngine;
        StartEngine(*made, false);
        return made;
    }();
    return *orb;
}

ZemtaFramework::CEngine& TextEngine()
{
    // Called first so that the headless engine exists and is started before the framework engine
    // is constructed.
    TextOrb();
    static auto* engine = new ZemtaFramework::CEngine;
    return *engine;
}

} // namespace

SFontState SFontState::Of(const orbFont& font)
{
    return {font.GetScale(),        font.GetRotation(), font.GetTracking(),  font.GetSpacing(),
            font.GetJustifyWidth(), font.GetColor(),    font.GetBaseColor(), font.GetBlendMode()};
}

// Writes every field but baseColor, which Of reads and operator== compares, so the base colour is
// checked but never restored.
void SFontState::ApplyTo(orbFont& font) const
{
    font.SetScale(scale);
    font.SetRotation(rotation);
    font.SetTracking(tracking);
    font.SetSpacing(spacing);
    font.SetJustifyWidth(justifyWidth);
    font.SetColor(color);
    font.SetBlendMode(blend);
}

bool SFontState::operator==(const SFontState& other) const
{
    return scale == other.scale && rotation == other.rotation && tracking == other.tracking &&
           spacing == other.spacing && justifyWidth == other.justifyWidth && color == other.color &&
           baseColor == other.baseColor && blend == other.blend;
}

TextFixture::TextFixture()
    : orb(TextOrb()), engine(TextEngine()),
      font(*Brackwen::GetResourceManager()->GetFont("SystemFont", false).Get()),
      fontDefaults(SFontState::Of(font))
{
    // Each fixture captures fontDefaults when it is built, so its destructor returns the font to
    // whatever the test began with.
    orb.RunFrame([] {});
}

TextFixture::~TextFixture()
{
    // The font is restored last, after the entities are destroyed between two manager updates.
    manager.Update(0.0f);
    for (const auto& entity : manager.GetEntities())
        entity->Destroy();
    manager.Update(0.0f);
    fontDefaults.ApplyTo(font);
}

std::vector<platform::graphics::DrawRecord> TextFixture::Draw(ZemtaFramework::CEntity& entity)
{
    EXPECT_TRUE(orb.Gfx_BeginScene());
    // Records are cleared after the scene begins, so the draws returned are only those made by
    // this entity's Render.
    orb.Device().ClearRecords();
    entity.Render();
    orb.Gfx_EndScene();
    return orb.Device().Draws();
}

std::vector<SQuad> TextFixture::Quads(const std::vector<platform::graphics::DrawRecord>& draws)
{
    std::vector<SQuad> quads;
    for (const auto& draw : draws)
        for (int i = 0; i < draw.count; ++i)
        {
            // Each record holds count quads of four vertices. The 1e9 sentinels are replaced by
            // the first corner, and the colour comes from the quad's first vertex; quad 2 uses
            // vertices 8 to 11.
            SQuad quad{1e9f, 1e9f, -1e9f, -1e9f, draw.vertices[size_t(i) * 4].color};
            for (int corner = 0; corner < 4; ++corner)
            {
                const SPoint at = BackBufferLanding(orb, draw, draw.vertices[size_t(i) * 4 + size_t(corner)]);
                quad.left = std::min(quad.left, at.x);
                quad.right = std::max(quad.right, at.x);
                quad.top = std::min(quad.top, at.y);
                quad.bottom = std::max(quad.bottom, at.y);
            }
            quads.push_back(quad);
        }
    return quads;
}

void TextFixture::Frame(float dt, char32_t typed)
{
    if (typed)
    {
        // As the window reports typing: the key's press, then its character.
        const bool control = typed == 8 || typed == 13 || typed == 27;
        orb.Window().PushKey(true, control ? int(typed) : 'A');
        orb.Window().PushCharacter(typed);
    }
    orb.RunFrame([&] {
        engine.FrameFunc();
        manager.Update(dt);
    });
}

SQuad Bounds(const std::vector<SQuad>& quads)
{
    // With no quads, the result stays inverted, with left at 1e9 and right at -1e9.
    SQuad bounds{1e9f, 1e9f, -1e9f, -1e9f, 0};
    for (const SQuad& quad : quads)
    {
        bounds.left = std::min(bounds.left, quad.left);
        bounds.top = std::min(bounds.top, quad.top);
        bounds.right = std::max(bounds.right, quad.right);
        bounds.bottom = std::max(bounds.bottom, quad.bottom);
    }
    return bounds;
}
