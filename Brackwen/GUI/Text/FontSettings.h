// Brackwen::CFontSettingsGuard: puts a shared font's drawing settings back when a use of it ends.
#pragma once

#include "engine/Font/orbFont.h"

#include <cstdint>

namespace Brackwen {

// Every user of a cached font shares one object; whoever writes its settings for a draw or a
// measurement must leave the font as it found it, or the next user draws with them.
class CFontSettingsGuard
{
public:
    explicit CFontSettingsGuard(orbFont& font)
        : m_font(font), m_scale(font.GetScale()), m_rotation(font.GetRotation()), m_tracking(font.GetTracking()),
          m_spacing(font.GetSpacing()), m_justifyWidth(font.GetJustifyWidth()), m_color(font.GetColor()),
          m_blend(font.GetBlendMode())
    {
    }

    ~CFontSettingsGuard()
    {
        m_font.SetScale(m_scale);
        m_font.SetRotation(m_rotation);
        m_font.SetTracking(m_tracking);
        m_font.SetSpacing(m_spacing);
        m_font.SetJustifyWidth(m_justifyWidth);
        // The colour is written back only by a user that changed it: SetColor also resets the
        // base colour, which a measurement has no business touching.
        if (m_colorChanged)
        {
            m_font.SetColor(m_color);
            m_font.SetBlendMode(m_blend);
        }
    }

    CFontSettingsGuard(const CFontSettingsGuard&) = delete;
    CFontSettingsGuard& operator=(const CFontSettingsGuard&) = delete;

    float SavedScale() const { return m_scale; }
    std::uint32_t SavedColor() const { return m_color; }

    void SetColorAndBlend(std::uint32_t color, int blend)
    {
        m_colorChanged = true;
        m_font.SetColor(color);
        m_font.SetBlendMode(blend);
    }

private:
    orbFont& m_font;
    float m_scale, m_rotation, m_tracking, m_spacing, m_justifyWidth;
    std::uint32_t m_color;
    int m_blend;
    bool m_colorChanged = false;
};

// The colour with its alpha multiplied by the opacity, truncated.
inline std::uint32_t ApplyOpacity(std::uint32_t color, float opacity)
{
    const auto alpha = static_cast<std::uint32_t>(static_cast<float>(color >> 24) * opacity);
    return (color & 0x00FFFFFFu) | (alpha << 24);
}

} // namespace Brackwen
