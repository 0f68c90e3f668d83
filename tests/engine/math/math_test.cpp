#include <gtest/gtest.h>

#include "engine/math/Curve.h"
#include "engine/math/Format.h"
#include "engine/math/Quaternion.h"

using namespace engine;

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
  const Quaternion manual = Quaternion::Euler(0, 40, 0) * Quaternion::Euler(30, 0, 0) * Quaternion::Euler(0, 0, 50);
  ExpectNear(q * Vector3(1, 2, 3), manual * Vector3(1, 2, 3));
}

TEST(Euler, ReadBackLiesInZeroTo360) {
  ExpectNear(Quaternion::Euler(-10, 0, 0).eulerAngles(), Vector3(350, 0, 0));
  ExpectNear(Quaternion::Euler(30, 40, 50).eulerAngles(), Vector3(30, 40, 50));
  ExpectNear(Quaternion::Euler(0, -90, 0).eulerAngles(), Vector3(0, 270, 0));
}

TEST(Curve, HermiteWithFlatTangents) {
  Curve c{{0, 1}, {100, 0.2f}};
  EXPECT_NEAR(c.Evaluate(50), 0.6f, 1e-6f);
  EXPECT_FLOAT_EQ(c.Evaluate(-5), 1.0f);
  EXPECT_FLOAT_EQ(c.Evaluate(500), 0.2f);
}

TEST(Format, HalvesAwayFromZero) {
  EXPECT_EQ(FormatFixed(2.5, 0), "3");
  EXPECT_EQ(FormatFixed(-2.5, 0), "-3");
  EXPECT_EQ(FormatFixed(0.125, 2), "0.13");
  EXPECT_EQ(FormatFixed(-0.001, 2), "0.00");
  EXPECT_EQ(FormatNumber(3.14159, "F"), "3.14");
  EXPECT_EQ(ShortestFloat(0.1f), "0.1");
}
