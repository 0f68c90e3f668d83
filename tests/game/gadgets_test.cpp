// The car gadgets: the front bounce's swing and reset, the front pump's rest-position swing and
// its guard against a second press, the front bump's impulse, and the swinging door.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "Logged.h"
#include "customization/CustomizationFixture.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/wheel/WheelCollider.h"
#include "vehicle/wheels/NUVEK_WheelCollider.h"
#include "game/CarFrontBump.h"
#include "game/DoorController.h"
#include "game/FrontBounce.h"
#include "game/FrontPumpController.h"

using engine::Quaternion;
using engine::Vector3;

namespace {

// At this step 60 frames make one second; the frame counts in the GadgetTest cases are worked out
// from it, while the pump tests step at 0.02 s.
constexpr float kFrame = 1.0f / 60.0f;

// The clock and the captured log are shared by the whole process, so both are cleared before each
// test; otherwise an earlier test's time or messages could leak into the readings here.
class GadgetTest : public ::testing::Test {
 protected:
  engine::World world;
  void SetUp() override {
    engine::Time::Reset();
    engine::Log::ClearCaptured();
  }
};

TEST_F(GadgetTest, TheBounceSwingsBothWheelsInPhaseAndResetsWhenOff) {
  engine::GameObject* car = world.CreateObject("Car");
  car->tag = "PlayerCar";
  engine::Transform* fl = world.CreateObject("FL", car->transform())->transform();
  engine::Transform* fr = world.CreateObject("FR", car->transform())->transform();
  fl->SetLocalPosition({-0.8f, 0.3f, 1.3f});
  fr->SetLocalPosition({0.8f, 0.3f, 1.3f});
  auto* bounce = car->AddComponentWith<FrontBounce>([&](FrontBounce& b) {
    b.frontLeftWheel = fl;
    b.frontRightWheel = fr;
  });
  auto* button = world.CreateObject("Bounce Button")->AddComponent<BounceButton>();
  world.Frame(kFrame);
  button->ToggleActiveCarBounce();
  EXPECT_TRUE(bounce->isBouncing);
  float lo = 1e9f, hi = -1e9f;
  double firstTop = -1.0, secondTop = -1.0;
  // Starting at the rest height makes the first rise count from rest, and a zero prevRise means no
  // top can be recorded before an upward step has been seen.
  float prev = 0.3f, prevRise = 0.0f;
  // Two periods take about 2.09 s, so 2.5 s is long enough to hold two tops.
  for (int i = 0; i < 150; ++i) {  // 2.5 s
    world.Frame(kFrame);
    const float y = fl->localPosition().y;
    EXPECT_FLOAT_EQ(y, fr->localPosition().y);
    EXPECT_FLOAT_EQ(fl->localPosition().x, -0.8f);
    lo = std::min(lo, y);
    hi = std::max(hi, y);
    const float rise = y - prev;
    // A top is the first frame that no longer rises after one that did. The conditional yields a
    // variable to assign to, so the first top fills firstTop, the next fills secondTop, and later
    // ones are ignored. Both times are taken just after the real top, so that delay largely
    // cancels in their difference.
    if (prevRise > 0.0f && rise <= 0.0f && secondTop < 0.0) (firstTop < 0.0 ? firstTop : secondTop) = engine::Time::time();
    prevRise = rise;
    prev = y;
  }
  EXPECT_NEAR(lo, 0.3f - 0.15f, 0.005f);
  EXPECT_NEAR(hi, 0.3f + 0.15f, 0.005f);
  // The tolerance of 0.04 s is a little over two frames, since each top is only known to the
  // nearest frame.
  EXPECT_NEAR(secondTop - firstTop, 2.0 * 3.14159265 / 6.0, 0.04);  // about 1.05 s

  button->ToggleActiveCarBounce();
  world.Frame(kFrame);
  // Switching off must put the wheels back exactly at rest, wherever in the swing they were, hence
  // the exact comparison after a single frame.
  EXPECT_FLOAT_EQ(fl->localPosition().y, 0.3f);
  EXPECT_FLOAT_EQ(fr->localPosition().y, 0.3f);
  EXPECT_FLOAT_EQ(fr->localPosition().z, 1.3f);
}

TEST_F(GadgetTest, TheBounceButtonWarnsWithoutAPlayerCar) {
  world.CreateObject("Bounce Button")->AddComponent<BounceButton>()->ToggleActiveCarBounce();
  EXPECT_TRUE(Logged("No car tagged as PlayerCar found!"));
}

TEST_F(GadgetTest, TheBumpKicksUpAtTheFrontAxleAndNeedsTheAxle) {
  engine::GameObject* car = world.CreateObject("Car");
  // Without gravity the bump is the only thing that should change the velocity, so the readings
  // below can be compared with the impulse directly.
  auto* rb = car->AddComponentWith<engine::Rigidbody>([](engine::Rigidbody& b) {
    b.mass = 1000.0f;
    b.useGravity = false;
  });
  car->AddComponentWith<engine::BoxCollider>([](engine::BoxCollider& b) { b.size = {1.8f, 1.2f, 4.4f}; });
  auto* bump = car->AddComponent<CarFrontBump>();
  world.Frame(kFrame);
  bump->DoFrontBump();  // no axle: nothing
  world.Frame(kFrame);
  EXPECT_NEAR(rb->velocity().magnitude(), 0.0f, 1e-4f);

  engine::GameObject* axle = world.CreateObject("FrontAxle", car->transform());
  // The axle sits 1.4 m ahead of the car's origin, so an upward impulse of 500 there has a lever
  // arm: (0, 0, 1.4) × (0, 500, 0) gives -700 about x, which is why the spin is expected to be
  // negative.
  axle->transform()->SetLocalPosition({0.0f, 0.0f, 1.4f});
  bump->frontAxle = axle->transform();
  bump->DoFrontBump();
  world.Frame(kFrame);
  EXPECT_NEAR(rb->velocity().y, 500.0f / 1000.0f, 0.02f);  // an impulse: 0.5 m/s at once
  EXPECT_LT(rb->angularVelocity().x, -0.01f);             // nose up: about -x
}

TEST_F(GadgetTest, ADoorSwingsAQuarterTurnAndReversesMidway) {
  engine::GameObject* door = world.CreateObject("Door");
  auto* d = door->AddComponent<DoorController>();
  world.Frame(kFrame);
  d->ToggleDoor();
  // Ten seconds of frames give the door ample time to settle before its angle is read.
  for (int i = 0; i < 600; ++i) world.Frame(kFrame);
  const float open = DoorController::AngleBetween(door->transform()->localRotation(),
                                                  Quaternion::AngleAxis(90.0f, Vector3::up()));
  EXPECT_LE(open, DoorController::kDoneDegrees);
  EXPECT_NEAR(door->transform()->localEulerAngles().y, 90.0f, 0.1f);

  d->ToggleDoor();  // close, and halfway open it again from there
  // A third of a second must leave the door clearly between its ends; the band from 20 to 80
  // degrees allows for changes of pace but fails if the door jumps or does not move.
  for (int i = 0; i < 20; ++i) world.Frame(kFrame);
  const float midway = door->transform()->localEulerAngles().y;
  EXPECT_GT(midway, 20.0f);
  EXPECT_LT(midway, 80.0f);
  d->ToggleDoor();
  // One frame is enough to see the direction: the yaw must grow from where the door was, so a
  // restart from the closed position would fail here.
  world.Frame(kFrame);
  EXPECT_GT(door->transform()->localEulerAngles().y, midway);
  d->ToggleDoor();
  for (int i = 0; i < 600; ++i) world.Frame(kFrame);
  // Comparing rotations avoids reading a yaw near zero, where Euler angles can wrap to almost 360.
  EXPECT_LE(DoorController::AngleBetween(door->transform()->localRotation(), Quaternion::identity()),
            DoorController::kDoneDegrees);
}

// Build, Frame, car and custom come from the customization fixture; the pump needs a whole car
// because its effect is read from the wheel colliders' springs.
class PumpTest : public CustomizationTest {};

TEST_F(PumpTest, ThePumpSwingsTheFrontRestPositionAndASecondPressIsIgnored) {
  Build();
  for (int i = 0; i < 5; ++i) Frame();
  custom->customizationData->suspensionTargetFront = 0.5f;
  auto* pump = world.CreateObject("Pump Button")->AddComponent<FrontPumpController>();
  Frame();
  ASSERT_EQ(pump->currentCar.get(), custom);
  // The rear target and the front spring rate are saved so the test can show that the pump moves
  // nothing but the front rest position.
  const float rearBefore = car.wheelRL->WheelCollider()->suspensionSpring.targetPosition;
  const float springBefore = car.wheelFL->WheelCollider()->suspensionSpring.spring;
  pump->ActivateFrontPump();
  float lo = 1.0f, hi = 0.0f;
  int crossings = 0;
  float prev = 0.5f;
  for (int i = 0; i < 50; ++i) {  // 1 s of 0.02 s frames
    // This press comes 0.2 s into the pump. If it started another two-second pump, that one would
    // still be running at 2.04 s, when the test expects the end.
    if (i == 10) pump->ActivateFrontPump();  // pressed again while pumping: no second pump
    Frame();
    const float t = car.wheelFL->WheelCollider()->suspensionSpring.targetPosition;
    EXPECT_FLOAT_EQ(t, car.wheelFR->WheelCollider()->suspensionSpring.targetPosition);
    lo = std::min(lo, t);
    hi = std::max(hi, t);
    // The product is negative only when two successive samples lie on opposite sides of 0.5, such
    // as 0.45 then 0.52. With prev starting at 0.5 the first product is zero, so leaving the
    // centre is not counted.
    if ((prev - 0.5f) * (t - 0.5f) < 0.0f) ++crossings;
    prev = t;
  }
  EXPECT_NEAR(lo, 0.4f, 0.01f);
  EXPECT_NEAR(hi, 0.6f, 0.01f);
  // In one second the phase advances 25 radians and the sine changes sign every π, so 25 / 3.14
  // gives just under 8 crossings; the margin of one covers where the samples fall.
  EXPECT_NEAR(crossings, 8, 1);  // about 4 swings a second (25 / 2π)
  EXPECT_FLOAT_EQ(car.wheelRL->WheelCollider()->suspensionSpring.targetPosition, rearBefore);
  EXPECT_FLOAT_EQ(car.wheelFL->WheelCollider()->suspensionSpring.spring, springBefore);
  EXPECT_TRUE(pump->isPumping);
  for (int i = 0; i < 49; ++i) Frame();  // 1.98 s after the first press
  EXPECT_TRUE(custom->frontPumpEnabled);
  for (int i = 0; i < 3; ++i) Frame();  // one 2-second pump, not one that ends 2 s after the second press
  EXPECT_FALSE(custom->frontPumpEnabled);
  EXPECT_FALSE(pump->isPumping);
  const float kept = car.wheelFL->WheelCollider()->suspensionSpring.targetPosition;
  Frame();
  EXPECT_FLOAT_EQ(car.wheelFL->WheelCollider()->suspensionSpring.targetPosition, kept);  // not put back
}

TEST_F(PumpTest, AFullFrontRideHeightKeepsTheTargetWithinZeroToATenth) {
  Build();
  for (int i = 0; i < 5; ++i) Frame();
  custom->customizationData->suspensionTargetFront = 1.0f;
  // This starts the pump on the manager itself, without the button and its isPumping guard.
  custom->ToggleFrontPump();
  for (int i = 0; i < 100; ++i) {
    Frame();
    const float t = car.wheelFL->WheelCollider()->suspensionSpring.targetPosition;
    EXPECT_GE(t, 0.0f);
    // A swing centred on the stored 1.0 would break this bound at once; the target has to stay at
    // the low end, with anything below zero cut off. The extra 1e-5 is for float rounding.
    EXPECT_LE(t, 0.1f + 1e-5f);
  }
  for (int i = 0; i < 60; ++i) Frame();
  EXPECT_FALSE(custom->frontPumpEnabled);  // 3 s
}

// Build is not called, so there is no car to find. The flag must stay false after the failed
// press, or the guard would treat a pump as running.
TEST_F(PumpTest, ThePumpButtonWarnsWithNoCar) {
  auto* pump = world.CreateObject("Pump Button")->AddComponent<FrontPumpController>();
  Frame();
  pump->ActivateFrontPump();
  EXPECT_TRUE(Logged("No car found with NUVEK_VehicleUpgrade_CustomizationManager!"));
  EXPECT_FALSE(pump->isPumping);
}

}  // namespace
