// CEdgeFade: soft top and bottom edges for a scrolling column, by height, for texts and pictures.
#pragma once

#include <cstdint>

class orbSprite;

// Content fades in over a band at the column's bottom edge and out over one at its top edge,
// so that nothing scrolls in or out at a hard cut. A column shorter than two bands fades over
// half its height at each edge.
class CEdgeFade
{
public:
    CEdgeFade(float top, float bottom, float band);

    // 0 on and beyond either edge, rising to 1 a band's width inside.
    float OpacityAt(float y) const;

    // The sprite unrotated at the scale with its hot spot on (x, y), in the colour with its alpha
    // faded row by row: the picture is cut into strips where a band begins or ends, and each
    // strip's corners carry the opacity at their height, so the fade runs across a picture
    // taller than the band as it does across the lines of a text. Strips beyond the edges are
    // not drawn.
    void RenderSprite(const orbSprite& sprite, float x, float y, float scale, std::uint32_t color) const;

private:
    float m_top, m_bottom, m_band;
};
