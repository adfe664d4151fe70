// Screen points mapped into the pixels of a drawn animation: transforms, flips, frame edges and alpha.
#include "Brackwen/Engine/GameObject/HitTest.h"
#include "Brackwen/Engine/GameObject/tests/GameObjectTestSupport.h"

#include <cmath>
#include <limits>

using Brackwen::CAnimation;
using Brackwen::CountLines;
using Brackwen::IsPointOverAnimation;
using Brackwen::IsSpritePixelOpaque;
using Brackwen::IsTexelOpaque;

namespace {

constexpr std::uint32_t kOpaque = 0xFF102030;
constexpr std::uint32_t kClearWhite = 0x00FFFFFF;  // transparent whatever the colour
constexpr std::uint32_t kFaint = 0x01000000;       // alpha 1

// A 4 x 4 picture, hot spot (2, 2): the left two columns opaque, the right two transparent,
// except texel (3, 0) with alpha 1.
CAnimation* HalfOpaque()
{
    CAnimation* animation = PaintedAnimation(4, 4, kClearWhite);
    Paint(*animation, 0, 0, 2, 4, kOpaque);
    // Texel (3, 0) lies in the transparent right half.
    Paint(*animation, 3, 0, 1, 1, kFaint);
    return animation;
}

using HitTests = GameObjectFixture;

TEST_F(HitTests, PointsAreMappedThroughTheObjectsScreenTransform)
{
    const float quarter = static_cast<float>(M_PI / 2);
    struct Case
    {
        const char* name;
        float angle, scaleX, scaleY;
        bool flipX;
        float x, y;
        bool hit;
    };
    // Unturned and unscaled, the frame covers screen 98 to 102 on each axis, and column = x - 98.
    // So x 99 gives column 1 (opaque), x 101 gives column 3 (clear), and x 102 falls past column
    // 3. Turned clockwise, local x runs down the screen, so the opaque half lies above y 100. At
    // scale 2, column = (x - 100) / 2 + 2, so x 96.5 gives column 0.25. Flipping mirrors the
    // columns: column c is read as 3 - c.
    const Case cases[] = {
        {"opaque half", 0, 1, 1, false, 99, 100, true},
        {"transparent half", 0, 1, 1, false, 101, 100, false},
        {"alpha 1 counts", 0, 1, 1, false, 101.5f, 98.5f, true},
        {"left edge is inside", 0, 1, 1, false, 98, 100, true},
        {"just left of the frame", 0, 1, 1, false, 97.9f, 100, false},
        {"right edge is outside", 0, 1, 1, false, 102, 101, false},
        {"bottom edge is outside", 0, 1, 1, false, 99, 102, false},
        {"turned 90: drawn above the centre", quarter, 1, 1, false, 100, 99, true},
        {"turned 90: below the centre", quarter, 1, 1, false, 100, 101, false},
        {"turned 90: where it would be unturned", quarter, 1, 1, false, 99, 100.5f, false},
        {"scaled 2 covers twice the texels", 0, 2, 2, false, 96.5f, 100, true},
        {"scaled 2, beyond the doubled frame", 0, 2, 2, false, 95.9f, 100, false},
        {"x scale 0 is never hit", 0, 0, 1, false, 100, 100, false},
        {"y scale 0 is never hit", 0, 1, 0, false, 99, 100, false},
        {"flipped: the opaque half is drawn on the right", 0, 1, 1, true, 101, 100, true},
        {"flipped: the left half is transparent", 0, 1, 1, true, 99, 100, false},
        {"flipped: the faint texel moves to the left edge", 0, 1, 1, true, 98.5f, 98.5f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case builds a fresh animation and object; the flip is set horizontally only.
        CAnimation* animation = HalfOpaque();
        animation->SetFlip(c.flipX, false, false);
        Brackwen::CGameObjectBase* object = Object(animation, 100, 100, c.angle, c.scaleX, c.scaleY);
        EXPECT_EQ(IsPointOverAnimation(*object, animation, orbVector(c.x, c.y)), c.hit);
    }
}

TEST_F(HitTests, AParentsTransformCountsAndNoAnimationIsNoHit)
{
    CAnimation* animation = HalfOpaque();
    // The parent at (100, 100) with scale 2 doubles the child about that point. 96.5 maps to
    // column 0.25 (opaque), and 102.5 maps to column 3.25, row 2 (clear).
    Brackwen::CGameObjectBase* parent = Object(PaintedAnimation(2, 2), 100, 100, 0, 2, 2);
    Brackwen::CGameObjectBase* child = Object(animation);
    child->AttachTo(parent);
    EXPECT_TRUE(IsPointOverAnimation(*child, animation, orbVector(96.5f, 100)));
    EXPECT_FALSE(IsPointOverAnimation(*child, animation, orbVector(102.5f, 100)));
    // A zero parent x scale makes the composed transform impossible to invert, so nothing is hit.
    parent->SetScaleX(0);
    EXPECT_FALSE(IsPointOverAnimation(*child, animation, orbVector(100, 100)));
    EXPECT_FALSE(IsPointOverAnimation(*child, nullptr, orbVector(100, 100)));
}

TEST_F(HitTests, TheTexelComesFromTheCurrentFrame)
{
    // Two 4 x 4 frames side by side: the first opaque, the second transparent.
    std::unique_ptr<CAnimation> picture(PaintedAnimation(8, 4, kClearWhite));
    Paint(*picture, 0, 0, 4, 4, kOpaque);
    // Frame 0 is texels 0 to 3 and frame 1 is texels 4 to 7 of the shared texture; the painted
    // picture is freed at the end of scope.
    CAnimation* animation = new CAnimation(picture->GetTextureHandle(), 2, 0.0f, 0, 0, 4, 4);
    Brackwen::CGameObjectBase* object = Object(animation, 50, 50);
    // The same screen point is read from whichever frame is current.
    EXPECT_TRUE(IsPointOverAnimation(*object, animation, orbVector(51, 51)));
    animation->SetFrame(1);
    EXPECT_FALSE(IsPointOverAnimation(*object, animation, orbVector(51, 51)));
}

TEST_F(HitTests, PointsOutsideTheFrameCostNoLock)
{
    CAnimation* animation = HalfOpaque();
    Brackwen::CGameObjectBase* object = Object(animation, 100, 100);
    ResetLocks();
    // Both points lie outside the rectangle: sprite x 5 plus hot spot 2 is column 7, past column
    // 3. They are rejected before any texture lock.
    EXPECT_FALSE(IsPointOverAnimation(*object, animation, orbVector(150, 100)));
    EXPECT_FALSE(IsSpritePixelOpaque(*animation, 5, 0));
    EXPECT_EQ(Orb().locks, 0);
    EXPECT_TRUE(IsPointOverAnimation(*object, animation, orbVector(99, 100)));
    EXPECT_EQ(Orb().locks, 1);
}

TEST_F(HitTests, SpritePixelsAreRelativeToTheHotSpot)
{
    std::unique_ptr<CAnimation> animation(HalfOpaque());
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        const char* name;
        float x, y;
        bool opaque;
    };
    // Column = x + 2 and row = y + 2. So -2.5 gives column -0.5, which counts as outside rather
    // than rounding into column 0. A NaN coordinate also counts as outside.
    const Case cases[] = {
        {"under the hot spot (column 2)", 0, 0, false},
        {"one left of it", -1, 0, true},
        {"the left edge", -2, -2, true},
        {"left of the rectangle", -2.5f, 0, false},
        {"the faint texel", 1, -2, true},
        {"the right edge", 2, 0, false},
        {"NaN", nan, 0, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsSpritePixelOpaque(*animation, c.x, c.y), c.opaque) << c.name;
}

TEST_F(HitTests, TexelPointsPastThePictureWrap)
{
    std::unique_ptr<CAnimation> animation(HalfOpaque());
    // Texel coordinates wrap modulo the picture size. 1.9 is column 1 (opaque) and 2 is column 2
    // (clear); (5, 7) wraps to column 1, row 3, and 6 wraps to column 2.
    EXPECT_TRUE(IsTexelOpaque(*animation, orbVector(1.9f, 3)));
    EXPECT_FALSE(IsTexelOpaque(*animation, orbVector(2, 3)));
    EXPECT_TRUE(IsTexelOpaque(*animation, orbVector(5, 7)));  // column 1, row 3
    EXPECT_FALSE(IsTexelOpaque(*animation, orbVector(6, 0)));
}

TEST(CountLines, CountsNewlineBytesPlusOne)
{
    // Only '\n' bytes are counted: the empty string gives 1, a trailing newline adds a line, and
    // "\r\n\r\n" holds two newlines, giving 3.
    EXPECT_EQ(CountLines(""), 1);
    EXPECT_EQ(CountLines("one"), 1);
    EXPECT_EQ(CountLines("one\ntwo\n"), 3);
    EXPECT_EQ(CountLines("\r\n\r\n"), 3);
}

} // namespace
