#pragma once
// Where a straight segment meets a triangle: how the visual tests ask whether a vehicle's body
// stands between an eye and a point.
#include <cmath>

#include "engine/math/Vector.h"

namespace visual {

/// Where the segment from `from` to `to` passes through the triangle (a, b, c): the fraction of
/// the way, or -1 when it misses.
inline float SegmentHit(engine::Vector3 from, engine::Vector3 to, engine::Vector3 a, engine::Vector3 b,
                        engine::Vector3 c) {
  using engine::Vector3;
  const Vector3 d = to - from, e1 = b - a, e2 = c - a;
  const Vector3 p = Vector3::Cross(d, e2);
  const float det = Vector3::Dot(e1, p);
  if (std::fabs(det) < 1e-9f) return -1.0f;
  const Vector3 s = from - a;
  const float u = Vector3::Dot(s, p) / det;
  if (u < 0.0f || u > 1.0f) return -1.0f;
  const Vector3 q = Vector3::Cross(s, e1);
  const float v = Vector3::Dot(d, q) / det;
  if (v < 0.0f || u + v > 1.0f) return -1.0f;
  const float t = Vector3::Dot(e2, q) / det;
  return t >= 0.0f && t <= 1.0f ? t : -1.0f;
}

}  // namespace visual
