// Debug drawing with engine lines and one quad.
#include "engine/DebugDraw.h"

#include "engine/ORB.h"

namespace {

constexpr std::uint32_t kFilledColor = 0xAA00000F;
constexpr float kLineZ = 0.5f;
constexpr float kMarkerHalfSize = 10.0f;

} // namespace

void RenderRectFilled(ORB& orb, const SRect2D& rect)
{
    orbQuad quad{};
    const float xs[4] = {rect.x, rect.Right(), rect.Right(), rect.x};
    const float ys[4] = {rect.y, rect.y, rect.Bottom(), rect.Bottom()};
    for (int i = 0; i < 4; ++i)
    {
        quad.v[i].x = xs[i];
        quad.v[i].y = ys[i];
        quad.v[i].col = kFilledColor;
    }
    // The colour times the white that an untextured quad samples: the dark
    // translucent panel meant. Added to that white, as colour-add would, it
    // came out nearly white and the console's light text on it unreadable.
    quad.blend = BLEND_ALPHABLEND;
    quad.maskScaleX = quad.maskScaleY = 1.0f;
    quad.clamp = true;
    orb.Gfx_RenderQuad(&quad);
}

void RenderRectOutline(ORB& orb, const SRect2D& rect, std::uint32_t color)
{
    orb.Gfx_RenderLine(rect.x, rect.y, rect.Right(), rect.y, color, kLineZ);
    orb.Gfx_RenderLine(rect.x, rect.Bottom(), rect.Right(), rect.Bottom(), color, kLineZ);
    orb.Gfx_RenderLine(rect.x, rect.y, rect.x, rect.Bottom(), color, kLineZ);
    orb.Gfx_RenderLine(rect.Right(), rect.y, rect.Right(), rect.Bottom(), color, kLineZ);
}

void RenderTransformedRectOutline(ORB& orb, const SMatrix2D& matrix, const orbRect& rect, std::uint32_t color)
{
    const SPoint2D corners[4] = {
        matrix.TransformPoint({rect.Left(), rect.Top()}),
        matrix.TransformPoint({rect.Right(), rect.Top()}),
        matrix.TransformPoint({rect.Right(), rect.Bottom()}),
        matrix.TransformPoint({rect.Left(), rect.Bottom()}),
    };
    for (int i = 0; i < 4; ++i)
    {
        const SPoint2D& from = corners[i];
        const SPoint2D& to = corners[(i + 1) % 4];
        orb.Gfx_RenderLine(from.x, from.y, to.x, to.y, color, kLineZ);
    }
}

void RenderCrossMarker(ORB& orb, float x, float y, std::uint32_t color)
{
    float h = kMarkerHalfSize;
    orb.Gfx_RenderLine(x - h, y - h, x + h, y + h, color, kLineZ);
    orb.Gfx_RenderLine(x - h, y + h, x + h, y - h, color, kLineZ);
}
