// Graphics::TBitmap_t: a 32-bit BGRA pixel bitmap that owns its pixels or views a locked texture.
#pragma once

#include "engine/ORB.h"
#include "engine/Sprite/orbEngineReference.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace Graphics {

// 0xAARRGGBB: bytes B, G, R, A in memory.
typedef std::uint32_t TColor_t;

// One row of a bitmap. A row outside the picture has no pixels (width 0);
// either way the default pixel is what reads beyond the row give.
struct TBitmapRow_t
{
    int width = 0;
    TColor_t* pixels = nullptr;
    TColor_t defaultPixel = 0;
};

// The picture is width x height pixels inside rows of pitch width pixels, of
// which pitch height are allocated (for a texture: the image inside its
// padded surface). The bitmap either owns its pixel buffer or views pixels
// that belong to someone else; a view never frees them.
class TBitmap_t
{
public:
    TBitmap_t() = default;
    ~TBitmap_t();  // unlocks a texture still attached by Create
    TBitmap_t(const TBitmap_t&) = delete;
    TBitmap_t& operator=(const TBitmap_t&) = delete;

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    int PitchWidth() const { return m_pitchWidth; }
    int PitchHeight() const { return m_pitchHeight; }
    TColor_t* Pixels() const { return m_pixels; }
    TColor_t DefaultPixel() const { return m_defaultPixel; }
    void SetDefaultPixel(TColor_t pixel) { m_defaultPixel = pixel; }

    // Owns a copy of pitchWidth x pitchHeight pixels.
    void CopyFrom(const TColor_t* pixels, int width, int height, int pitchWidth, int pitchHeight);
    // Owns a copy of the other bitmap's pixels, sizes and default pixel.
    void Assign(const TBitmap_t& other);

    // Views the pixels without copying: width and height are the smaller of
    // image and surface size, the pitch is the surface. Null pixels change nothing.
    void Attach(TColor_t* pixels, int imageWidth, int imageHeight, int surfaceWidth, int surfaceHeight);
    // Forgets the viewed (or owned) pixels; the bitmap is then empty.
    void Detach();

    TBitmapRow_t Row(int y) const;

    // Locks the whole texture for writing and views its pixels as Attach
    // does, with the texture's image and surface sizes. False, with nothing
    // attached, when the texture cannot be locked (no texture, or a format
    // without 32-bit pixels). The texture stays locked until UnlockTexture.
    bool Create(HTEXTURE texture);
    // Detaches from the texture attached by Create and unlocks it.
    void UnlockTexture();

private:
    int m_width = 0;
    int m_height = 0;
    int m_pitchWidth = 0;
    int m_pitchHeight = 0;
    TColor_t* m_pixels = nullptr;
    TColor_t m_defaultPixel = 0;
    std::vector<TColor_t> m_owned;  // the pixels when the bitmap owns them

    std::optional<orbEngineReference> m_orb;  // held while a texture is attached
    HTEXTURE m_texture = 0;
};

} // namespace Graphics
