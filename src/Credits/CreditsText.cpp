// The credits scroller: its built-in credits table, the scrolling and the drawing.
#include "src/Credits/CreditsText.h"

#include "Brackwen/Core/ScriptDocs/ScriptDocs.h"
#include "Brackwen/Engine/Animation/CreateAnimation.h"
#include "Brackwen/Engine/ResourceCache/CResourceManager.h"
#include "Brackwen/Engine/StringTable/StringTable.h"
#include "engine/Font/orbFont.h"
#include "src/Base/GameManager/GameManager.h"

#include <cstdint>
#include <vector>

namespace {

// One credits section: a string-table key for its heading and the names listed under it, drawn in
// the order given.
struct SCreditsGroup
{
    // Looked up in the string table at each draw; the names are drawn exactly as written,
    // untranslated.
    const char* headingKey;
    std::vector<const char*> names;
};

// A function-local static, so it is built on the first call and then shared by every later Render.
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

// Drawn in the heading colour after the last section; the newline splits it over two lines.
const char* const kClosingNotice = "Thank you for playing!\nMade with care by the whole team.";

// Packs four 8-bit channels into one word with alpha highest, e.g. Argb(255, 255, 255, 155) is
// 0xFFFFFF9B; a channel above 255 would spill into the channel above it.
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

// Besides clipping to the rectangle, starts the scroll at its bottom edge so the credits rise in
// from below, e.g. y 100 and height 400 start the scroll at 500.
void CCreditsText::SetRect(float x, float y, float width, float height)
{
    m_x = x;
    m_y = y;
    m_width = width;
    m_height = height;
    SetClippingRect(x, y, width, height);
    m_scrollPosition = y + height;
}

void CCreditsText::Update(float dt)
{
    // Moves the content up by speed times elapsed time, e.g. speed 40 over 0.5 s lifts it 20
    // units.
    m_scrollPosition -= m_scrollSpeed * dt;
    // The maker logo comes in again with its top edge on the rectangle's bottom edge.
    if (m_scrollPosition < m_y - m_scrollLength)
        m_scrollPosition = m_y + m_height + m_makerLogo->GetHeight() * 0.5f;
}

// Lays everything out downward from the scroll position on each call: maker logo, game logo, the
// edition logo when it applies, then each section and the closing notice.
void CCreditsText::Render()
{
    BeginClipping();
    // Screen opacity from 0 to 1 becomes an alpha of 0 to 255, e.g. 0.5 gives 127 after
    // truncation.
    const std::uint32_t alpha = static_cast<std::uint32_t>(GetScrOpacity() * 255.0f);
    const std::uint32_t headingColor = Argb(alpha, 255, 255, 155);
    const std::uint32_t nameColor = Argb(alpha, 255, 255, 255);
    const float cx = m_x + m_width * 0.5f;
    float y = m_scrollPosition;

    m_makerLogo->SetColor(nameColor);
    m_makerLogo->RenderEx(cx, y, 0.0f, 1.0f);
    y += m_makerLogo->GetHeight();
    m_gameLogo->SetColor(nameColor);
    m_gameLogo->RenderEx(cx, y, 0.0f, 1.0f);
    // Text starts 30 units above the game logo's bottom edge, overlapping it.
    float cursor = y + m_gameLogo->GetHeight() - 30.0f;
    if (IsCollectorsEdition())
    {
        m_editionLogo->SetColor(nameColor);
        m_editionLogo->RenderEx(cx, cursor, 0.0f, 0.7f);
        // The logo is drawn at 0.7 scale, so only 0.7 of its height is advanced plus a 20-unit
        // gap, e.g. height 100 moves the cursor 90.
        cursor += m_editionLogo->GetHeight() * 0.7f + 20.0f;
    }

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
        // Each heading is followed 25 units lower by its names at 27-unit steps, then a 75-unit
        // gap, e.g. three names under a heading at c sit at c+52, c+79 and c+106, and the next
        // heading at c+181.
        for (const SCreditsGroup& group : CreditsTable())
        {
            font->SetColor(headingColor);
            font->Render(cx, cursor, ORBTEXT_CENTER, GetStringTable()->Get(group.headingKey));
            cursor += 25.0f;
            font->SetColor(nameColor);
            for (const char* name : group.names)
            {
                cursor += 27.0f;
                font->Render(cx, cursor, ORBTEXT_CENTER, name);
            }
            cursor += 75.0f;
        }
        font->SetColor(headingColor);
        font->Render(cx, cursor, ORBTEXT_CENTER, kClosingNotice);
        font->SetColor(savedColor);
        font->SetSpacing(savedSpacing);
        font->SetScale(savedScale);
    }
    // Pairs with BeginClipping above and is reached whether or not the font was found.
    EndClipping();
}

// Runs the registration during static initialisation; the stored bool only gives the call a place
// to run.
static bool DescribedFiles = AddScriptFileDocs("Credits", {
    {"data/Texture/Logo/GameLogoMini.png, TovrelLogoMini.png, Collectors.png", "The logos the credits show between their lines."},
});
