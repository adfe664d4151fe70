// Rectangle set operations and the affine matrix.
#include "engine/Math2D.h"

#include "engine/ORB.h"

#include <algorithm>
#include <cmath>

bool SRect2D::IsNull() const
{
    // Compared field by field with kNullRect2D, so only a zero-size rectangle at the origin is
    // null; a zero-size rectangle elsewhere still counts.
    return x == kNullRect2D.x && y == kNullRect2D.y && width == kNullRect2D.width && height == kNullRect2D.height;
}

SRect2D SRect2D::Union(const SRect2D& a, const SRect2D& b)
{
    if (a.IsNull())
        return b;
    if (b.IsNull())
        return a;
    SRect2D result;
    result.x = std::min(a.x, b.x);
    result.y = std::min(a.y, b.y);
    // The far edges are the larger Right and Bottom, measured from the new corner: (0,0,10,10) and
    // (5,5,10,10) give (0,0,15,15).
    result.width = std::max(a.Right(), b.Right()) - result.x;
    result.height = std::max(a.Bottom(), b.Bottom()) - result.y;
    return result;
}

SRect2D SRect2D::Intersection(const SRect2D& a, const SRect2D& b)
{
    if (a.IsNull())
        return b;
    if (b.IsNull())
        return a;
    SRect2D result;
    result.x = std::max(a.x, b.x);
    result.y = std::max(a.y, b.y);
    result.width = std::min(a.Right(), b.Right()) - result.x;
    result.height = std::min(a.Bottom(), b.Bottom()) - result.y;
    // Only a negative extent means disjoint, so edges that just touch keep a zero-width or
    // zero-height result.
    if (result.width < 0.0f || result.height < 0.0f)
        return kNullRect2D;
    return result;
}

bool SRect2D::Intersects(const SRect2D& a, const SRect2D& b)
{
    // Because a null argument returns the other rectangle, one null and one real rectangle count
    // as intersecting.
    return !Intersection(a, b).IsNull();
}

void SMatrix2D::Multiply(const SMatrix2D& n)
{
    // The copy keeps the old coefficients, since each field is overwritten while later lines still
    // read it.
    SMatrix2D m = *this;
    a = m.a * n.a + m.b * n.c;
    b = m.a * n.b + m.b * n.d;
    c = m.c * n.a + m.d * n.c;
    d = m.c * n.b + m.d * n.d;
    // The old translation goes through n's linear part, and then n's own offset is added.
    tx = m.tx * n.a + m.ty * n.c + n.tx;
    ty = m.tx * n.b + m.ty * n.d + n.ty;
}

void SMatrix2D::Rotate(float angle)
{
    float cosine = std::cos(angle), sine = std::sin(angle);
    // With these entries TransformPoint gives (cos x - sin y, sin x + cos y), the same turn
    // RotatePoint makes.
    Multiply({cosine, sine, -sine, cosine, 0.0f, 0.0f});
}

void SMatrix2D::Scale(float sx, float sy)
{
    Multiply({sx, 0.0f, 0.0f, sy, 0.0f, 0.0f});
}

void SMatrix2D::Translate(float x, float y)
{
    Multiply({1.0f, 0.0f, 0.0f, 1.0f, x, y});
}

SPoint2D SMatrix2D::TransformPoint(const SPoint2D& point) const
{
    return {a * point.x + c * point.y + tx, b * point.x + d * point.y + ty};
}

void SMatrix2D::TransformQuad(orbQuad& quad) const
{
    for (orbVertex& vertex : quad.v)
    {
        SPoint2D mapped = TransformPoint({vertex.x, vertex.y});
        vertex.x = mapped.x;
        vertex.y = mapped.y;
    }
}

SPoint2D RotatePoint(const SPoint2D& point, const SPoint2D& origin, float angle)
{
    float dx = point.x - origin.x, dy = point.y - origin.y;
    float cosine = std::cos(angle), sine = std::sin(angle);
    return {origin.x + cosine * dx - sine * dy, origin.y + sine * dx + cosine * dy};
}
