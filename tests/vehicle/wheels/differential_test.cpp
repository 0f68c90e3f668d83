// The differential's split per type, its inputs and its hand-over to the axle.
#include <memory>

#include "WheelsTest.h"
#include "engine/physics/Rigidbody.h"
#include "engine/wheel/WheelCollider.h"
#include "vehicle/wheels/NUVEK_Axle.h"
#include "vehicle/drivetrain/NUVEK_Differential.h"
#include "vehicle/drivetrain/NUVEK_Engine.h"
#include "vehicle/drivetrain/NUVEK_Gearbox.h"
#include "vehicle/wheels/NUVEK_WheelCollider.h"

namespace {

// The two outputs add up to the whole 1000 N·m in each case, even where one of them is negative.
struct SplitCase {
  const char* name;
  DifferentialType type;
  float leftRPM, rightRPM;
  float left, right;  // N·m out of 1000
};

// No world or vehicle is built: the split is plain arithmetic on a bare differential, with the
// wheel speeds passed in.
class DifferentialSplit : public ::testing::TestWithParam<SplitCase> {};

TEST_P(DifferentialSplit, MovesTorqueTowardsTheSlowerWheel) {
  const SplitCase& c = GetParam();
  NUVEK_Differential d;
  d.differentialType = c.type;
  d.finalDriveRatio = 4.0f;
  d.receivedTorqueAsNM = 250.0f;  // × 4 = 1000 N·m to split
  d.SplitTorque(c.leftRPM, c.rightRPM);
  EXPECT_FLOAT_EQ(d.producedTorqueAsNM, 1000.0f);
  EXPECT_NEAR(d.outputLeft, c.left, 1e-3f);
  EXPECT_NEAR(d.outputRight, c.right, 1e-3f);
  EXPECT_NEAR(d.outputLeft + d.outputRight, 1000.0f, 1e-3f);
}

// Each side gets 500 less 1000 × its slip ratio. At 120 and 80 rpm the open ratio is 40 / 200 =
// 0.2, giving 300 and 700. Limited at 80 % keeps a fifth of it, 0.04, giving 460 and 540. Direct
// ignores the speeds. FullLocked gives everything to the slower wheel, and to the right one when
// both are equal. With 400 against 0 rpm the open ratio is 1, so the spinning wheel gets 500 -
// 1000 = -500.
INSTANTIATE_TEST_SUITE_P(
    PerType, DifferentialSplit,
    ::testing::Values(SplitCase{"OpenAtRest", DifferentialType::Open, 0, 0, 500, 500},
                      SplitCase{"LimitedAtRest", DifferentialType::Limited, 0, 0, 500, 500},
                      SplitCase{"DirectAtRest", DifferentialType::Direct, 0, 0, 500, 500},
                      SplitCase{"FullLockedAtRestFeedsTheRightWheel", DifferentialType::FullLocked, 0, 0, 0, 1000},
                      SplitCase{"Open", DifferentialType::Open, 120, 80, 300, 700},
                      SplitCase{"Limited80", DifferentialType::Limited, 120, 80, 460, 540},
                      SplitCase{"FullLocked", DifferentialType::FullLocked, 120, 80, 0, 1000},
                      SplitCase{"Direct", DifferentialType::Direct, 120, 80, 500, 500},
                      SplitCase{"OpenRightFaster", DifferentialType::Open, 80, 120, 700, 300},
                      SplitCase{"FullLockedRightFaster", DifferentialType::FullLocked, 80, 120, 1000, 0},
                      SplitCase{"OpenOneWheelSpinningBrakesIt", DifferentialType::Open, 400, 0, -500, 1500}),
    [](const ::testing::TestParamInfo<SplitCase>& info) { return std::string(info.param.name); });

// The faster wheel has the positive ratio and so loses torque. Limited scales the common ratio
// itself, from 0.2 down to 0.04, whereas FullLocked leaves it at 0.2 and sets only the wheels' own
// ratios to plus and minus a half.
TEST(Differential, SlipRatiosFollowTheType) {
  NUVEK_Differential d;
  d.receivedTorqueAsNM = 100.0f;
  d.SplitTorque(120.0f, 80.0f);  // Limited 80 % by default
  EXPECT_NEAR(d.wheelSlipRatio, 0.04f, 1e-6f);
  EXPECT_NEAR(d.leftWheelSlipRatio, 0.04f, 1e-6f);
  EXPECT_NEAR(d.rightWheelSlipRatio, -0.04f, 1e-6f);
  d.differentialType = DifferentialType::FullLocked;
  d.SplitTorque(80.0f, 120.0f);
  EXPECT_NEAR(d.wheelSlipRatio, 0.2f, 1e-6f);  // unchanged by the type
  EXPECT_FLOAT_EQ(d.leftWheelSlipRatio, -0.5f);
  EXPECT_FLOAT_EQ(d.rightWheelSlipRatio, 0.5f);
}

// The axle is declared before the differential and therefore outlives it, as the differential is
// given only a raw pointer.
TEST(Differential, ReceivesTorqueUnlessOverriddenAndOverrideFeedsTheAxle) {
  auto axle = std::make_shared<NUVEK_Axle>();
  NUVEK_Differential d;
  d.connectedAxle = axle.get();
  NUVEK_Output out;
  out.NM = 120.0f;
  d.ReceiveOutput(&out);
  EXPECT_FLOAT_EQ(d.receivedTorqueAsNM, 120.0f);

  // While the override is on, gearbox output is ignored and the last received torque, 120, stays
  // as it was.
  d.overrideDifferential = true;
  out.NM = 999.0f;
  d.ReceiveOutput(&out);
  EXPECT_FLOAT_EQ(d.receivedTorqueAsNM, 120.0f);

  // The override bypasses the split and the final drive: the given values become the outputs,
  // their sum becomes the produced torque, and the axle receives them within the call, without a
  // physics step.
  d.OverrideDifferential(200.0f, 300.0f);
  EXPECT_FLOAT_EQ(d.outputLeft, 200.0f);
  EXPECT_FLOAT_EQ(d.outputRight, 300.0f);
  EXPECT_FLOAT_EQ(d.producedTorqueAsNM, 500.0f);
  EXPECT_TRUE(axle->isPower);
  EXPECT_FLOAT_EQ(axle->producedMotorTorqueNM_Left, 200.0f);
  EXPECT_FLOAT_EQ(axle->producedMotorTorqueNM_Right, 300.0f);

  // Reload clears what the differential produced but keeps its input.
  d.Reload();
  EXPECT_FLOAT_EQ(d.producedTorqueAsNM, 0.0f);
  EXPECT_FLOAT_EQ(d.outputLeft, 0.0f);
  EXPECT_FLOAT_EQ(d.outputRight, 0.0f);
  EXPECT_FLOAT_EQ(d.receivedTorqueAsNM, 120.0f);  // the received torque is not part of the reset
}

using DifferentialOnVehicle = WheelsTest;

// Each differential listens to the gearbox on its own, so both receive the full 80 N·m; the event
// does not share the torque out between the axles.
TEST_F(DifferentialOnVehicle, GearboxDataWiringReachesEachDifferential) {
  Build({.drive = TestDrive::All});
  NUVEK_Output out;
  out.NM = 80.0f;
  car.gearbox->outputEvent.Invoke(&out);
  EXPECT_FLOAT_EQ(car.differential->receivedTorqueAsNM, 80.0f);
  EXPECT_FLOAT_EQ(car.frontDifferential->receivedTorqueAsNM, 80.0f);
  EXPECT_EQ(car.gearbox->outputEvent.GetPersistentEventCount(), 2);
}

TEST_F(DifferentialOnVehicle, PhysicsStepHandsTheSplitToItsAxleAndWheels) {
  // Jacked up: both wheels stand still, so FullLocked sends everything to the right wheel.
  Build({.ground = false});
  // A kinematic body is not moved by forces, so the sedan hangs still without the help of Float().
  car.body->SetKinematic(true);
  car.engine->engineRunning = false;
  car.gearbox->outputEvent.calls.clear();  // the differential keeps the torque given here
  car.differential->differentialType = DifferentialType::FullLocked;
  // A ratio of 1 keeps the produced torque equal to the 100 N·m received, so the wheel values can
  // be read off directly.
  car.differential->finalDriveRatio = 1.0f;
  car.differential->receivedTorqueAsNM = 100.0f;
  // The flag is cleared first so that finding it true afterwards proves that the physics step set
  // it.
  car.rearAxle->isPower = false;
  Step();
  EXPECT_TRUE(car.rearAxle->isPower);
  EXPECT_FLOAT_EQ(car.rearAxle->producedMotorTorqueNM_Left, 0.0f);
  EXPECT_FLOAT_EQ(car.rearAxle->producedMotorTorqueNM_Right, 100.0f);
  EXPECT_FLOAT_EQ(car.wheelRL->WheelCollider()->motorTorque, 0.0f);
  EXPECT_FLOAT_EQ(car.wheelRR->WheelCollider()->motorTorque, 100.0f);
}

}  // namespace
