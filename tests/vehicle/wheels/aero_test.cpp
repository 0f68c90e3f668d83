// Aerodynamics: the centre of mass from COM, downforce, air and rolling resistance, righting.
#include <cmath>

#include "WheelsTest.h"
#include "engine/physics/Rigidbody.h"
#include "vehicle/wheels/NUVEK_AeroDynamics.h"
#include "vehicle/wheels/NUVEK_Axle.h"
#include "vehicle/framework/NUVEK_CarController.h"
#include "vehicle/drivetrain/NUVEK_Engine.h"
#include "vehicle/drivetrain/NUVEK_Gearbox.h"
#include "vehicle/wheels/NUVEK_Stability.h"

namespace {

using engine::Vector3;
using AeroTest = WheelsTest;

// The child is moved before the first step after Build, and the body must have taken its local
// position over by the end of that step.
TEST_F(AeroTest, CentreOfMassComesFromTheCOMChild) {
  Build({.ground = false});
  car.aero->com->SetLocalPosition(Vector3(0.0f, -0.5f, 0.2f));
  Step();
  const Vector3 c = car.body->centerOfMass();
  EXPECT_NEAR(c.x, 0.0f, 1e-5f);
  EXPECT_NEAR(c.y, -0.5f, 1e-5f);
  EXPECT_NEAR(c.z, 0.2f, 1e-5f);
}

// Emptying the com handle forces COM() to look again. With the authored child present it returns
// that one. Once that child is destroyed, the lookup has to end at a child named COM, parented to
// the component at the default local offset (0, -0.3, 0).
TEST_F(AeroTest, COMIsFoundByNameOrMadeBelowTheComponent) {
  Build({.ground = false});
  engine::Transform* authored = car.aero->com.get();
  car.aero->com.reset();
  EXPECT_EQ(car.aero->COM(), authored);  // the child named "COM"
  world.Destroy(authored->gameObject());
  Step();
  car.aero->com.reset();
  engine::Transform* made = car.aero->COM();
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->name(), "COM");
  EXPECT_EQ(made->parent(), car.aero->transform());
  EXPECT_LT(Vector3::Distance(made->localPosition(), Vector3(0.0f, -0.3f, 0.0f)), 1e-6f);
}

// The expected forces carry different signs: down is positive towards the ground and is compared
// with the negated y, while along is the signed z force, so a drag against forward travel is
// negative.
struct ForceCase {
  const char* name;
  float speed;      // km/h, as the controller publishes it
  int direction;    // engaged gear
  float throttle;   // applied
  bool grounded;
  float down, along;  // N in the body's frame: y and z
};

class AeroForces : public WheelsTest, public ::testing::WithParamInterface<ForceCase> {};

TEST_P(AeroForces, ForceInTheBodysFrame) {
  // The aerodynamics step runs by hand on a floating sedan; the force shows as the velocity it
  // adds over the next step.
  const ForceCase& c = GetParam();
  Build({.ground = false});
  Float();
  car.engine->engineRunning = false;
  car.gearbox->outputEvent.calls.clear();
  Step();
  // With the component off, the later Step adds no second dose, so the one call by hand is the
  // only aerodynamic force in the result. Stability is off for the same reason.
  car.aero->SetEnabled(false);
  car.stability->SetEnabled(false);
  // These readings go in after the first Step and right before the call by hand, because a frame
  // in between would let the controller and the axle publish their own values over them.
  car.controller->speed = c.speed;
  car.controller->direction = c.direction;
  car.controller->throttleInput_V = c.throttle;
  car.rearAxle->isGrounded = c.grounded;
  car.body->SetVelocity({});
  car.aero->OnPhysicsStep();
  Step();
  // Force is mass times change of velocity over time, with 1400 kg and one step of 0.02 s. A force
  // of 1000 N thus shows as about 0.0143 m/s.
  const Vector3 dv = car.body->velocity() * (1400.0f / 0.02f);  // N
  EXPECT_NEAR(dv.y, -c.down, 0.5f);
  EXPECT_NEAR(dv.z, c.along, 0.5f);
  EXPECT_NEAR(dv.x, 0.0f, 0.5f);
}

// Downforce is 10 N per km/h of absolute speed. Air resistance is 500 N × speed / 180, held at 500
// N from 180 km/h up, and its sign comes from the gear: 90 km/h gives 250 N, backwards in gear 1
// and forwards in gear -1. Rolling resistance needs ground contact and is 150 N × (1 - throttle),
// scaled by the speed below 1 km/h: at 0.5 km/h without throttle it is 75 N.
INSTANTIATE_TEST_SUITE_P(
    Defaults, AeroForces,
    ::testing::Values(ForceCase{"DownforceAt100", 100, 1, 1, false, 1000, -500.0f * 100 / 180},
                      ForceCase{"AirAt90", 90, 1, 1, false, 900, -250},
                      ForceCase{"AirCapsFrom180", 250, 1, 1, false, 2500, -500},
                      ForceCase{"AirFollowsTheGearNotTheTravel", -90, 1, 1, false, 900, -250},
                      ForceCase{"AirInReverse", -90, -1, 1, false, 900, 250},
                      ForceCase{"RollingThrottleReleased", 1, 1, 0, true, 10, -500.0f / 180 - 150},
                      ForceCase{"RollingHalfThrottle", 1, 1, 0.5f, true, 10, -500.0f / 180 - 75},
                      ForceCase{"RollingFullThrottle", 1, 1, 1, true, 10, -500.0f / 180},
                      ForceCase{"RollingBelowOneKmh", 0.5f, 1, 0, true, 5, -250.0f / 180 - 75},
                      ForceCase{"NoRollingInTheAir", 1, 1, 0, false, 10, -500.0f / 180}),
    [](const ::testing::TestParamInfo<ForceCase>& info) { return std::string(info.param.name); });

TEST_F(AeroTest, RollingResistanceOpposesBackwardTravel) {
  Build({.ground = false});
  Float();
  car.engine->engineRunning = false;
  car.gearbox->outputEvent.calls.clear();
  Step();
  car.aero->SetEnabled(false);
  car.stability->SetEnabled(false);
  car.aero->airResistance = 0.0f;
  car.aero->downForce = 0.0f;
  car.controller->speed = -10.0f;
  car.controller->throttleInput_V = 0.0f;
  car.rearAxle->isGrounded = true;
  car.body->SetVelocity(Vector3(0, 0, -2.7f));
  car.aero->OnPhysicsStep();
  Step();
  EXPECT_NEAR((car.body->velocity().z + 2.7f) * 1400.0f / 0.02f, 150.0f, 0.5f);
}

struct RollCase {
  float roll;
  float speedZ;  // m/s
  bool righted;
};

class AeroRollOver : public WheelsTest, public ::testing::WithParamInterface<RollCase> {};

TEST_P(AeroRollOver, RightsAVehicleLyingOnItsSideOrRoofAfterTheTime) {
  const RollCase& c = GetParam();
  Build({.position = Vector3(5.0f, 10.0f, 0.0f), .ground = false});
  Float();
  car.engine->engineRunning = false;
  car.root->transform()->SetRotation(engine::Quaternion::Euler(0.0f, 30.0f, c.roll));
  car.body->SetVelocity(Vector3(0, 0, c.speedZ));
  // The two checks bracket the waiting time: after 145 steps nothing may have moved yet, and after
  // 160 steps the vehicle must have been righted. Changing the time or the step length shifts both
  // counts.
  Step(145);  // 2.9 s
  EXPECT_NEAR(car.root->transform()->position().y, 10.0f, 0.01f);
  Step(15);  // 3.2 s
  const engine::Transform* t = car.root->transform();
  if (c.righted) {
    // Righting lifts the vehicle by 3 m and levels pitch and roll but keeps the 30 degree heading.
    EXPECT_NEAR(t->position().y, 13.0f, 0.05f);
    EXPECT_NEAR(t->eulerAngles().y, 30.0f, 0.1f);
    // Euler angles may come back just under 360, so they are folded around zero first: 359.95 +
    // 180 leaves 179.95 after the modulo, which becomes -0.05.
    EXPECT_NEAR(std::fmod(t->eulerAngles().z + 180.0f, 360.0f) - 180.0f, 0.0f, 0.1f);
    EXPECT_NEAR(std::fmod(t->eulerAngles().x + 180.0f, 360.0f) - 180.0f, 0.0f, 0.1f);
  } else {
    EXPECT_NEAR(t->position().y, 10.0f, 0.01f);
  }
}

// Rolls of 90, 180 and 270 degrees count as lying over, while 45 and 315 do not. The last case
// lies on its side but slides at 2 m/s, so it must be left alone.
INSTANTIATE_TEST_SUITE_P(Cases, AeroRollOver,
                         ::testing::Values(RollCase{90.0f, 0.0f, true}, RollCase{180.0f, 0.0f, true},
                                           RollCase{270.0f, 0.0f, true}, RollCase{45.0f, 0.0f, false},
                                           RollCase{315.0f, 0.0f, false}, RollCase{90.0f, 2.0f, false}));

// Disabling the component is what triggers the reset; no step runs, so the timer must be cleared
// at once.
TEST_F(AeroTest, ReloadClearsTheRollOverTimer) {
  Build({.ground = false});
  car.aero->autoResetTimer = 2.0f;
  car.aero->SetEnabled(false);
  EXPECT_FLOAT_EQ(car.aero->autoResetTimer, 0.0f);
}

}  // namespace
