// Conversions between screen, object and frame space, and the pixel-accurate overlap of two objects.
#include "Brackwen/Engine/GameObject/GameObjectSpace.h"
#include "Brackwen/Engine/GameObject/tests/GameObjectTestSupport.h"

#include <cmath>

using Brackwen::CAnimation;
using Brackwen::CGameObjectBase;
using Brackwen::IsIntersect;

namespace {

using GameObjectSpace = GameObjectFixture;
using Intersection = GameObjectFixture;

void ExpectNear(const orbVector& actual, float x, float y)
{
    EXPECT_NEAR(actual.x, x, 1e-3f);
    EXPECT_NEAR(actual.y, y, 1e-3f);
}

TEST_F(GameObjectSpace, ConversionsUndoPositionAngleScaleAndHotSpot)
{
    // 32 x 32, hot spot (16, 16), at (100, 100) scaled by 2.
    CGameObjectBase* object = Object(PaintedAnimation(32, 32), 100, 100, 0, 2, 2);
    ExpectNear(ScreenToLocal(*object, orbVector(110, 100)), 5, 0);
    ExpectNear(LocalToScreen(*object, orbVector(5, 0)), 110, 100);
    ExpectNear(ScreenToTexture(*object, orbVector(100, 100)), 16, 16);
    ExpectNear(TextureToScreen(*object, orbVector(0, 0)), 68, 68);

    // Turned clockwise by 90 degrees with scales (2, 3): local x runs down the screen.
    object->SetAngle(static_cast<float>(M_PI / 2));
    object->SetScaleY(3);
    ExpectNear(LocalToScreen(*object, orbVector(5, 0)), 100, 110);
    ExpectNear(LocalToScreen(*object, orbVector(0, 1)), 97, 100);
    ExpectNear(ScreenToLocal(*object, orbVector(97, 110)), 5, 1);
    ExpectNear(TextureToScreen(*object, orbVector(16, 16)), 100, 100);
    ExpectNear(ScreenToTexture(*object, TextureToScreen(*object, orbVector(3, 29))), 3, 29);
}

TEST_F(GameObjectSpace, ParentsComposeIntoTheScreenTransform)
{
    CGameObjectBase* parent = Object(PaintedAnimation(2, 2), 50, 50, 0, 2, 2);
    CGameObjectBase* child = Object(PaintedAnimation(32, 32), 10, 0);
    child->AttachTo(parent);
    ExpectNear(LocalToScreen(*child, orbVector(1, 1)), 72, 52);
    ExpectNear(ScreenToTexture(*child, orbVector(70, 50)), 16, 16);
}

TEST_F(Intersection, OverlapIsDecidedByOpaqueTexelsOfBothFrames)
{
    struct Case
    {
        const char* name;
        float bx, by, bAngle;
        std::uint32_t bLeftColumn;  // colour of b's leftmost texel column
        std::uint32_t threshold;
        bool overlap;
    };
    // a: 32 x 32 at (100, 100) covers screen pixels 84..115; b likewise around (bx, by).
    const Case cases[] = {
        {"one shared column", 131, 100, 0, 0xFFFFFFFF, 0, true},
        {"touching edges", 132, 100, 0, 0xFFFFFFFF, 0, false},
        {"the shared column is transparent in b", 131, 100, 0, 0x00FFFFFF, 0, false},
        {"alpha at the threshold does not count", 131, 100, 0, 0x80FFFFFF, 0x80, false},
        {"alpha above the threshold counts", 131, 100, 0, 0x80FFFFFF, 0x7F, true},
        {"threshold 255 never overlaps", 100, 100, 0, 0xFFFFFFFF, 255, false},
        {"b turned by 45 degrees reaches into a", 136, 100, static_cast<float>(M_PI / 4), 0xFFFFFFFF, 0, true},
        {"b unturned there does not", 136, 100, 0, 0xFFFFFFFF, 0, false},
        {"b below a", 100, 132, 0, 0xFFFFFFFF, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CAnimation* bPicture = PaintedAnimation(32, 32);
        Paint(*bPicture, 0, 0, 1, 32, c.bLeftColumn);
        CGameObjectBase* a = Object(PaintedAnimation(32, 32), 100, 100);
        CGameObjectBase* b = Object(bPicture, c.bx, c.by, c.bAngle);
        EXPECT_EQ(IsIntersect(*a, *b, c.threshold), c.overlap);
        EXPECT_EQ(IsIntersect(*b, *a, c.threshold), c.overlap);
    }
}

TEST_F(Intersection, SeparatedObjectsAreRejectedWithoutATextureLock)
{
    CGameObjectBase* a = Object(PaintedAnimation(32, 32), 100, 100);
    CGameObjectBase* b = Object(PaintedAnimation(32, 32), 133, 100);
    ResetLocks();
    EXPECT_FALSE(IsIntersect(*a, *b, 0));
    EXPECT_EQ(Orb().locks, 0);
}

TEST_F(Intersection, TheSmallerFrameIsScannedAndTheLocksAreReleased)
{
    CGameObjectBase* small = Object(PaintedAnimation(32, 32), 100, 100);
    CGameObjectBase* large = Object(PaintedAnimation(64, 64), 110, 100);
    CGameObjectBase* twin = Object(PaintedAnimation(32, 32), 105, 100);
    struct Case
    {
        CGameObjectBase *a, *b, *scanned;
    };
    const Case cases[] = {{small, large, small}, {large, small, small}, {small, twin, small}, {twin, small, twin}};
    for (const Case& c : cases) {
        ResetLocks();
        EXPECT_TRUE(IsIntersect(*c.a, *c.b, 0));
        ASSERT_EQ(Orb().lockedTextures.size(), 2u);
        EXPECT_EQ(Orb().lockedTextures[0], c.scanned->GetAnimation()->GetTexture());
    }
    // Every lock was released: the textures can be locked again.
    EXPECT_TRUE(IsIntersect(*small, *large, 0));
}

TEST_F(Intersection, ObjectsSharingATextureUseOneLock)
{
    // Two frames of one 64 x 32 texture: the left one opaque on its right half only.
    std::unique_ptr<CAnimation> picture(PaintedAnimation(64, 32, 0));
    Paint(*picture, 16, 0, 16, 32, 0xFFFFFFFF);
    Paint(*picture, 32, 0, 32, 32, 0xFFFFFFFF);
    auto* left = new CAnimation(picture->GetTextureHandle(), 1, 0.0f, 0, 0, 32, 32);
    auto* right = new CAnimation(picture->GetTextureHandle(), 1, 0.0f, 32, 0, 32, 32);
    // Hot spots at the top left: a covers screen 100..131, opaque from 116 on.
    CGameObjectBase* a = Object(left, 100, 100);
    CGameObjectBase* b = Object(right, 90, 100);  // covers 90..121
    ResetLocks();
    EXPECT_TRUE(IsIntersect(*a, *b, 0));
    EXPECT_EQ(Orb().locks, 1);

    b->SetX(80);  // covers 80..111: only a's transparent half
    EXPECT_FALSE(IsIntersect(*a, *b, 0));
}

// Scripts set frame rectangles freely; one reaching past the shared texture's surface must not
// read past it. Out there the frame is transparent.
TEST_F(Intersection, AFramePastTheSurfaceOfASharedTextureIsTransparentThere)
{
    std::unique_ptr<CAnimation> picture(PaintedAnimation(64, 32));
    auto* inside = new CAnimation(picture->GetTextureHandle(), 1, 0.0f, 0, 0, 32, 32);
    // Texels 48..79 x 16..47 of a 64 x 32 surface: only its top-left 16 x 16 are on it.
    auto* overhanging = new CAnimation(picture->GetTextureHandle(), 1, 0.0f, 48, 16, 32, 32);
    CGameObjectBase* a = Object(inside, 100, 100);  // covers 100..131
    CGameObjectBase* b = Object(overhanging, 120, 120);
    EXPECT_TRUE(IsIntersect(*a, *b, 0));
    EXPECT_TRUE(IsIntersect(*b, *a, 0));
    b->SetXY(84, 84);  // only its part off the surface covers a
    EXPECT_FALSE(IsIntersect(*a, *b, 0));
    EXPECT_FALSE(IsIntersect(*b, *a, 0));
}

TEST_F(Intersection, AFlippedObjectIsTestedAsDrawn)
{
    // b is opaque on its left half only; flipped, that half is drawn on its right.
    CAnimation* bPicture = PaintedAnimation(32, 32, 0);
    Paint(*bPicture, 0, 0, 16, 32, 0xFFFFFFFF);
    CGameObjectBase* a = Object(PaintedAnimation(32, 32), 100, 100);
    CGameObjectBase* b = Object(bPicture, 120, 100);  // b's left half (104..119) covers a
    EXPECT_TRUE(IsIntersect(*a, *b, 0));
    bPicture->SetFlip(true, false, false);
    EXPECT_FALSE(IsIntersect(*a, *b, 0));
}

} // namespace
