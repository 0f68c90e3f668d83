// The axle: steering rate, brake and handbrake torque per wheel, park, anti-roll and the
// torque hand-over.
#include <vector>

#include "WheelsTest.h"
#include "engine/physics/Rigidbody.h"
#include "engine/wheel/WheelCollider.h"
#include "vehicle/wheels/NUVEK_Axle.h"
#include "vehicle/framework/NUVEK_CarController.h"
#include "vehicle/drivetrain/NUVEK_Differential.h"
#include "vehicle/drivetrain/NUVEK_Engine.h"
#include "vehicle/drivetrain/NUVEK_Gearbox.h"
#include "vehicle/wheels/NUVEK_Stability.h"
#include "vehicle/wheels/NUVEK_WheelCollider.h"

namespace {

using AxleTest = WheelsTest;

// Thirteen steps of 3 degrees reach 39, and the fourteenth would reach 42 but is cut at the 40
// degree lock. At 0.02 s a step this is 150 degrees per second.
TEST_F(AxleTest, SteeringMovesThreeDegreesPerStepToFullLockInFourteenSteps) {
  Build({.ground = false});
  Float();
  Hold(0, 0, 1, 0);
  std::vector<float> angles;
  for (int i = 0; i < 14; ++i) {
    Step();
    angles.push_back(car.frontAxle->steerAngle);
  }
  for (int i = 0; i < 13; ++i) EXPECT_NEAR(angles[static_cast<size_t>(i)], 3.0f * static_cast<float>(i + 1), 1e-3f) << i;
  EXPECT_FLOAT_EQ(angles[13], 40.0f);
  EXPECT_FLOAT_EQ(car.controller->steerAngle, 40.0f);  // published from the front axle

  // Both front wheels steer with the Ackermann correction; the rear axle does not steer.
  EXPECT_NEAR(car.wheelFR->WheelCollider()->steerAngle, 46.12f, 0.01f);
  // The wheel on the inside of the turn, here the right one, steers further than the axle's 40
  // degrees and the outer one less.
  EXPECT_NEAR(car.wheelFL->WheelCollider()->steerAngle, 36.84f, 0.01f);
  EXPECT_FLOAT_EQ(car.wheelRL->WheelCollider()->steerAngle, 0.0f);
}

// Torques are given per wheel, so each is half of what the axle produces; both wheels of an axle
// must match.
struct BrakeCase {
  const char* name;
  float brake, handbrake;
  bool park;
  float front, rear;  // N·m on each wheel of the axle
};

class AxleBrakes : public WheelsTest, public ::testing::WithParamInterface<BrakeCase> {};

// For full brake the front wheels get 3500 / 2 = 1750 and the rear ones 3500 × 0.65 / 2 = 1137.5.
// The handbrake acts on the rear axle only, without the 0.65, and counts from 0.2 up: 3500 × 0.2 /
// 2 = 350. Park alone gives 1750 on each wheel; handbrake input of 0.5 on top of it doubles the
// rear to 3500 and leaves the front as it is.
TEST_P(AxleBrakes, HalfTheAxleTorquePerWheel) {
  const BrakeCase& c = GetParam();
  Build({.ground = false});
  Float();
  car.engine->engineRunning = false;
  // ABS and ESP act on the brakes themselves, so they are off to leave the axle's plain torque on
  // the wheels.
  car.stability->ABS = car.stability->ESP = false;
  // Park needs both settings: the DNRP transmission type and its selector in P.
  if (c.park) {
    car.gearbox->transmissionType = TransmissionType::Automatic_DNRP;
    car.gearbox->automaticGearSelector = SemiAutomaticDNRPGear::P;
  }
  Hold(0, c.brake, 0, c.handbrake);
  Step();
  EXPECT_NEAR(car.wheelFL->WheelCollider()->brakeTorque, c.front, 0.01f);
  EXPECT_NEAR(car.wheelFR->WheelCollider()->brakeTorque, c.front, 0.01f);
  EXPECT_NEAR(car.wheelRL->WheelCollider()->brakeTorque, c.rear, 0.01f);
  EXPECT_NEAR(car.wheelRR->WheelCollider()->brakeTorque, c.rear, 0.01f);
}

// Front axle: 3500 N·m. Rear axle: 3500 N·m, brake × 0.65, handbraked.
INSTANTIATE_TEST_SUITE_P(
    Cases, AxleBrakes,
    ::testing::Values(BrakeCase{"FullBrake", 1.0f, 0.0f, false, 1750.0f, 1137.5f},
                      BrakeCase{"HalfBrake", 0.5f, 0.0f, false, 875.0f, 568.75f},
                      BrakeCase{"HandbrakeBelowThreshold", 0.0f, 0.19f, false, 0.0f, 0.0f},
                      BrakeCase{"HandbrakeAtThreshold", 0.0f, 0.2f, false, 0.0f, 350.0f},
                      BrakeCase{"FullHandbrake", 0.0f, 1.0f, false, 0.0f, 1750.0f},
                      BrakeCase{"ParkBrakesWithoutInput", 0.0f, 0.0f, true, 1750.0f, 1750.0f},
                      BrakeCase{"ParkWithHandbrake", 0.0f, 0.5f, true, 1750.0f, 3500.0f}),
    [](const ::testing::TestParamInfo<BrakeCase>& info) { return std::string(info.param.name); });

TEST_F(AxleTest, AntiRollPushesOnlyTheGroundedWheelByTheTravelDifference) {
  // Left wheel airborne (travel 1), right wheel compressed to travel 0.3: F = 0.7 × 500 N, up at
  // the right wheel only.
  Build({.ground = false});
  Float();
  car.engine->engineRunning = false;
  Step();
  NUVEK_WheelCollider* left = car.wheelFL;
  NUVEK_WheelCollider* right = car.wheelFR;
  left->isGrounded = false;
  left->wheelHit.collider = car.bodyCollider;
  // Travel is the contact's distance below the wheel, less the 0.33 m radius, over the 0.2 m
  // suspension: (0.53 - 0.33) / 0.2 = 1 here, and (0.39 - 0.33) / 0.2 = 0.3 on the right.
  left->wheelHit.point = left->transform()->position() + engine::Vector3(0, -0.53f, 0);
  right->isGrounded = true;
  right->wheelHit.collider = car.bodyCollider;
  right->wheelHit.point = right->transform()->position() + engine::Vector3(0, -(0.33f + 0.3f * 0.2f), 0);
  // The speed is taken just before the measured step, so only what that step adds is compared: 350
  // N × 0.02 s / 1400 kg = 0.005 m/s.
  const engine::Vector3 v0 = car.body->velocity();
  Step();
  const float expected = 0.7f * 500.0f * 0.02f / 1400.0f;  // Δv of 350 N over one step
  EXPECT_NEAR(car.body->velocity().y - v0.y, expected, expected * 0.02f);
  EXPECT_GT(car.body->angularVelocity().z, 0.0f);  // lifted on the right: rolls towards the left
}

// Both wheels are flagged as grounded, yet the left hit has no collider. Its zero point is the
// world origin, not a contact, and a travel worked out from it would be meaningless, so no force
// may follow.
TEST_F(AxleTest, NoAntiRollWithoutRealContacts) {
  Build({.ground = false});
  Float();
  car.engine->engineRunning = false;
  Step();
  car.wheelFL->isGrounded = car.wheelFR->isGrounded = true;
  car.wheelFL->wheelHit = {};  // no collider, zero point
  car.wheelFR->wheelHit.collider = car.bodyCollider;
  car.wheelFR->wheelHit.point = car.wheelFR->transform()->position() + engine::Vector3(0, -0.4f, 0);
  Step();
  EXPECT_NEAR(car.body->velocity().y, 0.0f, 1e-6f);
}

// The first step writes false because the sedan floats. The flag is then forced to true and a
// wheel taken away: it stays true, which shows that the axle leaves it alone unless it has both
// wheels.
TEST_F(AxleTest, GroundedFlagKeepsItsValueWithAWheelMissing) {
  Build({.ground = false});
  Float();
  Step();
  EXPECT_FALSE(car.frontAxle->isGrounded);
  car.frontAxle->isGrounded = true;
  car.frontAxle->leftWheelCollider.reset();
  Step();
  EXPECT_TRUE(car.frontAxle->isGrounded);
}

// The multiplier has to be set before the override, which hands its torque to the axle at once.
// Three steps follow to show that it does not compound: 100 stays at 200 and does not grow to 400
// and 800.
TEST_F(AxleTest, PowerMultiplierScalesTheReceivedTorqueOnce) {
  Build({.ground = false});
  Float();
  car.engine->engineRunning = false;
  car.differential->overrideDifferential = true;
  car.rearAxle->powerMultiplier = 2.0f;
  car.differential->OverrideDifferential(100.0f, 50.0f);
  for (int i = 0; i < 3; ++i) Step();
  EXPECT_FLOAT_EQ(car.rearAxle->producedMotorTorqueNM_Left, 200.0f);
  EXPECT_FLOAT_EQ(car.rearAxle->producedMotorTorqueNM_Right, 100.0f);
  EXPECT_FLOAT_EQ(car.wheelRL->WheelCollider()->motorTorque, 200.0f);
}

// Every input is held and the stiffness moved off its default first, so that the reset has
// something to clear. The assert on the steering angle guards against passing with an axle that
// never moved.
TEST_F(AxleTest, ReloadOnDisableClearsInputsAndTorques) {
  Build({.ground = false});
  Float();
  Hold(1, 1, 1, 1);
  car.frontAxle->tractionHelpedSidewaysStiffness = 0.4f;
  Step(3);
  ASSERT_GT(car.frontAxle->steerAngle, 0.0f);
  car.frontAxle->SetEnabled(false);
  EXPECT_FLOAT_EQ(car.frontAxle->steerAngle, 0.0f);
  EXPECT_FLOAT_EQ(car.frontAxle->brakeInput, 0.0f);
  EXPECT_FLOAT_EQ(car.frontAxle->producedBrakeTorqueNM, 0.0f);
  // The stiffness goes back to 1, not to 0 like the inputs and torques.
  EXPECT_FLOAT_EQ(car.frontAxle->tractionHelpedSidewaysStiffness, 1.0f);
}

}  // namespace
