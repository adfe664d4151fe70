// CEdgeFade: the opacity by height and pictures drawn in strips across the bands.
#include "src/Credits/EdgeFade.h"

#include "ZemtaFramework/SpriteEntity/SpriteEntity.h"
#include "engine/Sprite/orbSprite.h"

#include <algorithm>

// Clamped to between 0 and half the column's height, so the two bands never overlap: top 0, bottom
// 100 and band 80 give a band of 50.
CEdgeFade::CEdgeFade(float top, float bottom, float band)
    : m_top(top), m_bottom(bottom), m_band(std::max(0.0f, std::min(band, (bottom - top) * 0.5f)))
{
}

float CEdgeFade::OpacityAt(float y) const
{
    // This is the distance to the nearer edge, negative outside the column: with top 0, bottom 100
    // and band 20, y 10 gives 10 / 20 = 0.5.
    const float inside = std::min(y - m_top, m_bottom - y);
    if (m_band <= 0.0f)
        return inside > 0.0f ? 1.0f : 0.0f;
    return std::clamp(inside / m_band, 0.0f, 1.0f);
}

void CEdgeFade::RenderSprite(const orbSprite& sprite, float x, float y, float scale, std::uint32_t color) const
{
    float tx, ty, width, height;
    sprite.GetTextureRect(tx, ty, width, height);
    const float left = x - sprite.GetHotX() * scale, right = left + width * scale;
    const float top = y - sprite.GetHotY() * scale;
    const float start = std::max(top, m_top), end = std::min(top + height * scale, m_bottom);
    // A zero or negative scale, or a picture wholly outside the column, draws nothing.
    if (scale <= 0.0f || start >= end)
        return;

    orbSprite strip(sprite);
    float from = start;
    // Opacity is linear in y between these cuts, so blending the corner colours along each strip
    // reproduces it exactly; the cuts come in ascending order because the band is at most half the
    // height.
    for (const float cut : {m_top + m_band, m_bottom - m_band, end})
    {
        const float to = std::min(cut, end);
        if (to <= from)
            continue;
        // A picture flipped upside down shows its texture's last rows at its top.
        const float row = sprite.GetFlipY() ? height - (to - top) / scale : (from - top) / scale;
        strip.SetTextureRect(tx, ty + row, width, (to - from) / scale);
        const std::uint32_t upper = ZemtaFramework::ScaleAlpha(color, OpacityAt(from));
        const std::uint32_t lower = ZemtaFramework::ScaleAlpha(color, OpacityAt(to));
        strip.SetColor(upper, 0);
        strip.SetColor(upper, 1);
        strip.SetColor(lower, 2);
        strip.SetColor(lower, 3);
        strip.RenderStretch(left, from, right, to);
        from = to;
    }
}
