// Rectangles, the affine matrix, point rotation and orbRect.
#include "engine/Math2D.h"
#include "engine/ORB.h"
#include "engine/orbRect.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr float kPi = 3.14159265358979f;

// Each field is compared with EXPECT_FLOAT_EQ, which accepts a difference of a few units in the
// last place, so computed edges need not match bit for bit.
void ExpectRect(const SRect2D& r, float x, float y, float w, float h)
{
    EXPECT_FLOAT_EQ(r.x, x);
    EXPECT_FLOAT_EQ(r.y, y);
    EXPECT_FLOAT_EQ(r.width, w);
    EXPECT_FLOAT_EQ(r.height, h);
}

} // namespace

TEST(SRect2D, UnionIntersectionAndTheNullRectangle)
{
    // Each row holds two rectangles, their expected union and intersection, and whether they
    // intersect. The null rectangle leaves the other rectangle unchanged in both union and
    // intersection, and still counts as intersecting. For disjoint rectangles the intersection is
    // null; for {0,0,2,2} and {3,0,2,2} the union runs from x 0 to x 5, so its width is 5.
    struct { SRect2D a, b; SRect2D unionRect, intersection; bool intersects; } cases[] = {
        {kNullRect2D, {1, 2, 3, 4}, {1, 2, 3, 4}, {1, 2, 3, 4}, true},
        {{1, 2, 3, 4}, kNullRect2D, {1, 2, 3, 4}, {1, 2, 3, 4}, true},
        {{0, 0, 2, 2}, {1, 1, 2, 2}, {0, 0, 3, 3}, {1, 1, 1, 1}, true},
        // Touching edges give a rectangle of zero width, which is not null.
        {{0, 0, 2, 2}, {2, 0, 2, 2}, {0, 0, 4, 2}, {2, 0, 0, 2}, true},
        {{0, 0, 2, 2}, {3, 0, 2, 2}, {0, 0, 5, 2}, kNullRect2D, false},
        {{0, 0, 2, 2}, {0, 5, 2, 2}, {0, 0, 2, 7}, kNullRect2D, false},
    };
    for (const auto& c : cases)
    {
        SRect2D u = SRect2D::Union(c.a, c.b);
        ExpectRect(u, c.unionRect.x, c.unionRect.y, c.unionRect.width, c.unionRect.height);
        SRect2D i = SRect2D::Intersection(c.a, c.b);
        ExpectRect(i, c.intersection.x, c.intersection.y, c.intersection.width, c.intersection.height);
        // The touching-edges row expects true here, matching its zero-width intersection, which is
        // not null.
        EXPECT_EQ(SRect2D::Intersects(c.a, c.b), c.intersects);
    }
    EXPECT_TRUE(kNullRect2D.IsNull());
    // A rectangle with a tiny non-zero height is not null, so IsNull does not treat near-zero
    // sizes as empty.
    EXPECT_FALSE((SRect2D{0, 0, 0, 0.001f}).IsNull());
}

TEST(SPoint2D, EqualityAndNull)
{
    // Only the point with both coordinates zero is null; one non-zero coordinate is enough to make
    // it not null.
    EXPECT_TRUE((SPoint2D{0, 0}).IsNull());
    EXPECT_FALSE((SPoint2D{0, 1}).IsNull());
    EXPECT_EQ((SPoint2D{1, 2}), (SPoint2D{1, 2}));
    EXPECT_NE((SPoint2D{1, 2}), (SPoint2D{2, 1}));
}

TEST(SMatrix2D, OperationsApplyAfterWhatTheMatrixAlreadyDoes)
{
    SMatrix2D m;
    m.Translate(10, 0);
    m.Scale(2, 3);
    // Moved first, then scaled.
    SPoint2D p = m.TransformPoint({1, 1});
    EXPECT_FLOAT_EQ(p.x, 22);
    EXPECT_FLOAT_EQ(p.y, 3);

    SMatrix2D n;
    n.Scale(2, 3);
    n.Translate(10, 0);
    // In the other order, (1,1) is scaled to (2,3), then moved to (12,3).
    p = n.TransformPoint({1, 1});
    EXPECT_FLOAT_EQ(p.x, 12);
    EXPECT_FLOAT_EQ(p.y, 3);

    SMatrix2D r;
    r.Rotate(kPi / 2);
    // A positive angle of pi/2 takes the x axis to +y. EXPECT_NEAR is used because sin and cos of
    // the float kPi are not exact.
    p = r.TransformPoint({1, 0});
    EXPECT_NEAR(p.x, 0, 1e-6);
    EXPECT_NEAR(p.y, 1, 1e-6);

    // Multiply: this matrix first, then the other.
    SMatrix2D first, then;
    first.Translate(5, 0);
    then.Rotate(kPi);
    first.Multiply(then);
    // Multiply applies this matrix first, then the other: (1,2) is translated to (6,2), then
    // rotated by pi to (-6,-2).
    p = first.TransformPoint({1, 2});
    EXPECT_NEAR(p.x, -6, 1e-5);
    EXPECT_NEAR(p.y, -2, 1e-5);

    first.Identity();
    // Identity drops every earlier step, so the point comes back exactly and can be compared with
    // EXPECT_EQ.
    p = first.TransformPoint({3, 4});
    EXPECT_EQ(p, (SPoint2D{3, 4}));
}

TEST(SMatrix2D, TransformQuadMovesOnlyThePositions)
{
    orbQuad quad{};
    // Each vertex gets distinct x and y values, while its other fields are fixed, so a change to
    // any field besides the position would show.
    for (int i = 0; i < 4; ++i)
        quad.v[i] = {float(i), float(10 * i), 0.25f, 0xFF102030u, 0.5f, 0.75f, 0.1f, 0.2f};
    quad.tex = 7;
    SMatrix2D m;
    m.Translate(100, 200);
    m.TransformQuad(quad);
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_FLOAT_EQ(quad.v[i].x, 100 + i);
        EXPECT_FLOAT_EQ(quad.v[i].y, 200 + 10 * i);
        EXPECT_FLOAT_EQ(quad.v[i].z, 0.25f);
        EXPECT_EQ(quad.v[i].col, 0xFF102030u);
        EXPECT_FLOAT_EQ(quad.v[i].tx, 0.5f);
        EXPECT_FLOAT_EQ(quad.v[i].mv, 0.2f);
    }
    EXPECT_EQ(quad.tex, 7u);
}

TEST(RotatePoint, TurnsClockwiseOnTheScreenAboutTheOrigin)
{
    SPoint2D p = RotatePoint({1, 0}, {0, 0}, kPi / 2);
    EXPECT_NEAR(p.x, 0, 1e-6);
    EXPECT_NEAR(p.y, 1, 1e-6);
    // The offset (2,0) from the centre turns by pi to (-2,0), so the point lands at (8,5).
    p = RotatePoint({12, 5}, {10, 5}, kPi);
    EXPECT_NEAR(p.x, 8, 1e-5);
    EXPECT_NEAR(p.y, 5, 1e-5);
}

TEST(orbRect, EncapsulateStartsFromTheFirstPoint)
{
    orbRect rect;
    EXPECT_TRUE(rect.bClean);
    // Before this call the rectangle is clean, so the first point sets both corners, not just one
    // of them. After (5,6), (-1,10) and (3,2), the box spans x from -1 to 5 and y from 2 to 10.
    rect.Encapsulate(5, 6);
    EXPECT_FALSE(rect.bClean);
    EXPECT_EQ(rect.x1, 5);
    EXPECT_EQ(rect.x2, 5);
    rect.Encapsulate(-1, 10);
    rect.Encapsulate(3, 2);
    EXPECT_EQ(rect.x1, -1);
    EXPECT_EQ(rect.y1, 2);
    EXPECT_EQ(rect.x2, 5);
    EXPECT_EQ(rect.y2, 10);
    // Clear makes the rectangle clean again, so the next point starts a new box instead of
    // widening the old one.
    rect.Clear();
    rect.Encapsulate(100, 100);
    EXPECT_EQ(rect.x1, 100);
    EXPECT_EQ(rect.y2, 100);
}

TEST(orbRect, PointTestsAndOverlap)
{
    orbRect rect(0, 0, 2, 2);
    // The left and top edges count as inside and the right and bottom edges do not: (2,1) is
    // outside, but (1.99,1.99) is inside.
    struct { float x, y; bool inside; } points[] = {
        {0, 0, true}, {1, 1, true}, {2, 1, false}, {1, 2, false}, {-0.01f, 1, false}, {1.99f, 1.99f, true},
    };
    for (auto p : points)
        EXPECT_EQ(rect.TestPoint(p.x, p.y), p.inside) << p.x << ", " << p.y;

    // Rectangles that share only the line x=2 do not overlap, while an overlap of 0.1 in each
    // direction does.
    EXPECT_FALSE(rect.Intersect(orbRect(2, 0, 4, 2)));
    EXPECT_TRUE(rect.Intersect(orbRect(1.9f, 1.9f, 4, 4)));
    EXPECT_FALSE(rect.Intersect(orbRect(0, 3, 2, 5)));
    EXPECT_TRUE(rect.Intersect(orbRect(0.5f, 0.5f, 1, 1)));
}

TEST(orbRect, SidesHoldForCornersInAnyOrder)
{
    // The corners are given largest first, and each side accessor still returns the smaller or
    // larger coordinate.
    orbRect rect(4, 8, 1, 2);
    EXPECT_EQ(rect.Left(), 1);
    EXPECT_EQ(rect.Right(), 4);
    EXPECT_EQ(rect.Top(), 2);
    EXPECT_EQ(rect.Bottom(), 8);
}
