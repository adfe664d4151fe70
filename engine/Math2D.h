// 2D points, rectangles with a null value meaning "no rectangle", the 2 x 3
// affine matrix in row-vector form, and point rotation.
#pragma once

struct orbQuad;

struct SPoint2D
{
    float x = 0.0f;
    float y = 0.0f;

    bool operator==(const SPoint2D& other) const { return x == other.x && y == other.y; }
    bool operator!=(const SPoint2D& other) const { return !(*this == other); }
    bool IsNull() const { return x == 0.0f && y == 0.0f; }
};

struct SRect2D
{
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    float Right() const { return x + width; }
    float Bottom() const { return y + height; }

    // All four values exactly 0: no rectangle at all.
    bool IsNull() const;

    // A null rectangle takes no part: the other one is the result.
    static SRect2D Union(const SRect2D& a, const SRect2D& b);
    // As Union for null rectangles; disjoint rectangles give the null
    // rectangle, touching ones a rectangle of zero width or height.
    static SRect2D Intersection(const SRect2D& a, const SRect2D& b);
    static bool Intersects(const SRect2D& a, const SRect2D& b);
};

// The one null rectangle.
inline constexpr SRect2D kNullRect2D{};

// Maps (x, y) to (a x + c y + tx, b x + d y + ty). The operations change the
// matrix in place and apply after what it already does.
struct SMatrix2D
{
    float a = 1.0f, b = 0.0f, c = 0.0f, d = 1.0f, tx = 0.0f, ty = 0.0f;

    void Identity() { *this = SMatrix2D(); }
    // This matrix first, then n.
    void Multiply(const SMatrix2D& n);
    // Clockwise on the y-down screen for a positive angle (radians).
    void Rotate(float angle);
    void Scale(float sx, float sy);
    void Translate(float x, float y);

    SPoint2D TransformPoint(const SPoint2D& point) const;
    // Maps the positions of the quad's four corners; everything else stays.
    void TransformQuad(orbQuad& quad) const;
};

// The point turned about `origin` in the sense of SMatrix2D::Rotate.
SPoint2D RotatePoint(const SPoint2D& point, const SPoint2D& origin, float angle);
