// The transform matrices of Matrix.h.
#include "platform/graphics/Matrix.h"

#include <cmath>

namespace platform::graphics {

Matrix IdentityMatrix()
{
    return ScalingMatrix(1, 1, 1);
}

Matrix ScalingMatrix(float x, float y, float z)
{
    return Matrix{{{x, 0, 0, 0}, {0, y, 0, 0}, {0, 0, z, 0}, {0, 0, 0, 1}}};
}

Matrix TranslationMatrix(float x, float y, float z)
{
    return Matrix{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {x, y, z, 1}}};
}

Matrix RotationZMatrix(float angle)
{
    const float c = std::cos(angle), s = std::sin(angle);
    // Row 0 is (c, s), so the x axis maps to (c, s): at angle pi/2, (1, 0) becomes (0, 1).
    return Matrix{{{c, s, 0, 0}, {-s, c, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
}

Matrix Multiply(const Matrix& a, const Matrix& b)
{
    // Starts from zero so the sums build up; entry i, j is row i of a times column j of b.
    Matrix r{};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            for (int k = 0; k < 4; ++k)
                r.m[i][j] += a.m[i][k] * b.m[k][j];
    return r;
}

Matrix OrthoOffCenterMatrix(float left, float right, float bottom, float top, float zNear, float zFar)
{
    Matrix r = IdentityMatrix();
    // Example with left 0 and right 800: m[0][0] is 1/400 and m[3][0] is -1, so x 0 maps to -1 and
    // x 800 maps to 1.
    r.m[0][0] = 2 / (right - left);
    r.m[1][1] = 2 / (top - bottom);
    r.m[2][2] = 1 / (zFar - zNear);
    r.m[3][0] = (left + right) / (left - right);
    r.m[3][1] = (top + bottom) / (bottom - top);
    // With this row, z at near gives 0 and z at far gives 1.
    r.m[3][2] = zNear / (zNear - zFar);
    return r;
}

} // namespace platform::graphics
