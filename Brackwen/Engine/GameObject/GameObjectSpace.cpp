// The affine maps of a game object, and the texel scan behind IsIntersect.
#include "Brackwen/Engine/GameObject/GameObjectSpace.h"

#include "Brackwen/Engine/GameObject/GameObjectBase.h"
#include "engine/Math2D.h"

#include <algorithm>
#include <cmath>

namespace Brackwen {

namespace {

// Maps frame pixels to the screen. It moves the hot spot to the origin, scales, rotates and then
// moves to the screen position; scaling before rotating keeps the scale along the object's own
// axes. With hot spot (16, 16), scale 2 and position (100, 100), pixel (0, 0) lands on (68, 68),
// as the Lua test checks.
SMatrix2D TextureToScreenMatrix(const CGameObjectBase& object)
{
    const CAnimation& animation = *object.GetAnimation();
    SMatrix2D m;
    m.Translate(-animation.GetHotX(), -animation.GetHotY());
    m.Scale(object.GetScrScaleX(), object.GetScrScaleY());
    m.Rotate(object.GetScrAngle());
    m.Translate(object.GetScrX(), object.GetScrY());
    return m;
}

// The inverse of the matrix above: the same steps in reverse order, each one negated or inverted.
SMatrix2D ScreenToTextureMatrix(const CGameObjectBase& object)
{
    const CAnimation& animation = *object.GetAnimation();
    SMatrix2D m;
    m.Translate(-object.GetScrX(), -object.GetScrY());
    m.Rotate(-object.GetScrAngle());
    m.Scale(1.0f / object.GetScrScaleX(), 1.0f / object.GetScrScaleY());
    m.Translate(animation.GetHotX(), animation.GetHotY());
    return m;
}

orbVector Apply(const SMatrix2D& m, const orbVector& point)
{
    const SPoint2D mapped = m.TransformPoint({point.x, point.y});
    return orbVector(mapped.x, mapped.y);
}

// Frame pixels of `from` to frame pixels of `to`.
SMatrix2D FrameToFrame(const CGameObjectBase& from, const CGameObjectBase& to)
{
    // The first object's pixel-to-screen step followed by the second object's screen-to-pixel
    // step, so the product maps pixels of one frame straight into the other.
    SMatrix2D m = TextureToScreenMatrix(from);
    m.Multiply(ScreenToTextureMatrix(to));
    return m;
}

bool Inside(const SPoint2D& p, float width, float height)
{
    // Half-open bounds: in a 32-wide frame, x = 32.0 is already outside.
    return p.x >= 0.0f && p.x < width && p.y >= 0.0f && p.y < height;
}

// True when the four corner pixels of `from` all land on one outer side of `to`'s frame.
bool CornersMiss(const CGameObjectBase& from, const CGameObjectBase& to)
{
    // Only the four corners are mapped. When they straddle an edge, for example a rotated frame
    // crossing a corner, nothing is rejected here and the texel scan decides.
    const SMatrix2D m = FrameToFrame(from, to);
    // The corners are the last pixel indices, width - 1 and height - 1, not the far edges of the
    // frame.
    const float right = from.GetAnimation()->GetWidth() - 1.0f, bottom = from.GetAnimation()->GetHeight() - 1.0f;
    const float width = to.GetAnimation()->GetWidth(), height = to.GetAnimation()->GetHeight();
    const SPoint2D corners[4] = {m.TransformPoint({0.0f, 0.0f}), m.TransformPoint({0.0f, bottom}),
                                 m.TransformPoint({right, 0.0f}), m.TransformPoint({right, bottom})};
    bool left = true, beyondRight = true, above = true, below = true;
    for (const SPoint2D& c : corners) {
        left = left && c.x < 0.0f;
        beyondRight = beyondRight && c.x >= width;
        above = above && c.y < 0.0f;
        below = below && c.y >= height;
    }
    // Tests separation only along the second frame's axes, which is why IsIntersect calls this in
    // both directions.
    return left || beyondRight || above || below;
}

// The alpha bytes of one object's current frame, read from a locked texture. Pixels are
// addressed as drawn: a flipped frame reads its texels mirrored. A frame rectangle may reach past
// the texture's surface (scripts set frames freely); texels out there read as transparent.
struct SFrameView
{
    const std::uint32_t* origin = nullptr;  // the frame's top-left texel
    int pitch = 0;                          // surface width
    int width = 0, height = 0;
    int surfaceColumns = 0, surfaceRows = 0;  // of the frame, the part on the surface
    bool flipX = false, flipY = false;

    std::uint32_t Alpha(int column, int row) const
    {
        // A flip mirrors within the frame: with width 8, column 0 reads x 7.
        const int x = flipX ? width - 1 - column : column;
        const int y = flipY ? height - 1 - row : row;
        // Texels off the surface read as alpha 0, so they never count as covered.
        if (x < 0 || x >= surfaceColumns || y < 0 || y >= surfaceRows)
            return 0;
        // The pointer steps in whole texels, and rows are stepped by the full texture width even
        // inside a rectangle lock.
        return origin[static_cast<std::ptrdiff_t>(y) * pitch + x] >> 24;
    }
};

struct SFrameRect
{
    int x, y, width, height;
};

SFrameRect FrameRect(const CAnimation& animation)
{
    float x, y;
    animation.GetDrawnTextureOrigin(x, y);
    // The frame origin is truncated to whole texels.
    return {static_cast<int>(x), static_cast<int>(y), static_cast<int>(animation.GetWidth()),
            static_cast<int>(animation.GetHeight())};
}

// Read locks that are released on every way out. One lock serves two frames of one texture,
// which the engine could not lock twice.
class CFrameLocks
{
public:
    CFrameLocks(const CAnimation& scanned, const CAnimation& target) : m_orb(orbCreate())
    {
        const HTEXTURE scannedTexture = scanned.GetTexture(), targetTexture = target.GetTexture();
        // Two frames on one texture share a single whole-texture lock, with each view offset into
        // it. Different textures lock only their frame rectangles, and each view starts at the
        // first texel of its own lock.
        if (scannedTexture == targetTexture) {
            Lock(scannedTexture, nullptr);
            m_scanned = View(scanned, m_locked[0], true);
            m_target = View(target, m_locked[0], true);
        } else {
            const SFrameRect scannedRect = FrameRect(scanned), targetRect = FrameRect(target);
            Lock(scannedTexture, &scannedRect);
            Lock(targetTexture, &targetRect);
            m_scanned = View(scanned, m_locked[0], false);
            m_target = View(target, m_locked[1], false);
        }
    }

    ~CFrameLocks()
    {
        // Unlocks only the locks that succeeded; m_count counts attempts, never more than two.
        for (int i = 0; i < m_count; ++i)
            if (m_locked[i])
                m_orb->Texture_Unlock(m_textures[i]);
        m_orb->Release();
    }

    CFrameLocks(const CFrameLocks&) = delete;
    CFrameLocks& operator=(const CFrameLocks&) = delete;

    // False when either lock failed or either frame starts off its surface, because in both cases
    // the view's origin stays null.
    bool Ok() const { return m_scanned.origin && m_target.origin; }
    const SFrameView& Scanned() const { return m_scanned; }
    const SFrameView& Target() const { return m_target; }

private:
    void Lock(HTEXTURE texture, const SFrameRect* rect)
    {
        m_textures[m_count] = texture;
        m_locked[m_count] = rect ? m_orb->Texture_Lock(texture, true, rect->x, rect->y, rect->width, rect->height)
                                 : m_orb->Texture_Lock(texture, true);
        ++m_count;
    }

    SFrameView View(const CAnimation& animation, const std::uint32_t* pixels, bool wholeTexture) const
    {
        SFrameView view;
        const SFrameRect rect = FrameRect(animation);
        view.pitch = m_orb->Texture_GetWidth(animation.GetTexture());
        view.width = rect.width;
        view.height = rect.height;
        view.flipX = animation.GetFlipX();
        view.flipY = animation.GetFlipY();
        const int surfaceHeight = m_orb->Texture_GetHeight(animation.GetTexture());
        // A frame that starts off the surface has no texel to read.
        if (rect.x < 0 || rect.y < 0 || rect.x >= view.pitch || rect.y >= surfaceHeight)
            return view;
        // Clips the frame to the surface: a 64-wide surface with a frame at x 50, 32 wide, leaves
        // 14 readable columns.
        view.surfaceColumns = std::min(rect.width, view.pitch - rect.x);
        view.surfaceRows = std::min(rect.height, surfaceHeight - rect.y);
        if (pixels)
            view.origin = wholeTexture ? pixels + static_cast<std::ptrdiff_t>(rect.y) * view.pitch + rect.x : pixels;
        return view;
    }

    ORB* m_orb;
    HTEXTURE m_textures[2] = {};
    const std::uint32_t* m_locked[2] = {};
    int m_count = 0;
    SFrameView m_scanned, m_target;
};

float Area(const CAnimation& animation)
{
    return animation.GetWidth() * animation.GetHeight();
}

} // namespace

orbVector LocalToScreen(const CGameObjectBase& object, const orbVector& point)
{
    // Unlike the texture maps, there is no hot-spot step here, so local (0, 0) is the screen
    // position. With position (100, 100) and scale 2, local (5, 0) becomes (110, 100).
    SMatrix2D m;
    m.Scale(object.GetScrScaleX(), object.GetScrScaleY());
    m.Rotate(object.GetScrAngle());
    m.Translate(object.GetScrX(), object.GetScrY());
    return Apply(m, point);
}

orbVector ScreenToLocal(const CGameObjectBase& object, const orbVector& point)
{
    SMatrix2D m;
    m.Translate(-object.GetScrX(), -object.GetScrY());
    m.Rotate(-object.GetScrAngle());
    m.Scale(1.0f / object.GetScrScaleX(), 1.0f / object.GetScrScaleY());
    return Apply(m, point);
}

orbVector TextureToScreen(const CGameObjectBase& object, const orbVector& point)
{
    return Apply(TextureToScreenMatrix(object), point);
}

orbVector ScreenToTexture(const CGameObjectBase& object, const orbVector& point)
{
    return Apply(ScreenToTextureMatrix(object), point);
}

bool IsIntersect(const CGameObjectBase& a, const CGameObjectBase& b, std::uint32_t threshold)
{
    // Alpha is a byte, so no texel can be above 255; the result is false without locking anything.
    if (threshold >= 255)
        return false;
    // Each call only finds a gap along one frame's axes, so both directions are tried.
    if (CornersMiss(a, b) || CornersMiss(b, a))
        return false;

    // Scanning the smaller frame needs fewer texel lookups; on a tie, a is scanned.
    const bool scanA = Area(*a.GetAnimation()) <= Area(*b.GetAnimation());
    const CGameObjectBase& scanned = scanA ? a : b;
    const CGameObjectBase& target = scanA ? b : a;
    const CFrameLocks locks(*scanned.GetAnimation(), *target.GetAnimation());
    if (!locks.Ok())
        return false;

    const SFrameView& from = locks.Scanned();
    const SFrameView& to = locks.Target();
    const SMatrix2D m = FrameToFrame(scanned, target);
    for (int row = 0; row < from.height; ++row)
        for (int column = 0; column < from.width; ++column) {
            if (from.Alpha(column, row) <= threshold)
                continue;
            const SPoint2D p = m.TransformPoint({static_cast<float>(column), static_cast<float>(row)});
            // Checked before the truncation below, because the cast rounds toward zero: without
            // this test, -0.5 would read column 0.
            if (!Inside(p, static_cast<float>(to.width), static_cast<float>(to.height)))
                continue;
            // Returns at the first texel that is above the threshold in both frames.
            if (to.Alpha(static_cast<int>(p.x), static_cast<int>(p.y)) > threshold)
                return true;
        }
    return false;
}

} // namespace Brackwen
