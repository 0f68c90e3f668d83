/*
 * Builds, combines and interpolates rotations stored as quaternions. Rotations made from angles go
 * through AngleAxis, while eulerAngles and LookRotation work by way of a rotation matrix. The
 * interpolating methods renormalize their result, and RotateTowards turns a limit in degrees into
 * a fraction for SlerpUnclamped. Degenerate input, such as a zero axis or a zero forward vector,
 * gives identity.
 */
#include "engine/math/Quaternion.h"

#include "engine/math/Matrix4x4.h"

#include <cmath>

namespace engine {

// Sharing t between the two terms avoids building a matrix. The formula holds for unit quaternions
// only; another length would distort the result.
Vector3 Quaternion::operator*(Vector3 v) const {
  // v' = v + 2w(q×v) + 2 q×(q×v)
  const Vector3 q{x, y, z};
  const Vector3 t = Vector3::Cross(q, v) * 2.0f;
  return v + t * w + Vector3::Cross(q, t);
}

Quaternion Quaternion::normalized() const {
  const float n = std::sqrt(Dot(*this, *this));
  // Epsilon is the smallest denormal float, so this catches a length of zero and leaves very short
  // quaternions to be scaled up.
  if (n < Mathf::Epsilon) return identity();
  return {x / n, y / n, z / n, w / n};
}

Quaternion Quaternion::Inverse(const Quaternion& q) {
  const float n = Dot(q, q);
  if (n < Mathf::Epsilon) return identity();
  // Dividing the conjugate by the squared length makes this the true inverse for non-unit
  // quaternions too.
  return {-q.x / n, -q.y / n, -q.z / n, q.w / n};
}

Quaternion Quaternion::AngleAxis(float degrees, Vector3 axis) {
  const Vector3 a = axis.normalized();
  if (a.IsZero()) return identity();
  const float half = degrees * Mathf::Deg2Rad * 0.5f;
  const float s = std::sin(half);
  return {a.x * s, a.y * s, a.z * s, std::cos(half)};
}

Quaternion Quaternion::Euler(float ex, float ey, float ez) {
  return AngleAxis(ey, Vector3::up()) * AngleAxis(ex, Vector3::right()) * AngleAxis(ez, Vector3::forward());
}

static float Wrap360(float degrees) {
  float r = std::fmod(degrees, 360.0f);
  if (r < 0.0f) r += 360.0f;
  // fmod keeps the sign, so -90 becomes 270 above. A tiny negative remainder plus 360 can round to
  // exactly 360, which this brings back to 0.
  if (r >= 360.0f) r -= 360.0f;
  return r;
}

Vector3 Quaternion::eulerAngles() const {
  const Matrix4x4 r = Matrix4x4::Rotate(normalized());
  // With R = Ry * Rx * Rz this element is -sin(x). The other elements read below carry a common
  // factor cos(x), which atan2 cancels; near x = 90 or -90 degrees it vanishes and y and z can no
  // longer be told apart.
  const float m12 = r.at(1, 2);
  float ex, ey, ez;
  if (std::fabs(m12) < 0.9999999f) {
    ex = std::asin(-m12);
    ey = std::atan2(r.at(0, 2), r.at(2, 2));
    ez = std::atan2(r.at(1, 0), r.at(1, 1));
  } else {
    // Gimbal lock: put everything into y, z = 0.
    ex = m12 < 0.0f ? Mathf::PI * 0.5f : -Mathf::PI * 0.5f;
    ey = std::atan2(-r.at(2, 0), r.at(0, 0));
    ez = 0.0f;
  }
  return {Wrap360(ex * Mathf::Rad2Deg), Wrap360(ey * Mathf::Rad2Deg), Wrap360(ez * Mathf::Rad2Deg)};
}

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 up) {
  Vector3 f = forward.normalized();
  if (f.IsZero()) return identity();
  Vector3 r = Vector3::Cross(up, f).normalized();
  if (r.IsZero()) {
    // Forward parallel to up: pick any right vector perpendicular to forward.
    r = Vector3::Cross(std::fabs(f.y) < 0.9f ? Vector3::up() : Vector3::right(), f).normalized();
  }
  // f and r are perpendicular unit vectors, so u already has unit length.
  const Vector3 u = Vector3::Cross(f, r);
  // Rotation matrix with columns r, u, f.
  const float m00 = r.x, m01 = u.x, m02 = f.x;
  const float m10 = r.y, m11 = u.y, m12 = f.y;
  const float m20 = r.z, m21 = u.z, m22 = f.z;
  Quaternion q;
  // Each branch divides by four times the component it takes from the diagonal, chosen so that
  // this divisor stays well away from zero. Facing (0, 0, -1) with up = +y gives the diagonal -1,
  // 1, -1: the trace is -1, the third branch runs, s = 4 and y = 1.
  const float trace = m00 + m11 + m22;
  if (trace > 0.0f) {
    const float s = std::sqrt(trace + 1.0f) * 2.0f;
    q.w = 0.25f * s;
    q.x = (m21 - m12) / s;
    q.y = (m02 - m20) / s;
    q.z = (m10 - m01) / s;
  } else if (m00 > m11 && m00 > m22) {
    const float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
    q.w = (m21 - m12) / s;
    q.x = 0.25f * s;
    q.y = (m01 + m10) / s;
    q.z = (m02 + m20) / s;
  } else if (m11 > m22) {
    const float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
    q.w = (m02 - m20) / s;
    q.x = (m01 + m10) / s;
    q.y = 0.25f * s;
    q.z = (m12 + m21) / s;
  } else {
    const float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
    q.w = (m10 - m01) / s;
    q.x = (m02 + m20) / s;
    q.y = (m12 + m21) / s;
    q.z = 0.25f * s;
  }
  return q.normalized();
}

Quaternion Quaternion::FromToRotation(Vector3 from, Vector3 to) {
  const Vector3 a = from.normalized(), b = to.normalized();
  const float d = Vector3::Dot(a, b);
  if (d > 0.999999f) return identity();
  // For opposite vectors the cross product vanishes and gives no axis, so a half turn about some
  // axis perpendicular to a is used. The second choice covers a lying along x.
  if (d < -0.999999f) {
    Vector3 axis = Vector3::Cross(Vector3::right(), a);
    if (axis.IsZero()) axis = Vector3::Cross(Vector3::up(), a);
    return AngleAxis(180.0f, axis);
  }
  const Vector3 c = Vector3::Cross(a, b);
  // The parts are sin(d's angle) along the axis and 1 + cos, which is the half-angle quaternion
  // times a common factor that normalizing removes. No trigonometric call is needed.
  return Quaternion{c.x, c.y, c.z, 1.0f + d}.normalized();
}

Quaternion Quaternion::SlerpUnclamped(const Quaternion& a, const Quaternion& bIn, float t) {
  Quaternion b = bIn;
  float cosTheta = Dot(a, b);
  // q and -q are the same rotation; flipping one when the dot is negative takes the shorter arc.
  if (cosTheta < 0.0f) {
    b = {-b.x, -b.y, -b.z, -b.w};
    cosTheta = -cosTheta;
  }
  // For nearly equal rotations sin(theta) comes close to zero, so a straight blend replaces the
  // division.
  if (cosTheta > 0.9995f) {
    return Quaternion{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t}
        .normalized();
  }
  const float theta = std::acos(Mathf::Clamp(cosTheta, -1.0f, 1.0f));
  const float s = std::sin(theta);
  const float wa = std::sin((1.0f - t) * theta) / s;
  const float wb = std::sin(t * theta) / s;
  return Quaternion{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb}.normalized();
}

Quaternion Quaternion::Slerp(const Quaternion& a, const Quaternion& b, float t) {
  return SlerpUnclamped(a, b, Mathf::Clamp01(t));
}

Quaternion Quaternion::Lerp(const Quaternion& a, const Quaternion& bIn, float t) {
  // Blends components in a straight line and renormalizes, so the turning speed is not constant
  // over t as it is in Slerp.
  t = Mathf::Clamp01(t);
  Quaternion b = bIn;
  if (Dot(a, b) < 0.0f) b = {-b.x, -b.y, -b.z, -b.w};
  return Quaternion{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t}
      .normalized();
}

float Quaternion::Angle(const Quaternion& a, const Quaternion& b) {
  const float d = std::fabs(Dot(a, b));
  if (d > 0.999999f) return 0.0f;
  return 2.0f * std::acos(Mathf::Min(d, 1.0f)) * Mathf::Rad2Deg;
}

Quaternion Quaternion::RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees) {
  const float angle = Angle(from, to);
  // Angle reports 0 for gaps below about 0.16 degrees, so such a gap closes at once, and the
  // division below never sees zero.
  if (angle == 0.0f) return to;
  // A 90 degree gap with a 30 degree limit gives t = 1/3; a limit above the gap stops at the
  // target.
  return SlerpUnclamped(from, to, Mathf::Min(1.0f, maxDegrees / angle));
}

}  // namespace engine
