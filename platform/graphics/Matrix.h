// 4 x 4 transform matrices in the row-vector convention the engine's drawing
// maths is written in: a point is transformed as p' = p * M, so A * B applies A first.
#pragma once

namespace platform::graphics {

struct Matrix
{
    float m[4][4];
};

Matrix IdentityMatrix();
Matrix ScalingMatrix(float x, float y, float z);
Matrix TranslationMatrix(float x, float y, float z);
// Turns by angle radians about z: x goes towards y.
Matrix RotationZMatrix(float angle);
Matrix Multiply(const Matrix& a, const Matrix& b);
// Left-handed off-centre orthographic projection onto x, y in -1..1 and z
// (near..far) in 0..1.
Matrix OrthoOffCenterMatrix(float left, float right, float bottom, float top, float zNear, float zFar);

} // namespace platform::graphics
