// orbSprite: construction, texture rectangle, flips, mask and the three ways of drawing.
#include "engine/Sprite/orbSprite.h"

#include <cmath>
#include <utility>

void orbDefaultQuad(orbQuad& quad)
{
    for (orbVertex& vertex : quad.v)
        vertex = orbVertex{};
    quad.tex = 0;
    quad.maskTex = 0;
    quad.maskOffsetU = quad.maskOffsetV = 0.0f;
    quad.maskScaleX = quad.maskScaleY = 1.0f;
    quad.stencilMode = 0;
    quad.clamp = true;
}

orbSprite::orbSprite(HTEXTURE tex, float x, float y, float w, float h)
    : m_tx(x), m_ty(y), m_width(w), m_height(h)
{
    orbDefaultQuad(m_quad);
    m_texWidth = SurfaceWidth(tex);
    m_texHeight = SurfaceHeight(tex);
    for (orbVertex& vertex : m_quad.v)
    {
        vertex.col = 0xFFFFFFFF;
        vertex.z = 0.5f;
    }
    m_quad.tex = tex;
    m_quad.blend = BLEND_DEFAULT;
    m_quad.maskBlend = 0;
    SetTextureCorners(x / m_texWidth, y / m_texHeight, (x + w) / m_texWidth, (y + h) / m_texHeight);
}

// A texture the engine cannot measure counts as none: its texture
// coordinates stay finite.
float orbSprite::SurfaceWidth(HTEXTURE tex) const
{
    int width = tex ? m_orb->Texture_GetWidth(tex) : 0;
    return width > 0 ? static_cast<float>(width) : 1.0f;
}

float orbSprite::SurfaceHeight(HTEXTURE tex) const
{
    int height = tex ? m_orb->Texture_GetHeight(tex) : 0;
    return height > 0 ? static_cast<float>(height) : 1.0f;
}

void orbSprite::SetTextureCorners(float u1, float v1, float u2, float v2)
{
    m_quad.v[0].tx = u1;
    m_quad.v[0].ty = v1;
    m_quad.v[1].tx = u2;
    m_quad.v[1].ty = v1;
    m_quad.v[2].tx = u2;
    m_quad.v[2].ty = v2;
    m_quad.v[3].tx = u1;
    m_quad.v[3].ty = v2;
}

void orbSprite::ReapplyFlip()
{
    bool bX = m_bXFlip, bY = m_bYFlip, bHotSpot = m_bHSFlip;
    m_bXFlip = m_bYFlip = false;
    SetFlip(bX, bY, bHotSpot);
}

void orbSprite::SetTexture(HTEXTURE tex)
{
    m_quad.tex = tex;
    float width = SurfaceWidth(tex);
    float height = SurfaceHeight(tex);
    if (width == m_texWidth && height == m_texHeight)
        return;
    // Corner 0 and corner 2 in texels: taking them as the first and second
    // coordinates keeps a current flip.
    float x1 = m_quad.v[0].tx * m_texWidth, y1 = m_quad.v[0].ty * m_texHeight;
    float x2 = m_quad.v[2].tx * m_texWidth, y2 = m_quad.v[2].ty * m_texHeight;
    SetTextureCorners(x1 / width, y1 / height, x2 / width, y2 / height);
    m_texWidth = width;
    m_texHeight = height;
}

void orbSprite::SetTextureRect(float x, float y, float w, float h)
{
    m_tx = x;
    m_ty = y;
    m_width = w;
    m_height = h;
    SetTextureCorners(x / m_texWidth, y / m_texHeight, (x + w) / m_texWidth, (y + h) / m_texHeight);
    ReapplyFlip();
}

void orbSprite::GetTextureRect(float& x, float& y, float& w, float& h) const
{
    x = m_tx;
    y = m_ty;
    w = m_width;
    h = m_height;
}

void orbSprite::SetColor(std::uint32_t col, int i)
{
    if (i == -1)
        for (orbVertex& vertex : m_quad.v)
            vertex.col = col;
    else if (i >= 0 && i < 4)
        m_quad.v[i].col = col;
}

std::uint32_t orbSprite::GetColor(int i) const
{
    return i >= 0 && i < 4 ? m_quad.v[i].col : 0;
}

void orbSprite::SetZ(float z, int i)
{
    if (i == -1)
        for (orbVertex& vertex : m_quad.v)
            vertex.z = z;
    else if (i >= 0 && i < 4)
        m_quad.v[i].z = z;
}

void orbSprite::SetHotSpot(float x, float y)
{
    m_hotX = x;
    m_hotY = y;
}

// The hot-spot rules run before the flip flags change, so the hot spot
// follows only a flip that was already on when the call began: turning the
// horizontal flip and the hot-spot flip on in one call leaves the hot spot
// where it was. Scripts and resources are laid out for this order.
void orbSprite::SetFlip(bool bX, bool bY, bool bHotSpot)
{
    // Undo the old hot-spot flip, then apply the new one.
    if (m_bHSFlip && m_bXFlip)
        m_hotX = m_width - m_hotX;
    if (m_bHSFlip && m_bYFlip)
        m_hotY = m_height - m_hotY;
    m_bHSFlip = bHotSpot;
    if (m_bHSFlip && m_bXFlip)
        m_hotX = m_width - m_hotX;
    if (m_bHSFlip && m_bYFlip)
        m_hotY = m_height - m_hotY;

    // The mask coordinates are never swapped: a flipped sprite keeps its mask unflipped.
    auto swapTexture = [this](int a, int b) {
        std::swap(m_quad.v[a].tx, m_quad.v[b].tx);
        std::swap(m_quad.v[a].ty, m_quad.v[b].ty);
    };
    if (bX != m_bXFlip)
    {
        swapTexture(0, 1);
        swapTexture(3, 2);
        m_bXFlip = !m_bXFlip;
    }
    if (bY != m_bYFlip)
    {
        swapTexture(0, 3);
        swapTexture(1, 2);
        m_bYFlip = !m_bYFlip;
    }
    SetQuadMaskScale();
}

// The engine sizes the mask by the picture's texel span over the mask's,
// taken from the corners as drawn: a flip turns that span negative, and the
// mask would be sampled off its edge, one clamped texel over the whole
// sprite. Negating the scale along a flipped axis cancels the sign, so a
// flipped sprite shows its mask exactly as the unflipped one does.
void orbSprite::SetQuadMaskScale()
{
    m_quad.maskScaleX = m_bXFlip ? -m_maskScaleX : m_maskScaleX;
    m_quad.maskScaleY = m_bYFlip ? -m_maskScaleY : m_maskScaleY;
}

void orbSprite::SetMask(HTEXTURE maskTex, float x, float y, float w, float h)
{
    m_quad.maskTex = maskTex;
    m_maskHotX = m_maskHotY = 0.0f;
    m_maskOffsetX = m_maskOffsetY = 0.0f;
    m_quad.maskBlend = BLEND_DEFAULT;
    float width = SurfaceWidth(maskTex), height = SurfaceHeight(maskTex);
    float u1 = x / width, v1 = y / height, u2 = (x + w) / width, v2 = (y + h) / height;
    m_quad.v[0].mu = u1;
    m_quad.v[0].mv = v1;
    m_quad.v[1].mu = u2;
    m_quad.v[1].mv = v1;
    m_quad.v[2].mu = u2;
    m_quad.v[2].mv = v2;
    m_quad.v[3].mu = u1;
    m_quad.v[3].mv = v2;
}

void orbSprite::SetMaskOffset(float x, float y)
{
    m_maskOffsetX = x;
    m_maskOffsetY = y;
}

void orbSprite::GetMaskOffset(float& x, float& y) const
{
    x = m_maskOffsetX;
    y = m_maskOffsetY;
}

void orbSprite::SetMaskHotSpot(float x, float y)
{
    m_maskHotX = x;
    m_maskHotY = y;
}

void orbSprite::SetMaskScale(float x, float y)
{
    m_maskScaleX = x;
    m_maskScaleY = y;
    SetQuadMaskScale();
}

void orbSprite::GetMaskScale(float& x, float& y) const
{
    x = m_maskScaleX;
    y = m_maskScaleY;
}

void orbSprite::ComputeMaskOffset(float& u, float& v) const
{
    u = (m_maskOffsetX / m_maskScaleX - m_maskHotX) / SurfaceWidth(m_quad.maskTex);
    v = (m_maskOffsetY / m_maskScaleY - m_maskHotY) / SurfaceHeight(m_quad.maskTex);
}

void orbSprite::SetAxisAlignedCorners(float x1, float y1, float x2, float y2)
{
    m_quad.v[0].x = x1;
    m_quad.v[0].y = y1;
    m_quad.v[1].x = x2;
    m_quad.v[1].y = y1;
    m_quad.v[2].x = x2;
    m_quad.v[2].y = y2;
    m_quad.v[3].x = x1;
    m_quad.v[3].y = y2;
}

void orbSprite::Render(float x, float y)
{
    float x1 = x - m_hotX, y1 = y - m_hotY;
    float x2 = x + m_width - m_hotX, y2 = y + m_height - m_hotY;
    SetAxisAlignedCorners(x1, y1, x2, y2);
    if (m_quad.maskTex)
        ComputeMaskOffset(m_quad.maskOffsetU, m_quad.maskOffsetV);
    m_orb->Gfx_RenderQuad(&m_quad);
}

void orbSprite::RenderEx(float x, float y, float rot, float hscale, float vscale)
{
    if (vscale == 0.0f)
        vscale = hscale;
    float a1 = -m_hotX * hscale, b1 = -m_hotY * vscale;
    float a2 = (m_width - m_hotX) * hscale, b2 = (m_height - m_hotY) * vscale;
    const float corners[4][2] = {{a1, b1}, {a2, b1}, {a2, b2}, {a1, b2}};

    // No trigonometry without a rotation: the corners are exact sums.
    if (rot == 0.0f)
    {
        for (int i = 0; i < 4; ++i)
        {
            m_quad.v[i].x = corners[i][0] + x;
            m_quad.v[i].y = corners[i][1] + y;
        }
        if (m_quad.maskTex)
            ComputeMaskOffset(m_quad.maskOffsetU, m_quad.maskOffsetV);
    }
    else
    {
        float c = std::cos(rot), s = std::sin(rot);
        for (int i = 0; i < 4; ++i)
        {
            float a = corners[i][0], b = corners[i][1];
            m_quad.v[i].x = a * c - b * s + x;
            m_quad.v[i].y = a * s + b * c + y;
        }
        if (m_quad.maskTex)
        {
            float u, v;
            ComputeMaskOffset(u, v);
            m_quad.maskOffsetU = u * c - v * s;
            m_quad.maskOffsetV = v * c + u * s;
        }
    }
    m_orb->Gfx_RenderQuad(&m_quad);
}

void orbSprite::RenderStretch(float x1, float y1, float x2, float y2)
{
    SetAxisAlignedCorners(x1, y1, x2, y2);
    if (m_quad.maskTex)
    {
        // Sprite texels per screen pixel replace the mask scale; the texel
        // spans are taken unsigned, as a flip leaves the mask unflipped. A
        // rectangle of no width or height covers no pixels; its offset only
        // has to stay finite.
        float spanX = std::fabs(m_quad.v[1].tx - m_quad.v[0].tx);
        float spanY = std::fabs(m_quad.v[2].ty - m_quad.v[1].ty);
        float rx = x2 != x1 ? m_texWidth * spanX / (x2 - x1) : 0.0f;
        float ry = y2 != y1 ? m_texHeight * spanY / (y2 - y1) : 0.0f;
        m_quad.maskOffsetU = (rx * m_maskOffsetX - m_maskHotX) / SurfaceWidth(m_quad.maskTex);
        m_quad.maskOffsetV = (ry * m_maskOffsetY - m_maskHotY) / SurfaceHeight(m_quad.maskTex);
    }
    m_orb->Gfx_RenderQuad(&m_quad);
}
