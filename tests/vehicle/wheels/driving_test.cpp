// The whole sedan on flat ground: it drives straight, stops and turns.
#include <algorithm>
#include <cmath>

#include "WheelsTest.h"
#include "engine/physics/Rigidbody.h"
#include "vehicle/framework/NUVEK_CarController.h"
#include "vehicle/wheels/NUVEK_Axle.h"
#include "vehicle/wheels/NUVEK_Stability.h"
#include "vehicle/wheels/NUVEK_WheelCollider.h"
#include "engine/wheel/WheelCollider.h"

namespace {

using engine::Vector3;

// Drives one settled sedan by holding a set of inputs and stepping the world, then reads position,
// speed and slip from the car itself. The helpers leave their last inputs held when they return,
// so each manoeuvre must begin with its own Hold. A step is 0.02 s, so 50 steps make one second.
class Driving : public WheelsTest {
 protected:
  void SetUp() override {
    Build();
    SettleTestVehicle(world);
  }
  /// Full throttle until the sedan reaches `kmh` (false when it does not within 20 s).
  bool AccelerateTo(float kmh) {
    // The arguments are throttle, brake, steering and handbrake, in that order.
    Hold(1, 0, 0, 0);
    for (int i = 0; i < 1000; ++i) {
      Step();
      // The test comes after the step, so at least one step runs even when the car is already fast
      // enough.
      if (car.controller->speed >= kmh) return true;
    }
    return false;
  }
  /// Full brake until stopped; the distance travelled in metres (-1 when not stopped in 10 s).
  float BrakeToStop() {
    // The distance is the straight line from here to the stop, so a car that swerved would measure
    // shorter than its path.
    const Vector3 start = car.root->transform()->position();
    Hold(0, 1, 0, 0);
    // Cleared for each stop, so the second stop of a test doesn't inherit the count of the first.
    absSteps = 0;
    for (int i = 0; i < 500; ++i) {
      Step();
      if (car.stability->ABSEngaged) ++absSteps;
      if (car.body->velocity().magnitude() < 0.1f) return Vector3::Distance(start, car.root->transform()->position());
    }
    // A negative distance makes the callers' ASSERT_GT against zero fail, so a car that never
    // stops can't pass as a short stop.
    return -1.0f;
  }
  /// Full throttle from rest for two seconds: the largest smoothed forward slip of the rear
  /// wheels, and the steps in which traction control acted.
  float Launch(int& tcsSteps) {
    Hold(1, 0, 0, 0);
    float peak = 0.0f;
    tcsSteps = 0;
    for (int i = 0; i < 100; ++i) {
      Step();
      // The peak starts at zero and takes the signed slip, so only positive slip, a wheel turning
      // faster than the road, can raise it.
      peak = std::max(peak, std::max(car.wheelRL->wheelSlipAmountForward, car.wheelRR->wheelSlipAmountForward));
      if (car.stability->TCSEngaged) ++tcsSteps;
    }
    return peak;
  }
  int absSteps = 0;
  float Heading() const {
    // Maps 0..360 to -180..180 so that a slight drift to the left reads as -1 and not 359;
    // otherwise the check on the absolute heading would fail.
    const float y = car.root->transform()->eulerAngles().y;
    return y > 180.0f ? y - 360.0f : y;
  }
};

TEST_F(Driving, AcceleratesStraightWithoutDriftingSideways) {
  ASSERT_TRUE(AccelerateTo(60.0f));
  const Vector3 p = car.root->transform()->position();
  EXPECT_GT(p.z, 20.0f);
  EXPECT_LT(std::fabs(p.x), 0.3f);
  EXPECT_LT(std::fabs(Heading()), 1.0f);
  // Velocity in the car's own frame separates sliding from a small heading error: x is what the
  // body moves sideways.
  const Vector3 local = car.root->transform()->InverseTransformDirection(car.body->velocity());
  EXPECT_LT(std::fabs(local.x), 0.2f);
}

TEST_F(Driving, StopsFromSixtyWithAndWithoutABS) {
  ASSERT_TRUE(AccelerateTo(60.0f));
  const float withABS = BrakeToStop();
  ASSERT_GT(withABS, 0.0f) << "did not stop";
  // 60 km/h is 16.7 m/s, so stopping within 45 m needs a mean deceleration of about 3.1 m/s².
  EXPECT_LT(withABS, 45.0f);
  EXPECT_LT(std::fabs(car.root->transform()->position().x), 0.5f);
  EXPECT_GT(absSteps, 0) << "ABS released the locking wheels";
  RecordProperty("stoppingDistanceABS_m", std::to_string(withABS));

  // The same car goes on from where it stopped, so both stops share the ground and the settled
  // body, and only ABS differs.
  car.stability->ABS = false;
  ASSERT_TRUE(AccelerateTo(60.0f));
  const float withoutABS = BrakeToStop();
  ASSERT_GT(withoutABS, 0.0f) << "did not stop";
  EXPECT_LT(withoutABS, 60.0f);
  EXPECT_EQ(absSteps, 0);
  EXPECT_LT(withABS, withoutABS);
  RecordProperty("stoppingDistanceNoABS_m", std::to_string(withoutABS));
}

TEST_F(Driving, TractionControlCutsWheelspinAtLaunch) {
  int tcsSteps = 0;
  const float withTCS = Launch(tcsSteps);
  EXPECT_GT(tcsSteps, 0);

  // A new sedan is built so that the second launch also begins from rest with no slip left over
  // from the first.
  world.Destroy(car.root);
  Build({.ground = false, .installAssets = false});  // the first sedan's ground is still there
  SettleTestVehicle(world);
  car.stability->TCS = false;
  int none = 0;
  const float withoutTCS = Launch(none);
  EXPECT_EQ(none, 0);
  // Only the two peaks are compared, so the test holds for any tyre or engine tuning in which the
  // aid lowers wheelspin.
  EXPECT_LT(withTCS, withoutTCS);
  RecordProperty("launchSlipTCS", std::to_string(withTCS));
  RecordProperty("launchSlipNoTCS", std::to_string(withoutTCS));
}

TEST_F(Driving, TurnsRightWhenSteeredRight) {
  ASSERT_TRUE(AccelerateTo(40.0f));
  Hold(0.3f, 0, 0.5f, 0);
  // Taken after the run-up, so drift gathered while accelerating doesn't count as turning. The
  // difference stays meaningful while the heading doesn't pass 180 degrees.
  const float heading0 = Heading();
  Step(100);  // 2 s
  EXPECT_GT(Heading() - heading0, 20.0f);
  const float yawRate = car.body->angularVelocity().y;  // rad/s, positive turns right
  const float speed = car.body->velocity().magnitude();
  EXPECT_GT(yawRate, 0.2f);
  // Speed times yaw rate is the centripetal acceleration: 11 m/s at 0.5 rad/s gives 5.5 m/s²,
  // about 0.56 g.
  const float lateralG = speed * yawRate / 9.81f;
  EXPECT_GT(lateralG, 0.2f);
  EXPECT_LT(lateralG, 1.3f);
  RecordProperty("lateralG", std::to_string(lateralG));
}

}  // namespace

namespace {

class DriveLayouts : public WheelsTest, public ::testing::WithParamInterface<TestDrive> {};

TEST_P(DriveLayouts, EveryLayoutPullsAway) {
  Build({.drive = GetParam()});
  SettleTestVehicle(world);
  Hold(1, 0, 0, 0);
  float frontTorque = 0.0f, rearTorque = 0.0f;  // N·m, the most each axle handed its left wheel
  for (int i = 0; i < 150; ++i) {
    Step();
    // The largest value is kept because a single step may carry no drive torque, which would make
    // a driven axle look idle.
    frontTorque = std::max(frontTorque, car.wheelFL->WheelCollider()->motorTorque);
    rearTorque = std::max(rearTorque, car.wheelRL->WheelCollider()->motorTorque);
  }
  EXPECT_GT(car.controller->speed, 20.0f);
  const bool front = GetParam() != TestDrive::Rear;
  const bool rear = GetParam() != TestDrive::Front;
  EXPECT_EQ(car.frontAxle->isPower, front);
  EXPECT_EQ(car.rearAxle->isPower, rear);
  // Comparing the two booleans checks both directions: a driven axle must have received torque and
  // an undriven one must never have received positive torque.
  EXPECT_EQ(frontTorque > 0.0f, front);
  EXPECT_EQ(rearTorque > 0.0f, rear);
}

INSTANTIATE_TEST_SUITE_P(Fixture, DriveLayouts, ::testing::Values(TestDrive::Rear, TestDrive::Front, TestDrive::All));

}  // namespace
