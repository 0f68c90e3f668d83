/*
 * Pins the conventions that the rest of the engine relies on when it does math: which way the axes
 * and rotations go, how ties round, how close counts as equal and what degenerate input gives.
 * Expected values are worked out by hand or built a second way from simpler calls. The tests share
 * no state and can run in any order. Results that pass through rotations are compared with a small
 * tolerance, while the matrix product must match bit for bit.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>

#include "engine/math/Curve.h"
#include "engine/math/Format.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Random.h"
#include "engine/math/Color.h"

using namespace engine;

// Checks each component within an absolute 1e-5, since turning through sines and cosines rarely
// gives exact values. A failure names the component.
static void ExpectNear(Vector3 a, Vector3 b) {
  EXPECT_NEAR(a.x, b.x, 1e-5f);
  EXPECT_NEAR(a.y, b.y, 1e-5f);
  EXPECT_NEAR(a.z, b.z, 1e-5f);
}

TEST(Euler, AppliesZThenXThenY) {
  ExpectNear(Quaternion::Euler(0, 90, 0) * Vector3::forward(), Vector3::right());
  ExpectNear(Quaternion::Euler(90, 0, 0) * Vector3::forward(), Vector3::down());
  ExpectNear(Quaternion::Euler(0, 0, 90) * Vector3::right(), Vector3::up());
  // Composite: z first, then x, then y.
  const Quaternion q = Quaternion::Euler(30, 40, 50);
  // In a product the rightmost rotation is applied first, so z stands last.
  const Quaternion manual = Quaternion::Euler(0, 40, 0) * Quaternion::Euler(30, 0, 0) * Quaternion::Euler(0, 0, 50);
  ExpectNear(q * Vector3(1, 2, 3), manual * Vector3(1, 2, 3));
}

TEST(Euler, ReadBackLiesInZeroTo360) {
  // Negative angles come back with a full turn added: -10 reads as 350 and -90 as 270.
  ExpectNear(Quaternion::Euler(-10, 0, 0).eulerAngles(), Vector3(350, 0, 0));
  ExpectNear(Quaternion::Euler(30, 40, 50).eulerAngles(), Vector3(30, 40, 50));
  ExpectNear(Quaternion::Euler(0, -90, 0).eulerAngles(), Vector3(0, 270, 0));
}

TEST(Curve, HermiteWithFlatTangents) {
  Curve c{{0, 1}, {100, 0.2f}};
  // With flat tangents the middle of the span is the mean of both keys, (1 + 0.2) / 2 = 0.6.
  // Outside the keys the curve holds its end values.
  EXPECT_NEAR(c.Evaluate(50), 0.6f, 1e-6f);
  EXPECT_FLOAT_EQ(c.Evaluate(-5), 1.0f);
  EXPECT_FLOAT_EQ(c.Evaluate(500), 0.2f);
}

TEST(Format, HalvesAwayFromZero) {
  // 2.5 and 0.125 are exact in binary, so these are true ties; rounding halves to even would give
  // 2 and 0.12. A negative number that rounds to zero loses its minus sign.
  EXPECT_EQ(FormatFixed(2.5, 0), "3");
  EXPECT_EQ(FormatFixed(-2.5, 0), "-3");
  EXPECT_EQ(FormatFixed(0.125, 2), "0.13");
  EXPECT_EQ(FormatFixed(-0.001, 2), "0.00");
  EXPECT_EQ(FormatNumber(3.14159, "F"), "3.14");
  EXPECT_EQ(ShortestFloat(0.1f), "0.1");
}

TEST(SmoothDamp, FollowsTheFormulaAndNeverOvershoots) {
  // One step by hand: omega = 2 / T, k = omega dt, e = 1 / (1 + k + 0.48 k^2 + 0.235 k^3).
  float v = 0.0f;
  const float r = Mathf::SmoothDamp(0.0f, 10.0f, v, 0.5f, 0.02f);
  const float omega = 4.0f, k = 0.08f, e = 1.0f / (1.0f + k + 0.48f * k * k + 0.235f * k * k * k);
  // temp = 4 * -10 * 0.02 = -0.8 and e is about 0.923, so the first step moves to about 0.029 and
  // leaves a velocity of about 2.95 in v.
  const float temp = (0.0f + omega * -10.0f) * 0.02f;
  EXPECT_NEAR(r, 10.0f + (-10.0f + temp) * e, 1e-5f);
  EXPECT_NEAR(v, (0.0f - omega * temp) * e, 1e-5f);
  float x = 0.0f;
  v = 0.0f;
  // Each step is half the smoothing time, coarse enough to tempt an overshoot. The velocity is
  // carried in v from call to call and must not be reset inside the loop.
  for (int i = 0; i < 500; ++i) {
    x = Mathf::SmoothDamp(x, 1.0f, v, 0.1f, 0.05f);
    ASSERT_LE(x, 1.0f);
  }
  EXPECT_NEAR(x, 1.0f, 1e-4f);
}

TEST(Vectors, AnglesAndComparisons) {
  EXPECT_FLOAT_EQ(Vector3::Angle(Vector3::forward(), Vector3::right()), 90.0f);
  // A zero vector has no direction; the result must be 0 and not NaN.
  EXPECT_FLOAT_EQ(Vector3::Angle(Vector3::zero(), Vector3::right()), 0.0f);
  EXPECT_FLOAT_EQ(Vector3::SignedAngle(Vector3::forward(), Vector3::right(), Vector3::up()), 90.0f);
  EXPECT_FLOAT_EQ(Vector3::SignedAngle(Vector3::forward(), Vector3::left(), Vector3::up()), -90.0f);
  // Cross(forward, right) = up in these axes.
  EXPECT_EQ(Vector3::Cross(Vector3::forward(), Vector3::right()), Vector3::up());
  // Equality of vectors and colours has a tolerance: a difference of 1e-6 is equal, one of 0.01 in
  // a colour is not.
  EXPECT_TRUE(Vector3(1e-6f, 0, 0) == Vector3::zero());
  EXPECT_TRUE(Color(1, 1, 1, 0) == Color(1, 1, 1, 0.000001f));
  EXPECT_FALSE(Color(1, 1, 1, 0) == Color(1, 1, 1, 0.01f));
  EXPECT_TRUE(Mathf::Approximately(1.0f, 1.0f + 1e-7f));
  // Ties go to the even number here, unlike FormatFixed, which turns 2.5 into 3.
  EXPECT_FLOAT_EQ(Mathf::RoundToEven(2.5f), 2.0f);
  // The step of 2 is longer than the distance of 1, so the value stops at the target.
  EXPECT_FLOAT_EQ(Mathf::MoveTowards(0.0f, 1.0f, 2.0f), 1.0f);
}

TEST(Rotations, LookRotationAndSlerp) {
  const Quaternion q = Quaternion::LookRotation(Vector3::right());
  ExpectNear(q * Vector3::forward(), Vector3::right());
  ExpectNear(q * Vector3::up(), Vector3::up());
  EXPECT_EQ(Quaternion::LookRotation(Vector3::zero()), Quaternion::identity());
  const Quaternion half = Quaternion::Slerp(Quaternion::identity(), Quaternion::Euler(0, 90, 0), 0.5f);
  EXPECT_NEAR(half.eulerAngles().y, 45.0f, 1e-3f);
  EXPECT_NEAR(Quaternion::Angle(Quaternion::identity(), Quaternion::Euler(0, 90, 0)), 90.0f, 1e-3f);
  // The factor 2 is cut to 1, which ends at 90 degrees instead of running on to 180.
  const Quaternion clamped = Quaternion::Slerp(Quaternion::identity(), Quaternion::Euler(0, 90, 0), 2.0f);
  EXPECT_NEAR(clamped.eulerAngles().y, 90.0f, 1e-3f);
}

TEST(Matrices, InverseUndoesAPoseAndDeterminantIsTheVolumeScale) {
  // A mirrored, non-uniform pose: the inverse brings points back, the determinant carries the sign.
  const Matrix4x4 pose = Matrix4x4::TRS({3, -2, 7}, Quaternion::Euler(20, 130, -35), {-1, 2, 0.5f});
  const Vector3 p{0.4f, -1.5f, 2.2f};
  ExpectNear(pose.inverse().MultiplyPoint3x4(pose.MultiplyPoint3x4(p)), p);
  const Matrix4x4 round = pose * pose.inverse();
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(round.m[i], Matrix4x4::Identity().m[i], 1e-5f) << i;
  // Only the scale counts: -1 * 2 * 0.5 = -1. Rotation and translation leave the determinant
  // alone.
  EXPECT_NEAR(pose.determinant(), -1.0f, 1e-5f);
  // Element 5 is the y entry of the diagonal. It is 0 in the flattened matrix, so a 1 shows that
  // the identity came back.
  EXPECT_EQ(Matrix4x4::TRS({}, Quaternion::identity(), {1, 0, 1}).inverse().m[5], 1.0f) << "singular: identity";
}

TEST(Matrices, ProductIsTheElementwiseSumToTheBit) {
  // Every element is 0 + a(r,0)b(0,c) + a(r,1)b(1,c) + a(r,2)b(2,c) + a(r,3)b(3,c), in that order:
  // poses and physics read back stay the same to the bit, signed zeros included.
  auto reference = [](const Matrix4x4& a, const Matrix4x4& b) {
    Matrix4x4 r;
    for (int c = 0; c < 4; ++c)
      for (int row = 0; row < 4; ++row) {
        // Starting at +0 matters: a sum of nothing but -0 products then ends as +0, while starting
        // from the first product would give -0.
        float s = 0.0f;
        for (int k = 0; k < 4; ++k) s += a.at(row, k) * b.at(k, c);
        r.at(row, c) = s;
      }
    return r;
  };
  Matrix4x4 negativeZeros;
  for (float& v : negativeZeros.m) v = -0.0f;
  const Matrix4x4 pose = Matrix4x4::TRS({3, -2, 7}, Quaternion::Euler(20, 130, -35), {-1, 2, 0.5f});
  const Matrix4x4 child = Matrix4x4::TRS({0.1f, 1e-7f, -40}, Quaternion::Euler(-3, 0.5f, 90), {1, 1, 1});
  const Matrix4x4 cases[] = {pose, child, negativeZeros, Matrix4x4::Identity(),
                             Matrix4x4::Perspective(60, 1.5f, 0.1f, 1000), pose.inverse()};
  // Pairs every case with every other in both orders, and with itself, as the product is not
  // commutative.
  for (const Matrix4x4& a : cases)
    for (const Matrix4x4& b : cases) {
      const Matrix4x4 got = a * b, want = reference(a, b);
      // Compares bits because == treats 0 and -0 as equal and would hide a changed sign.
      for (int i = 0; i < 16; ++i) EXPECT_EQ(std::bit_cast<uint32_t>(got.m[i]), std::bit_cast<uint32_t>(want.m[i])) << i;
    }
}

TEST(Random, RangesAndRepeatability) {
  Random a(42), b(42);
  for (int i = 0; i < 1000; ++i) {
    const float f = a.Range(-1.0f, 1.0f);
    ASSERT_GE(f, -1.0f);
    ASSERT_LE(f, 1.0f);
    EXPECT_EQ(f, b.Range(-1.0f, 1.0f));
    // The upper bound is left out for integers, so 3 must not come up, while the float range may
    // return its end.
    const int n = a.Range(0, 3);
    ASSERT_GE(n, 0);
    ASSERT_LT(n, 3);
    // The result is dropped on purpose: b has to make the same draws as a, or the next float
    // comparison would be out of step.
    b.Range(0, 3);
  }
  // An empty integer range returns its lower bound.
  EXPECT_EQ(a.Range(5, 5), 5);
}
