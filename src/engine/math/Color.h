/*
 * A plain colour value with channel-wise arithmetic, tolerant comparison and blending. Operators
 * do not clamp, so results may leave 0..1.
 */
#pragma once
// Colours are four floats r, g, b, a, normally 0..1 (alpha 1.5 occurs in data).
namespace engine {

struct Color {
  // A default colour has alpha 0, while the constructor taking three channels gives alpha 1.
  float r = 0.0f, g = 0.0f, b = 0.0f, a = 0.0f;

  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}

  static constexpr Color white() { return {1, 1, 1, 1}; }
  static constexpr Color black() { return {0, 0, 0, 1}; }
  static constexpr Color clear() { return {0, 0, 0, 0}; }
  static constexpr Color red() { return {1, 0, 0, 1}; }
  static constexpr Color green() { return {0, 1, 0, 1}; }
  static constexpr Color blue() { return {0, 0, 1, 1}; }
  static constexpr Color yellow() { return {1, 0.92156863f, 0.015686275f, 1}; }
  static constexpr Color gray() { return {0.5f, 0.5f, 0.5f, 1}; }

  /// Equal when the sum of squared channel differences is below 1e-10.
  bool operator==(const Color& o) const {
    // A single channel may differ by just under 0.00001: 0.000005 squared is 2.5e-11 and counts as
    // equal, 0.00002 squared is 4e-10 and does not.
    const float dr = r - o.r, dg = g - o.g, db = b - o.b, da = a - o.a;
    return dr * dr + dg * dg + db * db + da * da < 9.99999944e-11f;
  }
  bool operator!=(const Color& o) const { return !(*this == o); }
  Color operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
  Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
  Color operator+(const Color& o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
  Color operator-(const Color& o) const { return {r - o.r, g - o.g, b - o.b, a - o.a}; }

  static Color Lerp(const Color& x, const Color& y, float t) {
    // Limits t, not the channels: t = 1.5 gives y, and an alpha of 1.5 in y survives.
    t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
    return x + (y - x) * t;
  }
};

}  // namespace engine
