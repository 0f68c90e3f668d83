#pragma once
// 4x4 matrices for poses, cameras and projections.
#include "engine/math/Quaternion.h"

namespace engine {

/// Column-major 4x4 matrix (the layout GL takes). m[col * 4 + row].
struct Matrix4x4 {
  float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

  float& at(int row, int col) { return m[col * 4 + row]; }
  float at(int row, int col) const { return m[col * 4 + row]; }

  static Matrix4x4 Identity() { return {}; }
  static Matrix4x4 TRS(Vector3 position, const Quaternion& rotation, Vector3 scale);
  static Matrix4x4 Rotate(const Quaternion& q);
  static Matrix4x4 Perspective(float fovYDegrees, float aspect, float zNear, float zFar);
  static Matrix4x4 Orthographic(float left, float right, float bottom, float top, float zNear, float zFar);
  /// View matrix of a camera at `position` with `rotation` (the camera looks along its +z).
  static Matrix4x4 View(Vector3 position, const Quaternion& rotation);

  Matrix4x4 operator*(const Matrix4x4& o) const;
  Vector3 MultiplyPoint(Vector3 p) const;      ///< with perspective divide
  Vector3 MultiplyPoint3x4(Vector3 p) const;   ///< affine
  Vector3 MultiplyVector(Vector3 v) const;     ///< rotation and scale only
  Matrix4x4 inverse() const;
  float determinant() const;
  Vector3 GetPosition() const { return {m[12], m[13], m[14]}; }
};

}  // namespace engine
