// The credits scroller: its built-in credits table, the scrolling and the drawing.
#include "src/Credits/CreditsText.h"

#include "Brackwen/Core/ScriptDocs/ScriptDocs.h"
#include "Brackwen/Engine/Animation/CreateAnimation.h"
#include "Brackwen/Engine/ResourceCache/CResourceManager.h"
#include "Brackwen/Engine/StringTable/StringTable.h"
#include "ZemtaFramework/SpriteEntity/SpriteEntity.h"
#include "engine/Font/orbFont.h"
#include "src/Base/GameManager/GameManager.h"
#include "src/Credits/EdgeFade.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace {

struct SCreditsGroup
{
    const char* headingKey;
    std::vector<const char*> names;
};

const std::vector<SCreditsGroup>& CreditsTable()
{
    static const std::vector<SCreditsGroup> table = {
        {"CREDITS_PRODUCERS", {"Ilse Marrow", "Tomas Venn", "Rua Calder"}},
        {"CREDITS_GAME_DESIGN", {"Oda Brisk", "Lem Harrow"}},
        {"CREDITS_HEAD_OF_PROGRAMMING", {"Piet Sallow"}},
        {"CREDITS_LEAD_PROGRAMMERS", {"Nell Quarry"}},
        {"CREDITS_PROGRAMMING", {"Ari Thorn", "Bo Lindqvist", "Cato Wren"}},
        {"CREDITS_ART_DIRECTOR", {"Mira Solen"}},
        {"CREDITS_LEAD_ARTIST", {"Jory Fenn"}},
        {"CREDITS_ARTISTS",
         {"Ada Crane", "Bex Ormond", "Cyr Hale", "Dina Roos", "Eli Marsh", "Fay Dunmore", "Gus Penn", "Hild Rask",
          "Ivo Stark", "Juna Vell"}},
        {"CREDITS_HEAD_OF_3D_AND_ANIMATIONS", {"Kai Brannock", "Lio Frey"}},
        {"CREDITS_3D_AND_ANIMATIONS", {"Maud Tarn", "Nils Ekker", "Orla Finch", "Pax Dorran", "Quill Avery"}},
        {"CREDITS_QUALITY_ASSURANCE", {"Ros Kell", "Sten Iver"}},
        {"CREDITS_LEAD_COMPOSER", {"Tove Larch"}},
        {"CREDITS_COMPOSER", {"Ulf Garnet"}},
        {"CREDITS_SOUND_DESIGNER", {"Vera Holm"}},
    };
    return table;
}

// Two lines, drawn one by one so that each fades at its own height.
const char* const kClosingNotice[] = {"Thank you for playing!", "Made with care by the whole team."};

// How far inside the rectangle's top and bottom edges the credits fade out and in.
constexpr float kEdgeBand = 40.0f;

constexpr float kEditionLogoScale = 0.7f;

std::uint32_t Argb(std::uint32_t a, std::uint32_t r, std::uint32_t g, std::uint32_t b)
{
    return (a << 24) | (r << 16) | (g << 8) | b;
}

} // namespace

CCreditsText::CCreditsText()
    : m_gameLogo(Brackwen::CreateAnimationByTextureName("data/Texture/Logo/GameLogoMini.png")),
      m_makerLogo(Brackwen::CreateAnimationByTextureName("data/Texture/Logo/TovrelLogoMini.png")),
      m_editionLogo(Brackwen::CreateAnimationByTextureName("data/Texture/Logo/Collectors.png"))
{
}

CCreditsText::~CCreditsText() = default;

void CCreditsText::SetRect(float x, float y, float width, float height)
{
    m_x = x;
    m_y = y;
    m_width = width;
    m_height = height;
    SetClippingRect(x, y, width, height);
    // The credits open with their first heading on the bottom edge, so that a player meets text
    // at once, with the logos above it already in view. A rectangle too short to hold the logos
    // starts them lower, the maker logo's top on the top edge, but never lower than the maker
    // logo's centre on the bottom edge.
    const float bottom = y + height;
    const float headingOnBottom = bottom - FirstHeadingOffset(IsCollectorsEdition());
    const float makerTopOnTop = y + m_makerLogo->GetHeight() * 0.5f;
    m_scrollPosition = std::max(headingOnBottom, std::min(makerTopOnTop, bottom));
}

float CCreditsText::FirstHeadingOffset(bool edition) const
{
    float offset = m_makerLogo->GetHeight() + m_gameLogo->GetHeight() - 30.0f;
    if (edition)
        offset += m_editionLogo->GetHeight() * kEditionLogoScale + 20.0f;
    return offset;
}

void CCreditsText::Update(float dt)
{
    m_scrollPosition -= m_scrollSpeed * dt;
    // Once their end has left the top, the maker logo comes in again with its top edge on the
    // rectangle's bottom edge.
    if (m_scrollPosition + m_length < m_y)
        m_scrollPosition = m_y + m_height + m_makerLogo->GetHeight() * 0.5f;
}

void CCreditsText::Render()
{
    BeginClipping();
    const CEdgeFade fade(m_y, m_y + m_height, kEdgeBand);
    const std::uint32_t alpha = static_cast<std::uint32_t>(GetScrOpacity() * 255.0f);
    const std::uint32_t headingColor = Argb(alpha, 255, 255, 155);
    const std::uint32_t nameColor = Argb(alpha, 255, 255, 255);
    const float cx = m_x + m_width * 0.5f;
    const bool edition = IsCollectorsEdition();

    fade.RenderSprite(*m_makerLogo, cx, m_scrollPosition, 1.0f, nameColor);
    fade.RenderSprite(*m_gameLogo, cx, m_scrollPosition + m_makerLogo->GetHeight(), 1.0f, nameColor);
    if (edition)
        fade.RenderSprite(*m_editionLogo, cx, m_scrollPosition + FirstHeadingOffset(false), kEditionLogoScale,
                          nameColor);
    float cursor = m_scrollPosition + FirstHeadingOffset(edition);

    // Without its font the credits still show their logos.
    Brackwen::CResourceManager::FontPointer fontHandle = Brackwen::GetResourceManager()->GetFont(FONT_TUTORIAL, true);
    orbFont* font = fontHandle.Get();
    if (font)
    {
        // The font is shared with every other text of the game: leave it as it was found.
        const std::uint32_t savedColor = font->GetColor();
        const float savedSpacing = font->GetSpacing();
        const float savedScale = font->GetScale();
        font->SetScale(GetScrScale());
        const float halfLine = font->GetHeight() * font->GetScale() * 0.5f;
        // A line fades by the height of its middle; one wholly beyond an edge is not drawn.
        auto renderLine = [&](float top, std::uint32_t color, const std::string& text) {
            const float opacity = fade.OpacityAt(top + halfLine);
            if (opacity <= 0.0f)
                return;
            font->SetColor(ZemtaFramework::ScaleAlpha(color, opacity));
            font->Render(cx, top, ORBTEXT_CENTER, text);
        };
        for (const SCreditsGroup& group : CreditsTable())
        {
            renderLine(cursor, headingColor, GetStringTable()->Get(group.headingKey));
            cursor += 25.0f;
            for (const char* name : group.names)
            {
                cursor += 27.0f;
                renderLine(cursor, nameColor, name);
            }
            cursor += 75.0f;
        }
        for (const char* line : kClosingNotice)
        {
            renderLine(cursor, headingColor, line);
            cursor += font->LineAdvance();
        }
        font->SetColor(savedColor);
        font->SetSpacing(savedSpacing);
        font->SetScale(savedScale);
    }
    m_length = cursor - m_scrollPosition;
    EndClipping();
}

static bool DescribedFiles = AddScriptFileDocs("Credits", {
    {"data/Texture/Logo/GameLogoMini.png, TovrelLogoMini.png, Collectors.png", "The logos the credits show between their lines."},
});
