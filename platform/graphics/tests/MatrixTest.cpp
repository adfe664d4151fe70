// The transform helpers, checked on points.
#include "platform/graphics/Matrix.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace platform::graphics;

namespace {

struct Point
{
    float x, y, z;
};

// Treats p as the row vector (x, y, z, 1) times m, so row 3 of m.m carries the translation and
// column 3 gives w; dividing by w lets projections be checked too, and an affine matrix leaves w
// at 1.
Point Transform(const Matrix& m, Point p)
{
    const float x = p.x * m.m[0][0] + p.y * m.m[1][0] + p.z * m.m[2][0] + m.m[3][0];
    const float y = p.x * m.m[0][1] + p.y * m.m[1][1] + p.z * m.m[2][1] + m.m[3][1];
    const float z = p.x * m.m[0][2] + p.y * m.m[1][2] + p.z * m.m[2][2] + m.m[3][2];
    const float w = p.x * m.m[0][3] + p.y * m.m[1][3] + p.z * m.m[2][3] + m.m[3][3];
    return {x / w, y / w, z / w};
}

void ExpectPoint(Point actual, Point expected)
{
    // A tolerance of 1e-5 absorbs float rounding, such as cos(float(M_PI)) not being exactly -1.
    EXPECT_NEAR(actual.x, expected.x, 1e-5);
    EXPECT_NEAR(actual.y, expected.y, 1e-5);
    EXPECT_NEAR(actual.z, expected.z, 1e-5);
}

} // namespace

TEST(platform_graphics_Matrix, OrthoOffCenterMapsTheScreenToTheUnitSquare)
{
    // The engine's screen projection: left 0, right 1024, bottom -768, top 0, y negated.
    const Matrix projection = Multiply(ScalingMatrix(1, -1, 1), OrthoOffCenterMatrix(0, 1024, -768, 0, 0, 1));
    // The y flip runs first: the top-left (0, 0) stays at y 0, the top of the ortho range, so it
    // lands at (-1, 1); y 768 becomes -768, the bottom, so it gives -1.
    ExpectPoint(Transform(projection, {0, 0, 0}), {-1, 1, 0});
    ExpectPoint(Transform(projection, {1024, 768, 1}), {1, -1, 1});
    ExpectPoint(Transform(projection, {512, 384, 0.5f}), {0, 0, 0.5f});
}

TEST(platform_graphics_Matrix, ProductsApplyTheLeftMatrixFirst)
{
    const Matrix scaleThenMove = Multiply(ScalingMatrix(2, 3, 1), TranslationMatrix(10, 20, 0));
    // Scaling first: (1, 1) becomes (2, 3), then moves to (12, 23).
    ExpectPoint(Transform(scaleThenMove, {1, 1, 0}), {12, 23, 0});
    const Matrix moveThenScale = Multiply(TranslationMatrix(10, 20, 0), ScalingMatrix(2, 3, 1));
    // Moving first: (1, 1) becomes (11, 21), then scales to (22, 63).
    ExpectPoint(Transform(moveThenScale, {1, 1, 0}), {22, 63, 0});
    ExpectPoint(Transform(Multiply(IdentityMatrix(), scaleThenMove), {1, 1, 0}), {12, 23, 0});
}

TEST(platform_graphics_Matrix, RotationTurnsXTowardsY)
{
    // On the y-down screen a positive angle turns clockwise.
    ExpectPoint(Transform(RotationZMatrix(float(M_PI / 2)), {1, 0, 0}), {0, 1, 0});
    // Half a turn negates both coordinates: (1, 2) goes to (-1, -2).
    ExpectPoint(Transform(RotationZMatrix(float(M_PI)), {1, 2, 0}), {-1, -2, 0});
}
