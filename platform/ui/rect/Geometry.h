#pragma once
// 2D affine maps between the local spaces of rectangle transforms and the screen. The UI lives in
// the plane z = 0: rotations and scales of a transform are projected onto that plane.
#include "platform/engine/Values.h"

namespace virel::ui {

using engine::Rect;
using engine::Vector2;
using engine::Vector3;
using engine::Vector4;

// x' = a x + c y + tx, y' = b x + d y + ty.
struct Affine2D {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    Vector2 Apply(Vector2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    Vector2 ApplyVector(Vector2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
    float Determinant() const { return a * d - b * c; }
    // The identity when the map is singular.
    Affine2D Inverse() const;
    static Affine2D Translation(Vector2 t) { return {1, 0, 0, 1, t.x, t.y}; }
    static Affine2D Scaling(float sx, float sy) { return {sx, 0, 0, sy, 0, 0}; }
    // (p * q)(v) = p(q(v)).
    friend Affine2D operator*(const Affine2D& p, const Affine2D& q) {
        return {p.a * q.a + p.c * q.b, p.b * q.a + p.d * q.b, p.a * q.c + p.c * q.d,
                p.b * q.c + p.d * q.d, p.a * q.tx + p.c * q.ty + p.tx, p.b * q.tx + p.d * q.ty + p.ty};
    }
};

inline float Get(const Vector2& v, int axis) { return axis == 0 ? v.x : v.y; }
inline void Set(Vector2& v, int axis, float value) { (axis == 0 ? v.x : v.y) = value; }

// Left, right, top and bottom distances, as layout groups use them.
struct RectOffset {
    int left = 0, right = 0, top = 0, bottom = 0;
    int horizontal() const { return left + right; }
    int vertical() const { return top + bottom; }
};

}  // namespace virel::ui
