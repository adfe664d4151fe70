// orbVector: the engine's 2D float vector, and the fast inverse square root that normalises it.
#pragma once

// 1 / sqrt(x) from the bit pattern of x and one Newton step (within about
// 0.2 % for positive x); cheap enough for every particle of every frame.
float InvSqrt(float x);

struct orbVector
{
    float x = 0.0f, y = 0.0f;

    orbVector() = default;
    orbVector(float vx, float vy) : x(vx), y(vy) {}

    orbVector operator-() const { return orbVector(-x, -y); }
    orbVector operator-(const orbVector& v) const { return orbVector(x - v.x, y - v.y); }
    orbVector operator+(const orbVector& v) const { return orbVector(x + v.x, y + v.y); }
    orbVector& operator+=(const orbVector& v)
    {
        x += v.x;
        y += v.y;
        return *this;
    }
    orbVector operator*(float scalar) const { return orbVector(x * scalar, y * scalar); }
    orbVector& operator*=(float scalar)
    {
        x *= scalar;
        y *= scalar;
        return *this;
    }
    orbVector operator/(float scalar) const { return orbVector(x / scalar, y / scalar); }
    bool operator==(const orbVector& v) const { return x == v.x && y == v.y; }
    bool operator!=(const orbVector& v) const { return !(*this == v); }

    float Dot(const orbVector& v) const { return x * v.x + y * v.y; }
    float Length() const;
    // In place, through InvSqrt: approximate, and (0, 0) stays (0, 0).
    orbVector& Normalize();
    // atan2 (y, x): the direction of this vector.
    float Angle() const;
    // The signed angle from this vector to v; neither needs to be normalised.
    float Angle(const orbVector& v) const;
    // Turns the vector by a radians in place.
    orbVector& Rotate(float a);
};
