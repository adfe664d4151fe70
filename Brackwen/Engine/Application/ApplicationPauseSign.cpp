// CApplication's pause sign: the frame loop stands still while the window is out of focus, and the
// last picture it drew says so.
#include "Brackwen/Engine/Application/Application.h"

#include "Brackwen/Engine/ResourceCache/CResourceManager.h"
#include "Brackwen/Engine/StringTable/StringTable.h"
#include "engine/Font/orbFont.h"

namespace {

constexpr std::uint32_t kShade = 0xA0000000;
constexpr std::uint32_t kTextColor = 0xFFFFFFFF;
const char* const kBuiltInFont = "SystemFont";
// The built-in font is 32 pixels high: three times that reads from across the room.
constexpr float kBuiltInScale = 3.0f;

} // namespace

namespace Brackwen {

void CApplication::SetPauseSignFont(const std::string& fontName, float scale)
{
    m_pauseSignFont = fontName;
    m_pauseSignScale = scale;
}

void CApplication::RenderPauseSign()
{
    orbQuad shade{};
    const float corners[4][2] = {{0, 0}, {m_screenWidth, 0}, {m_screenWidth, m_screenHeight}, {0, m_screenHeight}};
    for (int i = 0; i < 4; ++i)
    {
        shade.v[i].x = corners[i][0];
        shade.v[i].y = corners[i][1];
        shade.v[i].col = kShade;
    }
    shade.blend = BLEND_DEFAULT;
    m_orb->Gfx_RenderQuad(&shade);

    CResourceManager* resources = Brackwen::GetResourceManager();
    if (!resources)
        return;
    // Held for this draw only, as the game's texts hold their fonts.
    CResourceManager::FontPointer handle;
    float scale = m_pauseSignScale;
    if (!m_pauseSignFont.empty())
        handle = resources->GetFont(m_pauseSignFont, true);
    if (!handle.Get())
    {
        handle = resources->GetFont(kBuiltInFont, false);
        scale = kBuiltInScale;
    }
    orbFont* font = handle.Get();
    if (!font)
        return;
    const std::string text = GetStringTable()->Has("PAUSED") ? GetStringTable()->Get("PAUSED") : "Paused";
    // The font is shared: its settings go back as they were.
    const float savedScale = font->GetScale();
    const std::uint32_t savedColor = font->GetColor();
    font->SetScale(scale);
    font->SetColor(kTextColor);
    font->Render(m_screenWidth / 2, (m_screenHeight - font->GetHeight() * scale) / 2, ORBTEXT_CENTER, text);
    font->SetScale(savedScale);
    font->SetColor(savedColor);
}

} // namespace Brackwen
