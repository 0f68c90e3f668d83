/*
 * Small value types for two, three and four float components, with arithmetic and geometry defined
 * inline. Lengths, angles, normalizing and limited movement build on sqrMagnitude and Dot.
 * Equality is by distance, so slightly different vectors compare equal. Normalizing a very short
 * vector gives zero instead of magnifying rounding noise, and callers can test for that result.
 * Most operations return a new value, but SmoothDamp also updates the velocity its caller keeps
 * between steps.
 */
#pragma once
// Vectors in the engine's left-handed axes: x right, y up, z forward.
#include <cmath>

#include "engine/math/Mathf.h"

namespace engine {

struct Vector2 {
  float x = 0.0f, y = 0.0f;

  constexpr Vector2() = default;
  constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}

  static constexpr Vector2 zero() { return {0, 0}; }
  static constexpr Vector2 one() { return {1, 1}; }

  Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
  Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
  Vector2 operator-() const { return {-x, -y}; }
  Vector2 operator*(float s) const { return {x * s, y * s}; }
  Vector2 operator/(float s) const { return {x / s, y / s}; }
  Vector2& operator+=(Vector2 o) { x += o.x; y += o.y; return *this; }
  Vector2& operator-=(Vector2 o) { x -= o.x; y -= o.y; return *this; }
  Vector2& operator*=(float s) { x *= s; y *= s; return *this; }
  // Equal when the points are less than about 1e-5 apart. This is not transitive: a may equal b
  // and b equal c while a and c differ, so it does not suit hashing or ordering.
  bool operator==(Vector2 o) const { return (*this - o).sqrMagnitude() < 9.99999944e-11f; }
  bool operator!=(Vector2 o) const { return !(*this == o); }

  float sqrMagnitude() const { return x * x + y * y; }
  float magnitude() const { return std::sqrt(sqrMagnitude()); }
  Vector2 normalized() const {
    const float m = magnitude();
    // Shorter vectors have no reliable direction, and a zero length would divide by zero.
    return m > 1e-5f ? *this / m : zero();
  }
  static float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
  static float Distance(Vector2 a, Vector2 b) { return (a - b).magnitude(); }
  static Vector2 Lerp(Vector2 a, Vector2 b, float t) { t = Mathf::Clamp01(t); return a + (b - a) * t; }
  static Vector2 ClampMagnitude(Vector2 v, float maxLength) {
    const float sq = v.sqrMagnitude();
    // Comparing squares saves the square root for vectors already short enough. (3, 4) limited to
    // 2 has 25 > 4 and is scaled by 2 / 5 to (1.2, 1.6).
    return sq > maxLength * maxLength ? v * (maxLength / std::sqrt(sq)) : v;
  }
  /// Unsigned angle in degrees, 0..180.
  static float Angle(Vector2 a, Vector2 b) {
    const float d = std::sqrt(a.sqrMagnitude() * b.sqrMagnitude());
    if (d < 1e-15f) return 0.0f;
    // Rounding can push the cosine of parallel vectors just past 1, where acos would return NaN;
    // the clamp prevents that.
    return std::acos(Mathf::Clamp(Dot(a, b) / d, -1.0f, 1.0f)) * Mathf::Rad2Deg;
  }
  static Vector2 MoveTowards(Vector2 current, Vector2 target, float maxDelta) {
    const Vector2 d = target - current;
    const float dist = d.magnitude();
    // The zero test matters when maxDelta is negative: the first test then fails even at the
    // target, and the step below would divide 0 by 0. Otherwise a negative maxDelta moves away
    // from the target.
    if (dist <= maxDelta || dist == 0.0f) return target;
    return current + d / dist * maxDelta;
  }
};

struct Vector3 {
  float x = 0.0f, y = 0.0f, z = 0.0f;

  constexpr Vector3() = default;
  constexpr Vector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
  // Lifts a 2D point into the z = 0 plane.
  constexpr Vector3(float x_, float y_) : x(x_), y(y_), z(0.0f) {}

  static constexpr Vector3 zero() { return {0, 0, 0}; }
  static constexpr Vector3 one() { return {1, 1, 1}; }
  static constexpr Vector3 up() { return {0, 1, 0}; }
  static constexpr Vector3 down() { return {0, -1, 0}; }
  static constexpr Vector3 right() { return {1, 0, 0}; }
  static constexpr Vector3 left() { return {-1, 0, 0}; }
  static constexpr Vector3 forward() { return {0, 0, 1}; }
  static constexpr Vector3 back() { return {0, 0, -1}; }

  // Index 0 is x, 1 is y, and every other value selects z.
  float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
  float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }
  Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  Vector3 operator-() const { return {-x, -y, -z}; }
  Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
  Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
  Vector3& operator+=(Vector3 o) { x += o.x; y += o.y; z += o.z; return *this; }
  Vector3& operator-=(Vector3 o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
  Vector3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
  Vector3& operator/=(float s) { x /= s; y /= s; z /= s; return *this; }
  /// Equal when the squared length of the difference is below 1e-10.
  bool operator==(Vector3 o) const { return (*this - o).sqrMagnitude() < 9.99999944e-11f; }
  bool operator!=(Vector3 o) const { return !(*this == o); }

  float sqrMagnitude() const { return x * x + y * y + z * z; }
  float magnitude() const { return std::sqrt(sqrMagnitude()); }
  /// Zero vector when the length is 1e-5 or less.
  Vector3 normalized() const {
    const float m = magnitude();
    return m > 1e-5f ? *this / m : zero();
  }
  void Normalize() { *this = normalized(); }
  // The limit on the squared length matches the 1e-5 length limit in normalized(). A normalized
  // vector is therefore either about one long or exactly zero, and this test separates the two
  // cleanly.
  bool IsZero() const { return sqrMagnitude() < 1e-10f; }
  bool IsFinite() const { return std::isfinite(x) && std::isfinite(y) && std::isfinite(z); }

  static float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
  /// Plain component formula: Cross(forward, right) = up in these axes.
  static Vector3 Cross(Vector3 a, Vector3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  }
  static Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
  static float Distance(Vector3 a, Vector3 b) { return (a - b).magnitude(); }
  static Vector3 Lerp(Vector3 a, Vector3 b, float t) { t = Mathf::Clamp01(t); return a + (b - a) * t; }
  static Vector3 LerpUnclamped(Vector3 a, Vector3 b, float t) { return a + (b - a) * t; }
  // fmin and fmax ignore a NaN when the other operand is a number, unlike the comparisons in
  // Mathf::Min and Mathf::Max, whose result then depends on the argument order.
  static Vector3 Min(Vector3 a, Vector3 b) { return {std::fmin(a.x, b.x), std::fmin(a.y, b.y), std::fmin(a.z, b.z)}; }
  static Vector3 Max(Vector3 a, Vector3 b) { return {std::fmax(a.x, b.x), std::fmax(a.y, b.y), std::fmax(a.z, b.z)}; }
  static Vector3 Project(Vector3 v, Vector3 onNormal) {
    const float sq = onNormal.sqrMagnitude();
    // Epsilon is the smallest denormal float, so only a squared length of zero, including one that
    // underflowed, is turned away.
    if (sq < Mathf::Epsilon) return zero();
    // Dividing by the squared length lets onNormal have any length: (3, 4, 0) onto (2, 0, 0) gives
    // 6 / 4 = 1.5 and so (3, 0, 0).
    return onNormal * (Dot(v, onNormal) / sq);
  }
  /// v − n·dot(v, n) for a unit normal n.
  static Vector3 ProjectOnPlane(Vector3 v, Vector3 planeNormal) {
    const float sq = planeNormal.sqrMagnitude();
    // Without a usable normal there is no plane, so v comes back unchanged.
    if (sq < Mathf::Epsilon) return v;
    // Takes away the part along the normal, which need not be unit here: (3, 4, 0) with normal (0,
    // 2, 0) loses (0, 4, 0) and leaves (3, 0, 0).
    return v - planeNormal * (Dot(v, planeNormal) / sq);
  }
  static Vector3 ClampMagnitude(Vector3 v, float maxLength) {
    const float sq = v.sqrMagnitude();
    return sq > maxLength * maxLength ? v * (maxLength / std::sqrt(sq)) : v;
  }
  /// Unsigned angle in degrees, 0..180; 0 when either vector is (nearly) zero.
  static float Angle(Vector3 a, Vector3 b) {
    const float d = std::sqrt(a.sqrMagnitude() * b.sqrMagnitude());
    if (d < 1e-15f) return 0.0f;
    return std::acos(Mathf::Clamp(Dot(a, b) / d, -1.0f, 1.0f)) * Mathf::Rad2Deg;
  }
  /// Angle from `from` to `to`, signed by the turn about `axis` (sign(0) = +1).
  static float SignedAngle(Vector3 from, Vector3 to, Vector3 axis) {
    // Swapping from and to flips the cross product and so the sign: forward to right about up is
    // +90, right to forward is -90. Opposite vectors have a zero cross product and give +180.
    return Angle(from, to) * Mathf::Sign(Dot(axis, Cross(from, to)));
  }
  static Vector3 MoveTowards(Vector3 current, Vector3 target, float maxDelta) {
    const Vector3 d = target - current;
    const float dist = d.magnitude();
    if (dist <= maxDelta || dist == 0.0f) return target;
    return current + d / dist * maxDelta;
  }
  /// Per-component smooth-damp with one omega; the overshoot test looks at the whole vector.
  static Vector3 SmoothDamp(Vector3 current, Vector3 target, Vector3& velocity, float smoothTime, float deltaTime) {
    // The floor keeps omega finite when smoothTime is zero or negative.
    smoothTime = Mathf::Max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float k = omega * deltaTime;
    // Approximates exp(-k) without calling exp. The denominator stays at 1 or more for k >= 0, so
    // a long time step still decays instead of blowing up.
    const float e = 1.0f / (1.0f + k + 0.48f * k * k + 0.235f * k * k * k);
    const Vector3 d = current - target;
    // temp must be computed before velocity is overwritten, because both the new velocity and the
    // result use it. From 0 towards 10 on one axis, at rest, with smoothTime 0.5 and deltaTime
    // 0.1: omega = 4, d = -10, temp = -4, e is about 0.670, the result about 0.62 and the new
    // velocity about 10.7.
    const Vector3 temp = (velocity + d * omega) * deltaTime;
    velocity = (velocity - temp * omega) * e;
    Vector3 result = target + (d + temp) * e;
    // A positive dot means the result lies beyond the target as seen from current. It then lands
    // on the target, and the velocity is cleared so that the next call does not carry on past it.
    if (Dot(target - current, result - target) > 0.0f) {
      result = target;
      velocity = zero();
    }
    return result;
  }
};

// Scalar-first forms, so that 2 * v works as well as v * 2.
inline Vector3 operator*(float s, Vector3 v) { return v * s; }
inline Vector2 operator*(float s, Vector2 v) { return v * s; }

struct Vector4 {
  float x = 0.0f, y = 0.0f, z = 0.0f, w = 0.0f;
  constexpr Vector4() = default;
  constexpr Vector4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
  bool operator==(const Vector4& o) const {
    const float dx = x - o.x, dy = y - o.y, dz = z - o.z, dw = w - o.w;
    // Same squared-distance limit as the smaller vectors, here over all four components.
    return dx * dx + dy * dy + dz * dz + dw * dw < 9.99999944e-11f;
  }
};

}  // namespace engine
