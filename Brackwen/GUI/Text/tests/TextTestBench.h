// The text tests' bench: one headless engine for the whole program, the cache's built-in font,
// drawing one entity into the recording device, and frames with typed characters.
#pragma once

#include "Brackwen/Engine/Entity/tests/ScriptFixture.h"
#include "ZemtaFramework/Engine/Engine.h"
#include "engine/Font/orbFont.h"
#include "engine/headless/HeadlessEngine.h"
#include "engine/tests/HeadlessTestSupport.h"

#include <cstdint>
#include <string>
#include <vector>

// The font's settings that drawing and measuring must leave as they found them.
struct SFontState
{
    float scale, rotation, tracking, spacing, justifyWidth;
    std::uint32_t color, baseColor;
    int blend;

    static SFontState Of(const orbFont& font);
    void ApplyTo(orbFont& font) const;
    bool operator==(const SFontState& other) const;
};

// A glyph quad's corners as they land on the back buffer (the screen is 1024 x 768, one to one).
struct SQuad
{
    float left, top, right, bottom;
    std::uint32_t color;
};

class TextFixture : public ScriptFixture
{
protected:
    TextFixture();
    // Deletes the manager's entities and puts the shared font back to its own settings.
    ~TextFixture() override;

    // Runs Render of the entity inside a scene; the batches drawn.
    std::vector<platform::graphics::DrawRecord> Draw(ZemtaFramework::CEntity& entity);
    // Every glyph quad of the batches, in drawing order.
    std::vector<SQuad> Quads(const std::vector<platform::graphics::DrawRecord>& draws);
    std::vector<SQuad> DrawQuads(ZemtaFramework::CEntity& entity) { return Quads(Draw(entity)); }

    // One frame in the engine's order, with the character typed in it (0: none).
    void Frame(float dt = 0.02f, char32_t typed = 0);

    CHeadlessEngine& orb;
    ZemtaFramework::CEngine& engine;
    orbFont& font;  // "SystemFont" of the texture cache
    SFontState fontDefaults;
};

// The extent of a set of quads.
SQuad Bounds(const std::vector<SQuad>& quads);
