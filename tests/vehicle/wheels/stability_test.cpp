// The driving aids: ABS, TCS and ESP decisions, the helpers and the drift assist.
#include <cmath>

#include "WheelsTest.h"
#include "engine/physics/Rigidbody.h"
#include "engine/wheel/WheelCollider.h"
#include "vehicle/wheels/NUVEK_AeroDynamics.h"
#include "vehicle/wheels/NUVEK_Axle.h"
#include "vehicle/framework/NUVEK_CarController.h"
#include "vehicle/drivetrain/NUVEK_Engine.h"
#include "vehicle/drivetrain/NUVEK_Gearbox.h"
#include "vehicle/framework/NUVEK_Settings.h"
#include "vehicle/wheels/NUVEK_Stability.h"
#include "vehicle/wheels/NUVEK_WheelCollider.h"

namespace {

using engine::Vector3;

// The sedan floating at rest with the aids switched off in the world loop: each test calls the
// aid it checks by hand.
class StabilityTest : public WheelsTest {
 protected:
  void SetUp() override {
    Build({.ground = false});
    Float();
    car.engine->engineRunning = false;
    // With no listener on the gearbox output, no drive torque travels on towards the wheels.
    car.gearbox->outputEvent.calls.clear();
    // This step must come before the aids are switched off, because their axle lists are filled
    // while they are still enabled.
    Step();  // start hooks: the aids take their axles
    car.stability->SetEnabled(false);
  }
  NUVEK_Stability& s() { return *car.stability; }
};

TEST_F(StabilityTest, TakesItsAxlesAtStart) {
  EXPECT_EQ(s().frontAxle.get(), car.frontAxle);
  EXPECT_EQ(s().rearAxle.get(), car.rearAxle);
  // The default sedan is driven by its rear axle alone, which the traction control test relies on
  // when it expects the front wheels to be left alone.
  ASSERT_EQ(s().poweredAxles.size(), 1u);
  EXPECT_EQ(s().poweredAxles[0].get(), car.rearAxle);
  EXPECT_EQ(s().brakedAxles.size(), 2u);
  EXPECT_EQ(s().steeringAxles.size(), 1u);
}

// One input for the ABS decision: the front axle's brake input, the signed forward slip of the
// front left wheel, and whether a cut is expected.
struct ABSCase {
  float brake, slip;
  bool cut;
};

TEST_F(StabilityTest, ABSReleasesAWheelThatSlipsTooMuchForTheBrake) {
  // Brake input times absolute slip separates the cases: 0.4 and 0.35 are cut, while 0.5 × 0.6 =
  // 0.3 and 1 × 0.3 = 0.3 are not. The sign of the slip makes no difference.
  for (const ABSCase& c : {ABSCase{1.0f, -0.4f, true}, ABSCase{1.0f, 0.35f, true}, ABSCase{0.5f, 0.6f, false},
                           ABSCase{1.0f, -0.3f, false}}) {
    car.frontAxle->brakeInput = c.brake;
    car.wheelFL->wheelSlipAmountForward = c.slip;
    // Cleared by hand since no world step runs between the cases; a cut left by the case before
    // would otherwise pass for this one's.
    car.wheelFL->cutBrakeABS = 0.0f;
    s().ABSCheck();
    EXPECT_EQ(s().ABSEngaged, c.cut) << c.brake << " " << c.slip;
    EXPECT_FLOAT_EQ(car.wheelFL->cutBrakeABS, c.cut ? 1.0f : 0.0f);
    // The front right wheel has no slip, so it keeps its brake although it shares the axle's brake
    // input: the decision is made per wheel.
    EXPECT_FLOAT_EQ(car.wheelFR->cutBrakeABS, 0.0f);
  }
}

TEST_F(StabilityTest, ABSCutRemovesTheBrakeOfTheLockedWheelForOneStep) {
  car.stability->SetEnabled(true);
  Hold(0, 1, 0, 0);
  // The slip is written straight into the wheel and the check called before the step, so the cut
  // doesn't depend on a simulated skid.
  car.wheelFL->wheelSlipAmountForward = -0.9f;  // locked wheel
  s().ABSCheck();
  Step();
  EXPECT_NEAR(car.wheelFL->WheelCollider()->brakeTorque, 0.0f, 1e-3f);
  // The other front wheel gets its full brake torque in the same step, so the cut hasn't spread
  // over the axle.
  EXPECT_NEAR(car.wheelFR->WheelCollider()->brakeTorque, 1750.0f, 1e-3f);
}

// One input for the traction control decision: the driving direction (1 forwards, -1 in reverse),
// the signed slip of the rear right wheel, and whether a cut is expected.
struct TCSCase {
  int direction;
  float slip;
  bool cut;
};

TEST_F(StabilityTest, TCSCutsAPoweredWheelSpinningTheWayTheGearDrives) {
  // Slip counts only in the driving direction: 1 × 0.35 and -1 × -0.35 are cut, while larger slips
  // of the opposite sign, as under braking, are not. The last case shows that 0.3 isn't yet
  // enough.
  for (const TCSCase& c : {TCSCase{1, 0.35f, true}, TCSCase{1, -0.5f, false}, TCSCase{-1, -0.35f, true},
                           TCSCase{-1, 0.5f, false}, TCSCase{1, 0.3f, false}}) {
    car.controller->direction = c.direction;
    car.wheelRR->wheelSlipAmountForward = c.slip;
    car.wheelRR->cutTractionTCS = 0.0f;
    s().TCSCheck();
    EXPECT_EQ(s().TCSEngaged, c.cut) << c.direction << " " << c.slip;
    EXPECT_FLOAT_EQ(car.wheelRR->cutTractionTCS, c.cut ? 1.0f : 0.0f);
    EXPECT_FLOAT_EQ(car.wheelRL->cutTractionTCS, 0.0f);
  }
  // The front wheels are not powered: never cut.
  car.controller->direction = 1;
  // This slip is far above what cuts a rear wheel, so only the missing drive can keep the cut at
  // zero.
  car.wheelFL->wheelSlipAmountForward = 1.0f;
  s().TCSCheck();
  EXPECT_FLOAT_EQ(car.wheelFL->cutTractionTCS, 0.0f);
}

TEST_F(StabilityTest, ESPBrakesOneWheelOfAnAxleAgainstTheOtherAxlesSlide) {
  // Front slip sum 0.6, rear -0.4: the front left wheel gets 0.4 × 3500 × 0.5 × 0.1 = 70 N·m.
  car.wheelFL->wheelSlipAmountSideways = car.wheelFR->wheelSlipAmountSideways = 0.3f;
  car.wheelRL->wheelSlipAmountSideways = car.wheelRR->wheelSlipAmountSideways = -0.2f;
  // No world step runs between writing the slips and reading the torques, so the check sees just
  // these values and nothing consumes its result.
  s().ESPCheck();
  EXPECT_TRUE(s().ESPEngaged);
  EXPECT_NEAR(car.wheelFL->brakeTorque, 70.0f, 1e-3f);
  EXPECT_FLOAT_EQ(car.wheelFR->brakeTorque, 0.0f);
  EXPECT_FLOAT_EQ(car.wheelRL->brakeTorque, 0.0f);  // rear sum below the threshold
  EXPECT_FLOAT_EQ(car.wheelRR->brakeTorque, 0.0f);

  // Rear slip sum 0.6, front -0.2: the rear left wheel gets 0.2 × 175 = 35 N·m.
  for (NUVEK_WheelCollider* w : {car.wheelFL, car.wheelFR, car.wheelRL, car.wheelRR}) w->brakeTorque = 0.0f;
  // The roles are swapped: the rear axle is now over the threshold and the front sum sets the size
  // of the torque, again on a left wheel.
  car.wheelFL->wheelSlipAmountSideways = car.wheelFR->wheelSlipAmountSideways = -0.1f;
  car.wheelRL->wheelSlipAmountSideways = car.wheelRR->wheelSlipAmountSideways = 0.3f;
  s().ESPCheck();
  EXPECT_NEAR(car.wheelRL->brakeTorque, 35.0f, 1e-3f);
  EXPECT_FLOAT_EQ(car.wheelRR->brakeTorque, 0.0f);
  EXPECT_FLOAT_EQ(car.wheelFL->brakeTorque, 0.0f);

  // Now the sums are 0.2 at the rear and -0.2 at the front, both too small. The flag must drop
  // back to false, so it is decided anew by each check.
  car.wheelRL->wheelSlipAmountSideways = car.wheelRR->wheelSlipAmountSideways = 0.1f;
  s().ESPCheck();
  EXPECT_FALSE(s().ESPEngaged);
}

TEST_F(StabilityTest, AngularDragHelperGrowsWithSpeedUpToTen) {
  struct Case {
    float strength, speed, drag;
  };
  // Expected drag is strength × |speed| / 100, capped at 10: 1 × 200 / 100 = 2, and 0.5 × 5000 /
  // 100 = 25 becomes 10. The last case follows a drag of 10 and expects zero, so the helper sets
  // the value instead of adding to it.
  for (const Case& c : {Case{0.1f, 100.0f, 0.1f}, Case{1.0f, 200.0f, 2.0f}, Case{1.0f, 1000.0f, 10.0f},
                        Case{0.5f, -5000.0f, 10.0f}, Case{0.1f, 0.0f, 0.0f}}) {
    s().angularDragHelperStrength = c.strength;
    car.controller->speed = c.speed;
    s().AngularDragHelper();
    EXPECT_NEAR(car.body->angularDrag, c.drag, 1e-5f) << c.strength << " " << c.speed;
  }
}

TEST_F(StabilityTest, TractionHelperSoftensFrontGripOnlyWhenYawingAgainstTheSteering) {
  car.frontAxle->isGrounded = true;
  car.body->SetVelocity(Vector3(1.0f, 0.0f, 5.0f));  // sliding towards the right of the heading
  car.body->SetAngularVelocity(Vector3(0.0f, 2.0f, 0.0f));
  s().tractionHelperStrength = 0.1f;

  car.frontAxle->steerAngle = 10.0f;
  s().TractionHelper();
  // The slide angle is in radians and negative for a slide to the right: -asin(1 / √26) is about
  // -0.197.
  EXPECT_NEAR(s().angle, -std::asin(1.0f / std::sqrt(26.0f)), 1e-4f);
  EXPECT_NEAR(s().angularVelo, 2.0f, 1e-4f);
  // The slide angle and the steering have opposite signs, so grip falls with the yaw rate: 1 - 0.1
  // × 2 = 0.8.
  EXPECT_NEAR(car.frontAxle->tractionHelpedSidewaysStiffness, 0.8f, 1e-4f);

  // Only the steering sign changes; the body still slides and yaws as before. The factor must
  // return from 0.8 to exactly 1.
  car.frontAxle->steerAngle = -10.0f;
  s().TractionHelper();
  EXPECT_FLOAT_EQ(car.frontAxle->tractionHelpedSidewaysStiffness, 1.0f);

  car.frontAxle->isGrounded = false;  // airborne: left as it is
  // With this steering a grounded axle would get 0.8 again, so finding the 1 of the previous call
  // proves that the helper left the factor untouched.
  car.frontAxle->steerAngle = 10.0f;
  s().TractionHelper();
  EXPECT_FLOAT_EQ(car.frontAxle->tractionHelpedSidewaysStiffness, 1.0f);
}

TEST_F(StabilityTest, SteeringHelperDampsTheSlideAndEasesTheYawTowardsTheSteering) {
  car.frontAxle->isGrounded = true;
  car.frontAxle->steerAngle = 20.0f;
  car.controller->speed = 40.0f;
  s().steerHelperStrength = 0.1f;
  // Aerodynamic forces would add to the small velocity changes measured below.
  car.aero->SetEnabled(false);
  car.body->SetVelocity(Vector3(2.0f, 0.0f, 10.0f));
  s().SteerHelper();
  // The sideways part is damped to 2 × (1 - 0.015) = 1.97 at once, and the velocity change of
  // -right × 1.97 × 0.1 × 0.015 comes on top (by the next step at the latest).
  Step();
  EXPECT_NEAR(car.body->velocity().x, 1.97f - 1.97f * 0.0015f, 1e-4f);
  // Only the sideways part is damped; the forward speed must survive the helper.
  EXPECT_NEAR(car.body->velocity().z, 10.0f, 1e-3f);
  // Target 0.1 × 20 = 2 rad/s, eased by 0.075 × 0.1.
  EXPECT_NEAR(car.body->angularVelocity().y, 2.0f * 0.0075f, 1e-4f);
}

TEST_F(StabilityTest, DriftAngleLimiterRemovesRotationBeyondTheLimit) {
  s().maxDriftAngle = 30.0f;
  car.body->SetAngularVelocity(Vector3(0.0f, 1.0f, 0.0f));
  car.body->SetVelocity(Vector3(1.0f, 0.0f, 3.0f));  // about 18 degrees off the heading
  s().DriftAngleLimiter();
  EXPECT_NEAR(car.body->angularVelocity().y, 1.0f, 1e-5f);
  car.body->SetVelocity(Vector3(3.0f, 0.0f, 3.0f));  // 45 degrees
  s().DriftAngleLimiter();
  // 45 degrees is past the 30 degree limit, so one call takes 0.02 × 3 = 0.06 off the yaw rate and
  // leaves 0.94: the rotation is eased off, not stopped.
  EXPECT_NEAR(car.body->angularVelocity().y, 1.0f - 0.02f * 3.0f, 1e-4f);
}

TEST_F(StabilityTest, DriftAssistYawsWithTheSteeringAndPushesAtTheCentreOfMass) {
  BehaviorType drift;
  drift.driftMode = true;
  // The drift preset is the only one in the list, and the override flag beside it makes the
  // settings apply.
  CurrentTestVehicleAssets().settings->behaviorTypes = {drift};
  CurrentTestVehicleAssets().settings->overrideBehavior = true;
  car.controller->ineffectiveBehavior = true;  // the preset's other settings stay out of it
  car.controller->steerInput_P = 1.0f;
  car.controller->direction = 1;
  for (NUVEK_WheelCollider* w : {car.wheelRL, car.wheelRR}) {
    w->wheelSlipAmountSideways = 0.5f;
    w->wheelSlipAmountForward = 0.5f;
  }
  car.stability->SetEnabled(true);
  // The other aids would add their own brake torques, cuts and yaw changes, so drift assist must
  // be the only one left running.
  car.stability->ESP = car.stability->TCS = car.stability->ABS = false;
  car.stability->steeringHelper = car.stability->tractionHelper = false;
  car.aero->SetEnabled(false);
  car.controller->canControl = false;  // keep the driver's steering at what is set here
  // Run once by hand and switched off again before the world steps, so the assist pushes a single
  // time.
  car.stability->OnPhysicsStep();
  car.stability->SetEnabled(false);
  // Read after the assist has run and before the step, so the differences below hold what the step
  // makes of its forces, whatever the body was doing before.
  const Vector3 v0 = car.body->velocity();
  const Vector3 w0 = car.body->angularVelocity();
  Step();
  // Forward 3500 × 0.25 × min(2.5, 1) = 875 N, right 1000 × 0.25 = 250 N, yaw acceleration 1.
  EXPECT_NEAR(car.body->velocity().z - v0.z, 875.0f * 0.02f / 1400.0f, 2e-4f);
  EXPECT_NEAR(car.body->velocity().x - v0.x, 250.0f * 0.02f / 1400.0f, 2e-4f);
  // The yaw is given as an acceleration, so no inertia enters: 1 rad/s² over 0.02 s is 0.02 rad/s.
  EXPECT_NEAR(car.body->angularVelocity().y - w0.y, 0.02f, 2e-3f);
}

}  // namespace
