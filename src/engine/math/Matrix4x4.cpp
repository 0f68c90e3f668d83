#include "engine/math/Matrix4x4.h"

#include <cmath>
#include <cstring>

namespace engine {

Matrix4x4 Matrix4x4::Rotate(const Quaternion& q) {
  Matrix4x4 r;
  const float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
  const float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
  const float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
  r.at(0, 0) = 1 - 2 * (yy + zz); r.at(0, 1) = 2 * (xy - wz);     r.at(0, 2) = 2 * (xz + wy);
  r.at(1, 0) = 2 * (xy + wz);     r.at(1, 1) = 1 - 2 * (xx + zz); r.at(1, 2) = 2 * (yz - wx);
  r.at(2, 0) = 2 * (xz - wy);     r.at(2, 1) = 2 * (yz + wx);     r.at(2, 2) = 1 - 2 * (xx + yy);
  return r;
}

Matrix4x4 Matrix4x4::TRS(Vector3 p, const Quaternion& q, Vector3 s) {
  Matrix4x4 r = Rotate(q);
  for (int row = 0; row < 3; ++row) {
    r.at(row, 0) *= s.x;
    r.at(row, 1) *= s.y;
    r.at(row, 2) *= s.z;
  }
  r.at(0, 3) = p.x;
  r.at(1, 3) = p.y;
  r.at(2, 3) = p.z;
  return r;
}

Matrix4x4 Matrix4x4::Perspective(float fovY, float aspect, float n, float f) {
  // Left-handed view space (camera looks down +z) into GL clip space.
  Matrix4x4 r;
  const float t = 1.0f / std::tan(fovY * Mathf::Deg2Rad * 0.5f);
  for (float& v : r.m) v = 0.0f;
  r.at(0, 0) = t / aspect;
  r.at(1, 1) = t;
  r.at(2, 2) = (f + n) / (f - n);
  r.at(2, 3) = -2.0f * f * n / (f - n);
  r.at(3, 2) = 1.0f;
  return r;
}

Matrix4x4 Matrix4x4::Orthographic(float l, float rt, float b, float t, float n, float f) {
  Matrix4x4 r;
  r.at(0, 0) = 2.0f / (rt - l);
  r.at(1, 1) = 2.0f / (t - b);
  r.at(2, 2) = 2.0f / (f - n);
  r.at(0, 3) = -(rt + l) / (rt - l);
  r.at(1, 3) = -(t + b) / (t - b);
  r.at(2, 3) = -(f + n) / (f - n);
  return r;
}

Matrix4x4 Matrix4x4::View(Vector3 position, const Quaternion& rotation) {
  const Matrix4x4 inv = Rotate(Quaternion::Inverse(rotation));
  Matrix4x4 r = inv;
  const Vector3 t = inv.MultiplyVector(position);
  r.at(0, 3) = -t.x;
  r.at(1, 3) = -t.y;
  r.at(2, 3) = -t.z;
  return r;
}

Matrix4x4 Matrix4x4::operator*(const Matrix4x4& o) const {
  // A whole column of the result at once: column c is the sum over k of our column k times
  // o(k, c). Every element still adds its four products in the order k = 0..3 onto 0, as one
  // element at a time would, so the result is the same to the bit; it takes a quarter of the
  // instructions (every transform refresh multiplies its parent's matrix by its own).
  using Column = float __attribute__((vector_size(16)));
  Column columns[4];
  std::memcpy(columns, m, sizeof columns);
  Matrix4x4 r;
  for (int c = 0; c < 4; ++c) {
    Column sum = {0.0f, 0.0f, 0.0f, 0.0f};
    for (int k = 0; k < 4; ++k) sum += columns[k] * o.at(k, c);
    std::memcpy(&r.m[c * 4], &sum, sizeof sum);
  }
  return r;
}

Vector3 Matrix4x4::MultiplyPoint3x4(Vector3 p) const {
  return {at(0, 0) * p.x + at(0, 1) * p.y + at(0, 2) * p.z + at(0, 3),
          at(1, 0) * p.x + at(1, 1) * p.y + at(1, 2) * p.z + at(1, 3),
          at(2, 0) * p.x + at(2, 1) * p.y + at(2, 2) * p.z + at(2, 3)};
}

Vector3 Matrix4x4::MultiplyPoint(Vector3 p) const {
  const Vector3 a = MultiplyPoint3x4(p);
  const float w = at(3, 0) * p.x + at(3, 1) * p.y + at(3, 2) * p.z + at(3, 3);
  return w != 0.0f ? a / w : a;
}

Vector3 Matrix4x4::MultiplyVector(Vector3 v) const {
  return {at(0, 0) * v.x + at(0, 1) * v.y + at(0, 2) * v.z,
          at(1, 0) * v.x + at(1, 1) * v.y + at(1, 2) * v.z,
          at(2, 0) * v.x + at(2, 1) * v.y + at(2, 2) * v.z};
}

namespace {
// The 2x2 minors of the upper and lower column pairs that both the determinant and the inverse
// are built from (column-major storage).
struct Minors {
  float b00, b01, b02, b03, b04, b05, b06, b07, b08, b09, b10, b11;
  explicit Minors(const float* a)
      : b00(a[0] * a[5] - a[1] * a[4]), b01(a[0] * a[6] - a[2] * a[4]), b02(a[0] * a[7] - a[3] * a[4]),
        b03(a[1] * a[6] - a[2] * a[5]), b04(a[1] * a[7] - a[3] * a[5]), b05(a[2] * a[7] - a[3] * a[6]),
        b06(a[8] * a[13] - a[9] * a[12]), b07(a[8] * a[14] - a[10] * a[12]), b08(a[8] * a[15] - a[11] * a[12]),
        b09(a[9] * a[14] - a[10] * a[13]), b10(a[9] * a[15] - a[11] * a[13]), b11(a[10] * a[15] - a[11] * a[14]) {}
  float Determinant() const { return b00 * b11 - b01 * b10 + b02 * b09 + b03 * b08 - b04 * b07 + b05 * b06; }
};
}  // namespace

float Matrix4x4::determinant() const { return Minors(m).Determinant(); }

Matrix4x4 Matrix4x4::inverse() const {
  const float* a = m;
  const Minors k(a);
  const float b00 = k.b00, b01 = k.b01, b02 = k.b02, b03 = k.b03, b04 = k.b04, b05 = k.b05;
  const float b06 = k.b06, b07 = k.b07, b08 = k.b08, b09 = k.b09, b10 = k.b10, b11 = k.b11;
  float det = k.Determinant();
  if (det == 0.0f) return Identity();
  det = 1.0f / det;
  Matrix4x4 r;
  float* o = r.m;
  o[0] = (a[5] * b11 - a[6] * b10 + a[7] * b09) * det;
  o[1] = (a[2] * b10 - a[1] * b11 - a[3] * b09) * det;
  o[2] = (a[13] * b05 - a[14] * b04 + a[15] * b03) * det;
  o[3] = (a[10] * b04 - a[9] * b05 - a[11] * b03) * det;
  o[4] = (a[6] * b08 - a[4] * b11 - a[7] * b07) * det;
  o[5] = (a[0] * b11 - a[2] * b08 + a[3] * b07) * det;
  o[6] = (a[14] * b02 - a[12] * b05 - a[15] * b01) * det;
  o[7] = (a[8] * b05 - a[10] * b02 + a[11] * b01) * det;
  o[8] = (a[4] * b10 - a[5] * b08 + a[7] * b06) * det;
  o[9] = (a[1] * b08 - a[0] * b10 - a[3] * b06) * det;
  o[10] = (a[12] * b04 - a[13] * b02 + a[15] * b00) * det;
  o[11] = (a[9] * b02 - a[8] * b04 - a[11] * b00) * det;
  o[12] = (a[5] * b07 - a[4] * b09 - a[6] * b06) * det;
  o[13] = (a[0] * b09 - a[1] * b07 + a[2] * b06) * det;
  o[14] = (a[13] * b01 - a[12] * b03 - a[14] * b00) * det;
  o[15] = (a[8] * b03 - a[9] * b01 + a[10] * b00) * det;
  return r;
}

}  // namespace engine
