// Brackwen::CTextEntity: a text label control drawn with a shared cached font, free or wrapped
// into a box, with hover colours, its own text scale, auto-scale to the box and paging.
#pragma once

#include "Brackwen/Engine/Entity/RenderClipper.h"
#include "Brackwen/Engine/ResourceCache/CResourceManager.h"
#include "Brackwen/GUI/Control/GUIControl.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Brackwen {

// The font is shared by every user of the same file, so every use here writes this entity's
// settings into it and puts the font's own values back before returning. Without a font the
// entity draws nothing, measures 0 and skips the fit. Main thread only.
class CTextEntity : public CGUIControl, public CRenderClipper
{
public:
    using FontPointer = CResourceManager::FontPointer;

    // Not handed to the entity manager: its maker does that, or keeps it.
    explicit CTextEntity(const std::string& name);
    ~CTextEntity() override;

    void Render() override;
    // Unless paused (itself or an ancestor): the highlight colour while over, else the colour.
    void OnMouseOver(bool over) override;

    // All three colours become the font's colour; an empty handle leaves them alone.
    void SetFont(const FontPointer& font);
    // Only the colour becomes the font's colour, so a fresh entity still draws in white.
    void SetFontByName(const std::string& fileName);
    FontPointer GetFont() const { return m_font; }

    // Then the fit step.
    void SetText(const std::string& text);
    const std::string& GetText() const { return m_text; }
    void SetTextAlignment(std::int32_t alignment) { m_alignment = alignment; }
    std::int32_t GetTextAlignment() const { return m_alignment; }
    // -1 in either size means no box. Then the fit step.
    void SetBorderSize(float width, float height);

    // The entity's own text scale, not the entity scale; hides CEntity's on purpose.
    void SetScale(float scale) { m_textScale = scale; }
    float GetScale() const { return m_textScale; }
    void SetTracking(float tracking);
    // 0 until the first SetTracking.
    float GetTracking() const { return m_tracking; }
    void SetSpacing(float spacing);
    // The font's spacing until the first SetSpacing.
    float GetSpacing() const;
    // Then the fit step.
    void SetAutoScale(bool autoScale);
    bool GetAutoScale() const { return m_autoScale; }

    // Relative to the parent's screen position.
    void EnableClipping(float x, float y, float width, float height);

    std::uint32_t GetColor() const { return m_color; }
    std::uint32_t GetHighlightColor() const { return m_highlightColor; }
    std::uint32_t GetCurrentColor() const { return m_currentColor; }
    // The colour and the current colour.
    void SetColorValue(std::uint32_t color);
    void SetHighlightColorValue(std::uint32_t color) { m_highlightColor = color; }
    void SetCurrentColor(std::uint32_t color) { m_currentColor = color; }
    void SetBlendMode(std::int32_t blend) { m_blendMode = blend; }

    // Screen scale times the font's unscaled line height.
    float GetHeight() const;
    // The text wrapped at the box width: lines times the scaled, spaced line height.
    float GetTextHeight() const;
    // The stored box width when there is a box, else the drawn width of the text.
    float GetWidth() const;
    // Screen scale times the drawn width of the string.
    float GetWidth(const std::string& text) const;

    // Cuts the text at sentence ends into page texts that each fit a width x height box in this
    // entity's font and scales. Without a font there are no pages.
    std::vector<std::string> ExplodeText(const std::string& text, float width, float height) const;

    // Lowers the text scale until the text fits its box; never raises it.
    void ApplyAutoScale();

private:
    std::vector<std::string> SplitIntoPages(const std::string& text, float width, float height) const;

    FontPointer m_font;
    std::string m_text;
    std::int32_t m_alignment = 2;
    float m_boxWidth = -1.0f;
    float m_boxHeight = -1.0f;
    std::uint32_t m_color = 0xFFFFFFFF;
    std::uint32_t m_highlightColor = 0xFFFFFFFF;
    std::uint32_t m_currentColor = 0xFFFFFFFF;
    float m_tracking = 0.0f;
    float m_spacing = 1.0f;
    bool m_trackingSet = false;
    bool m_spacingSet = false;
    float m_textScale = 1.0f;
    std::int32_t m_blendMode = 2;
    bool m_autoScale = false;
};

// Both hand the new entity to the current entity manager, which owns it from then on.
// The text comes from the string table by key.
CTextEntity* CreateTextEntity(const std::string& fontFileName, const std::string& key);
// The text is taken as given.
CTextEntity* CreateTextEntityWOLocalization(const std::string& fontFileName, const std::string& text);

} // namespace Brackwen
