// orbSprite: a rectangle of a texture drawn as one quad, with hot spot, flips, colours, blend mode and mask.
#pragma once

#include "Brackwen/Core/ScriptRef.h"
#include "engine/ORB.h"
#include "engine/Sprite/orbEngineReference.h"

#include <cstdint>

// The default state of a drawn quad: every vertex field 0, no texture, no
// mask (mask offset 0, mask scale 1), stencil mode 0, clamped. The blend and
// mask blend fields are left as they are.
void orbDefaultQuad(orbQuad& quad);

// A plain value: it holds texture handles but owns no texture; whoever owns
// the textures keeps them alive while the sprite draws. Copies are
// independent and each holds its own engine reference.
//
// Corners are numbered 0 top-left, 1 top-right, 2 bottom-right, 3 bottom-left
// of the unflipped rectangle. Texture coordinates are texels divided by the
// texture's surface size (1 x 1 without a texture).
class orbSprite
{
public:
    // The texture rectangle (x, y, w, h) is in texels; its size is also the
    // sprite's size on screen at scale 1.
    orbSprite(HTEXTURE tex, float x, float y, float w, float h);

    // The hot spot on (x, y).
    void Render(float x, float y);
    // Rotated by rot radians about the hot spot and scaled; vscale 0 means hscale.
    void RenderEx(float x, float y, float rot, float hscale, float vscale = 0.0f);
    // Over the screen rectangle; the hot spot is not used.
    void RenderStretch(float x1, float y1, float x2, float y2);

    // Keeps the rectangle in texels (and the flips) when the new texture's
    // surface size differs.
    void SetTexture(HTEXTURE tex);
    HTEXTURE GetTexture() const { return m_quad.tex; }
    // The quad as the last drawing or frame change left it.
    const orbQuad& GetQuad() const { return m_quad; }
    // Keeps the flips.
    void SetTextureRect(float x, float y, float w, float h);
    void GetTextureRect(float& x, float& y, float& w, float& h) const;
    // The top-left texel of the rectangle drawn now (an animation's current frame), flipped or not.
    void GetDrawnTextureOrigin(float& x, float& y) const
    {
        x = (m_quad.v[0].tx < m_quad.v[1].tx ? m_quad.v[0].tx : m_quad.v[1].tx) * m_texWidth;
        y = (m_quad.v[0].ty < m_quad.v[3].ty ? m_quad.v[0].ty : m_quad.v[3].ty) * m_texHeight;
    }
    float GetWidth() const { return m_width; }
    float GetHeight() const { return m_height; }

    // Corner i (0..3), or all four for -1; any other index changes nothing.
    void SetColor(std::uint32_t col, int i = -1);
    // Corner i's colour; 0 for an index outside 0..3.
    std::uint32_t GetColor(int i = 0) const;
    // Depth of corner i (0..3), or of all four for -1; any other index changes nothing.
    void SetZ(float z, int i = -1);

    // In sprite pixels from the rectangle's top-left corner.
    void SetHotSpot(float x, float y);
    float GetHotX() const { return m_hotX; }
    float GetHotY() const { return m_hotY; }

    // bHotSpot makes the hot spot flip with the picture; see orbSprite.cpp for
    // the order in which the two take effect. The mask does not flip.
    void SetFlip(bool bX, bool bY, bool bHotSpot);
    bool GetFlipX() const { return m_bXFlip; }
    bool GetFlipY() const { return m_bYFlip; }

    void SetBlendMode(int blend) { m_quad.blend = blend; }
    int GetBlendMode() const { return m_quad.blend; }
    // Clamped texture addressing when true, wrapped when false.
    void SetClampMode(bool clamp) { m_quad.clamp = clamp; }
    bool GetClampMode() const { return m_quad.clamp; }

    // The mask texture and its rectangle (mask texels) that covers the sprite;
    // texture 0 with an empty rectangle removes the mask. Resets the mask
    // offset and hot spot, keeps the mask scale.
    void SetMask(HTEXTURE maskTex, float x, float y, float w, float h);
    // Moves the mask with the sprite, in sprite pixels.
    void SetMaskOffset(float x, float y);
    void GetMaskOffset(float& x, float& y) const;
    // Moves the mask the other way, in mask texels.
    void SetMaskHotSpot(float x, float y);
    // One sprite texel covers 1 / scale mask texels, flipped or not.
    void SetMaskScale(float x, float y);
    void GetMaskScale(float& x, float& y) const;

    // Shared with every Lua value naming this sprite or animation, which reads as gone once its
    // owner (an entity, a game object, a control, the resource manager, or the script through
    // "DeleteAnimation") has deleted it.
    const std::shared_ptr<bool>& GetLifeToken() const { return m_life.Token(); }

protected:
    // Writes (u1, v1)-(u2, v2) to the corners unflipped: 0 (u1, v1), 1 (u2, v1),
    // 2 (u2, v2), 3 (u1, v2).
    void SetTextureCorners(float u1, float v1, float u2, float v2);
    // Puts the current flips back on freshly written texture coordinates.
    void ReapplyFlip();

    orbEngineReference m_orb;
    orbQuad m_quad;
    float m_tx, m_ty, m_width, m_height;
    float m_texWidth, m_texHeight;
    float m_hotX = 0.0f, m_hotY = 0.0f;
    bool m_bXFlip = false, m_bYFlip = false, m_bHSFlip = false;
    float m_maskHotX = 0.0f, m_maskHotY = 0.0f;
    float m_maskOffsetX = 0.0f, m_maskOffsetY = 0.0f;
    // The mask scale as set; the quad carries it with the flips' signs.
    float m_maskScaleX = 1.0f, m_maskScaleY = 1.0f;

private:
    // The surface size of a texture; 1 for none.
    float SurfaceWidth(HTEXTURE tex) const;
    float SurfaceHeight(HTEXTURE tex) const;
    // Writes the mask scale to the quad, negated along each flipped axis.
    void SetQuadMaskScale();
    // The mask offset of Render and RenderEx, before any rotation.
    void ComputeMaskOffset(float& u, float& v) const;
    // Corners of an unrotated quad from its top-left and bottom-right.
    void SetAxisAlignedCorners(float x1, float y1, float x2, float y2);

    CScriptLife m_life;
};
