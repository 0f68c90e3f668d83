#pragma once
// Axis-aligned bounding box (centre and half size), as meshes and renderers report it.
#include <cmath>

#include "engine/math/Matrix4x4.h"

namespace engine {

struct Bounds {
  Vector3 center;   ///< m, middle of the box
  Vector3 extents;  ///< m, half the size along each axis (never negative)

  constexpr Bounds() = default;
  /// A box from its centre and its full size.
  constexpr Bounds(Vector3 center_, Vector3 size) : center(center_), extents(size.x * 0.5f, size.y * 0.5f, size.z * 0.5f) {}

  static Bounds FromMinMax(Vector3 min, Vector3 max) { return {(min + max) * 0.5f, max - min}; }

  Vector3 min() const { return center - extents; }
  Vector3 max() const { return center + extents; }
  Vector3 size() const { return extents * 2.0f; }
  void SetMinMax(Vector3 lo, Vector3 hi) { *this = FromMinMax(lo, hi); }

  /// Grows the box to hold the point.
  void Encapsulate(Vector3 p) { SetMinMax(Vector3::Min(min(), p), Vector3::Max(max(), p)); }
  /// Grows the box to hold the other box.
  void Encapsulate(const Bounds& b) { SetMinMax(Vector3::Min(min(), b.min()), Vector3::Max(max(), b.max())); }
  /// Grows every side by amount / 2.
  void Expand(float amount) { extents += Vector3::one() * (amount * 0.5f); }

  bool Contains(Vector3 p) const {
    const Vector3 lo = min(), hi = max();
    return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
  }
  bool Intersects(const Bounds& b) const {
    const Vector3 a0 = min(), a1 = max(), b0 = b.min(), b1 = b.max();
    return a0.x <= b1.x && a1.x >= b0.x && a0.y <= b1.y && a1.y >= b0.y && a0.z <= b1.z && a1.z >= b0.z;
  }
  /// The point of the box nearest to p (p itself when inside).
  Vector3 ClosestPoint(Vector3 p) const {
    const Vector3 lo = min(), hi = max();
    return {std::fmin(std::fmax(p.x, lo.x), hi.x), std::fmin(std::fmax(p.y, lo.y), hi.y),
            std::fmin(std::fmax(p.z, lo.z), hi.z)};
  }
  /// Diagonal length, m.
  float Diagonal() const { return size().magnitude(); }

  /// The axis-aligned box around this box after an affine transform.
  Bounds Transformed(const Matrix4x4& m) const {
    Bounds r;
    r.center = m.MultiplyPoint3x4(center);
    for (int row = 0; row < 3; ++row) {
      float e = 0.0f;
      for (int col = 0; col < 3; ++col) e += std::fabs(m.at(row, col)) * extents[col];
      r.extents[row] = e;
    }
    return r;
  }
};

}  // namespace engine
