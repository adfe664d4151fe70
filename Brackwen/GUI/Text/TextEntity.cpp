// CTextEntity: settings, drawing, measuring, the fit to the box, and the script factories.
#include "Brackwen/GUI/Text/TextEntity.h"

#include "Brackwen/Core/GameLog.h"
#include "Brackwen/Engine/StringTable/StringTable.h"
#include "Brackwen/GUI/Text/FontSettings.h"
#include "ZemtaFramework/EntityManager/EntityManager.h"
#include "engine/Sprite/orbEngineReference.h"

#include <algorithm>
#include <cmath>

namespace Brackwen {

// Sets only the name. Everything else starts from the member initialisers: no font, no box (both
// sizes -1), white in all three colours, text scale 1, alignment 2 and blend mode 2.
CTextEntity::CTextEntity(const std::string& name)
{
    SetName(name);
}

CTextEntity::~CTextEntity() = default;

void CTextEntity::OnMouseOver(bool over)
{
    // While paused the current colour is left as it is, so a hover that ends during a pause keeps
    // the highlight colour until the next call.
    if (!IsPaused())
        m_currentColor = over ? m_highlightColor : m_color;
}

void CTextEntity::SetFont(const FontPointer& font)
{
    // The handle is stored even when it is empty, so an empty handle still removes the font; only
    // the colours are kept.
    m_font = font;
    if (orbFont* held = m_font.Get())
        m_color = m_highlightColor = m_currentColor = held->GetColor();
}

void CTextEntity::SetFontByName(const std::string& fileName)
{
    m_font = GetResourceManager()->GetFont(fileName, true);
    // Render draws m_currentColor, which stays white here. The font's colour first shows once
    // OnMouseOver copies m_color into it.
    if (orbFont* held = m_font.Get())
        m_color = held->GetColor();
}

void CTextEntity::SetText(const std::string& text)
{
    m_text = text;
    // ApplyAutoScale only ever lowers m_textScale, so a shorter text never gets back a scale that
    // an earlier, longer text took away.
    ApplyAutoScale();
}

void CTextEntity::SetBorderSize(float width, float height)
{
    m_boxWidth = width;
    m_boxHeight = height;
    ApplyAutoScale();
}

void CTextEntity::SetTracking(float tracking)
{
    m_tracking = tracking;
    // The flag decides whether Render and the measurements write this tracking into the font.
    // Until it is set, the font's own tracking is used.
    m_trackingSet = true;
}

void CTextEntity::SetSpacing(float spacing)
{
    m_spacing = spacing;
    m_spacingSet = true;
}

float CTextEntity::GetSpacing() const
{
    // Without a font and before any SetSpacing, this returns the default 1.0.
    if (m_spacingSet)
        return m_spacing;
    const orbFont* font = m_font.Get();
    return font ? font->GetSpacing() : m_spacing;
}

void CTextEntity::SetAutoScale(bool autoScale)
{
    m_autoScale = autoScale;
    ApplyAutoScale();
}

void CTextEntity::SetColorValue(std::uint32_t color)
{
    // The highlight colour is left alone, so hovering still switches to whatever highlight was
    // set.
    m_color = m_currentColor = color;
}

void CTextEntity::EnableClipping(float x, float y, float width, float height)
{
    const CEntity* parent = GetParent();
    const float px = parent ? parent->GetScrX() : 0.0f;
    const float py = parent ? parent->GetScrY() : 0.0f;
    // Without a parent the offsets are used as screen coordinates. With a parent at (100, 50), the
    // call (1, 2, 30, 40) passes 101, 52, 30, 40.
    SetClippingRect(px + x, py + y, width, height);
}

void CTextEntity::Render()
{
    orbFont* font = m_font.Get();
    const float opacity = GetScrOpacity();
    if (m_text.empty() || !font || opacity == 0.0f)
        return;

    // The guard must be made before any setting is written, so it captures the font's own values.
    // It restores them when Render returns, colour and blend included, because SetColorAndBlend
    // marks them as changed.
    CFontSettingsGuard saved(*font);
    const float angle = GetScrAngle();
    if (m_trackingSet)
        font->SetTracking(m_tracking);
    if (m_spacingSet)
        font->SetSpacing(m_spacing);
    if (m_alignment & 128)
        font->SetJustifyWidth(GetScrScaleX() * m_boxWidth);
    // The opacity scales only the alpha. For example, 0x80112233 at opacity 0.5 gives alpha 128 *
    // 0.5 = 64, which is 0x40112233.
    saved.SetColorAndBlend(ApplyOpacity(m_currentColor, opacity), m_blendMode);
    // The drawn scale is screen scale × the font's own scale × the text scale. For example, 2 × 1
    // × 0.5 = 1.
    font->SetScale(GetScrScale() * saved.SavedScale() * m_textScale);

    BeginClipping();
    float x = GetScrX();
    float y = GetScrY();
    orbEngineReference orb;
    const bool rotated = angle != 0.0f;
    if (rotated)
    {
        // The text is laid out about the origin and the transform turns it about the position.
        orb->Gfx_SetTransform(0, 0, x, y, -angle, 1, 1);
        x = y = 0.0f;
    }

    // Both modes draw the text as it stands: "%" in a label is a character, never a format.
    const float lineHeight = font->GetHeight() * font->GetScale();
    // The box mode applies only when both sizes differ from -1.
    if (m_boxWidth != -1.0f && m_boxHeight != -1.0f)
    {
        const float boxWidth = GetScrScaleX() * m_boxWidth;
        const float boxHeight = GetScrScaleY() * m_boxHeight;
        if (m_alignment & ORBTEXT_CENTER)
            x -= boxWidth * 0.5f;
        const float top = std::trunc(y - lineHeight * 0.5f);
        font->RenderTextBox(x, top, boxWidth, boxHeight, m_alignment, m_text);
    }
    else
    {
        float top = y - lineHeight * 0.5f;
        if ((m_alignment & ORBTEXT_VERTMASK) == ORBTEXT_MIDDLE)
        {
            const auto lines = 1 + std::count(m_text.begin(), m_text.end(), '\n');
            // For example, "a\nb" has 2 lines; with a line height of 20 and y = 100, the top is
            // 80. Any other vertical alignment keeps the top half a line above y, at 90.
            top = y - lineHeight * static_cast<float>(lines) * 0.5f;
        }
        font->RenderText(x, top, m_alignment, m_text);
    }

    EndClipping();
    if (rotated)
        orb->Gfx_SetTransform(0, 0, 0, 0, 0, 0, 0);
}

float CTextEntity::GetHeight() const
{
    const orbFont* font = m_font.Get();
    // This ignores both the text scale and the font's own scale, unlike GetTextHeight.
    return font ? GetScrScale() * font->GetHeight() : 0.0f;
}

float CTextEntity::GetTextHeight() const
{
    orbFont* font = m_font.Get();
    if (!font)
        return 0.0f;
    const float scale = GetScrScale() * font->GetScale() * m_textScale;
    int lines = 0;
    {
        CFontSettingsGuard saved(*font);
        font->SetScale(scale);
        if (m_trackingSet)
            font->SetTracking(m_tracking);
        lines = font->CountLines(GetScrScaleX() * m_boxWidth, m_text);
    }
    const float spacing = m_spacingSet ? m_spacing : font->GetSpacing();
    // For example, a height of 20, scale 1, spacing 1.5 and 3 lines give 20 × 1 × 1.5 × 3 = 90.
    return font->GetHeight() * scale * spacing * static_cast<float>(lines);
}

float CTextEntity::GetWidth() const
{
    orbFont* font = m_font.Get();
    if (m_boxWidth != -1.0f && m_boxHeight != -1.0f)
        return m_boxWidth;
    if (!font)
        return 0.0f;
    CFontSettingsGuard saved(*font);
    font->SetScale(GetScrScale() * font->GetScale() * m_textScale);
    font->SetRotation(GetScrAngle());
    if (m_trackingSet)
        font->SetTracking(m_tracking);
    return font->GetStringWidth(m_text);
}

float CTextEntity::GetWidth(const std::string& text) const
{
    orbFont* font = m_font.Get();
    if (!font)
        return 0.0f;
    CFontSettingsGuard saved(*font);
    font->SetScale(GetScrScale() * font->GetScale() * m_textScale);
    font->SetRotation(GetScrAngle());
    if (m_trackingSet)
        font->SetTracking(m_tracking);
    // The screen scale is applied twice: once in the font scale and again on the measured width.
    return GetScrScale() * font->GetStringWidth(text);
}

void CTextEntity::ApplyAutoScale()
{
    orbFont* font = m_font.Get();
    // A width of 0 or less, which includes the -1 for no box, skips the fit. A height of exactly 0
    // is allowed and selects the width-only fit below.
    if (!m_autoScale || m_text.empty() || m_boxWidth <= 0.0f || m_boxHeight < 0.0f || !font)
        return;

    CFontSettingsGuard saved(*font);
    const float width = GetScrScaleX() * m_boxWidth;
    const float height = GetScrScaleY() * m_boxHeight;
    if (m_spacingSet)
        font->SetSpacing(m_spacing);
    if (m_trackingSet)
        font->SetTracking(m_tracking);
    // The measurements are taken at scale 1, so the ratio comes out as an absolute font scale.
    font->SetScale(1.0f);

    float ratio = 0.0f;
    if (height > 0.0f)
    {
        // One line more than the wrap needs: the shrunk text wraps differently.
        const int lines = font->CountLines(width, m_text);
        const float lineHeight = font->GetHeight() * font->GetSpacing();
        // For example, a height of 30, a line height of 20 and 2 wrapped lines give sqrt(30 / (20
        // × 3)) = sqrt(0.5) ≈ 0.707.
        ratio = std::sqrt(height / (lineHeight * static_cast<float>(lines + 1)));
    }
    else
        ratio = width / font->GetStringWidth(m_text);

    // The screen scale and the font's saved scale are divided out, so Render's product lands on
    // the ratio. For example, screen scale 1, saved scale 2 and ratio 0.5 give 0.25, and Render
    // then draws at 1 × 2 × 0.25 = 0.5.
    const float fitted = ratio / (GetScrScale() * saved.SavedScale());
    if (m_textScale > fitted)
        m_textScale = fitted;
}

namespace {

CTextEntity* HandToManager(CTextEntity* entity)
{
    // Without a manager the error is logged and the entity is still returned, owned by nobody.
    if (CEntityManager* owner = entity->GetManager())
        owner->AddEntity(entity);
    else
        GetGameLog()->Error("A text entity was created without an entity manager; nobody owns it.");
    return entity;
}

} // namespace

CTextEntity* CreateTextEntity(const std::string& fontFileName, const std::string& key)
{
    // A key missing from the string table yields the table's placeholder text; the tests expect "$
    // NO STRING $" followed by the key.
    return CreateTextEntityWOLocalization(fontFileName, GetStringTable()->Get(key));
}

CTextEntity* CreateTextEntityWOLocalization(const std::string& fontFileName, const std::string& text)
{
    // Factory-made entities always get an empty name. SetText's fit does nothing here, because
    // auto-scale starts off.
    auto* entity = new CTextEntity("");
    entity->SetFontByName(fontFileName);
    entity->SetText(text);
    return HandToManager(entity);
}

} // namespace Brackwen
