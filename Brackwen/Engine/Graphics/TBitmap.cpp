// Owned and viewed pixel bitmaps, and views of locked textures.
#include "Brackwen/Engine/Graphics/TBitmap.h"

#include <algorithm>

namespace Graphics {

TBitmap_t::~TBitmap_t()
{
    // Releases a texture lock still held from Create.
    UnlockTexture();
}

void TBitmap_t::CopyFrom(const TColor_t* pixels, int width, int height, int pitchWidth, int pitchHeight)
{
    // Any texture view is dropped and unlocked before the copy replaces it.
    UnlockTexture();
    // The whole padded pitchWidth * pitchHeight buffer is copied, and the size_t cast keeps the
    // product from overflowing int.
    m_owned.assign(pixels, pixels + static_cast<size_t>(pitchWidth) * pitchHeight);
    // The pixel pointer is into m_owned, so it stays valid only until m_owned is cleared or
    // refilled.
    m_pixels = m_owned.data();
    m_width = width;
    m_height = height;
    m_pitchWidth = pitchWidth;
    m_pitchHeight = pitchHeight;
}

void TBitmap_t::Assign(const TBitmap_t& other)
{
    // Assigning from itself would refill m_owned from its own storage.
    if (&other == this)
        return;
    // An empty source leaves this bitmap empty too, but the default pixel is still copied.
    if (other.m_pixels)
        CopyFrom(other.m_pixels, other.m_width, other.m_height, other.m_pitchWidth, other.m_pitchHeight);
    else
        Detach();
    m_defaultPixel = other.m_defaultPixel;
}

void TBitmap_t::Attach(TColor_t* pixels, int imageWidth, int imageHeight, int surfaceWidth, int surfaceHeight)
{
    // With null pixels, the previous contents are kept.
    if (!pixels)
        return;
    m_owned.clear();
    // The owned buffer is freed, since the view replaces it.
    m_owned.shrink_to_fit();
    m_pixels = pixels;
    // For example, a 100-pixel-wide image on a 128-pixel surface gives width 100 and pitch 128.
    m_width = std::min(surfaceWidth, imageWidth);
    m_height = std::min(surfaceHeight, imageHeight);
    m_pitchWidth = surfaceWidth;
    m_pitchHeight = surfaceHeight;
}

void TBitmap_t::Detach()
{
    m_owned.clear();
    m_owned.shrink_to_fit();
    m_pixels = nullptr;
    m_width = m_height = m_pitchWidth = m_pitchHeight = 0;
}

TBitmapRow_t TBitmap_t::Row(int y) const
{
    TBitmapRow_t row;
    row.defaultPixel = m_defaultPixel;
    // Rows outside the picture, or any row of an empty bitmap, keep width 0 and null pixels but
    // still carry the default pixel.
    if (m_pixels && y >= 0 && y < m_height)
    {
        row.width = m_width;
        row.pixels = m_pixels + static_cast<size_t>(y) * m_pitchWidth;
    }
    return row;
}

bool TBitmap_t::Create(HTEXTURE texture)
{
    // An earlier lock is released first, so a failed Create leaves nothing attached.
    UnlockTexture();
    if (!texture)
        return false;
    orbEngineReference orb;
    TColor_t* pixels = orb->Texture_Lock(texture, false);
    if (!pixels)
        return false;
    // The calls with true give the image size and the plain calls give the padded surface size,
    // matching Attach's argument order.
    Attach(pixels, orb->Texture_GetWidth(texture, true), orb->Texture_GetHeight(texture, true),
           orb->Texture_GetWidth(texture), orb->Texture_GetHeight(texture));
    // Holding the engine reference marks a lock that UnlockTexture must release.
    m_orb = orb;
    m_texture = texture;
    return true;
}

void TBitmap_t::UnlockTexture()
{
    if (!m_orb)
        return;
    // The view is detached before unlocking, so no pointer into the unlocked pixels remains.
    Detach();
    (*m_orb)->Texture_Unlock(m_texture);
    m_orb.reset();
    m_texture = 0;
}

} // namespace Graphics
