// The input component's frame step: clamping, automatic reverse, throttle cut, the pedal swap in
// reverse, counter-steering, the steering limiter and the steering curve; and where its record
// comes from (the manager, an override, an empty one after a change of control).
#include <cmath>

#include "InputsFixture.h"
#include "vehicle/wheels/NUVEK_Axle.h"
#include "vehicle/drivetrain/NUVEK_Gearbox.h"
#include "vehicle/wheels/NUVEK_WheelCollider.h"

namespace {

class Shaping : public InputsTest {
 protected:
  void SetUp() override {
    car = &Build();
    in = car->input;
  }
  /// Runs the input component's frame step once on a record holding these pedals and steering.
  void Step(float throttle, float brake, float steer) {
    // The arguments after steering are handbrake, clutch and nitrous. Only the input component
    // runs here, not the whole world, so the speed, slip and gearbox flags that a test sets by
    // hand still hold when the step reads them.
    in->OverrideInputs(NUVEK_Inputs(throttle, brake, steer, 0.0f, 0.0f, 0.0f, {}));
    in->OnFrame();
  }
  // Front and rear are set apart because counter-steering reads the front wheels alone, while the
  // limiter takes the mean of all four.
  void SetSlips(float front, float rear) {
    car->wheelFL->wheelSlipAmountSideways = car->wheelFR->wheelSlipAmountSideways = front;
    car->wheelRL->wheelSlipAmountSideways = car->wheelRR->wheelSlipAmountSideways = rear;
  }
  TestVehicle* car = nullptr;
  NUVEK_Input* in = nullptr;
};

struct SteerCase {
  const char* name;
  float speed;      ///< km/h
  // Counter-steering adds slip x 0.5 x (1 - |steering|). With slip -0.4 and steering 0.5 that is
  // -0.1, so the result is 0.4; at full steering the last factor is 0 and nothing is added.
  float frontSlip;  ///< sideways slip of both front wheels
  // It counts for the limiter's mean only: front 0.6 and rear 0 give 0.3, the same limit as 0.3 on
  // all four wheels.
  float rearSlip;   ///< of both rear wheels
  float steer;      ///< player's steering
  // Each flag switches one stage, so a case can test a stage alone. The limiter works before the
  // curve: at 100 km/h with slip 0.5, full steering is cut to 0.5 and then scaled by 0.2, giving
  // 0.1. The other order would give 0.2.
  bool limiter, counter, curve;
  float expected;
};

TEST_F(Shaping, SteeringFollowsCounterSteerLimiterAndCurve) {
  // The limiter leaves 1 - |mean slip| to each side, so slip 0.3 allows 0.7. Beyond slip 1 no room
  // is left, and the steering is forced to the excess with the sign of the slip: 1.5 gives 0.5,
  // whatever the player steers.
  const SteerCase cases[] = {
      {"counter-steer adds slip x factor at no steering", 0, 0.4f, 0, 0, true, true, true, 0.2f},
      {"counter-steer leaves full steering alone", 0, 0.4f, 0, 1, true, true, true, 1.0f},
      {"counter-steer scales with the steering left", 0, -0.4f, 0, 0.5f, true, true, true, 0.4f},
      {"limiter: mean slip 0.3 limits to +0.7", 50, 0.3f, 0.3f, 1, true, false, false, 0.7f},
      {"limiter: mean slip 0.3 limits to -0.7", 50, 0.3f, 0.3f, -1, true, false, false, -0.7f},
      {"limiter: the mean is over all four wheels", 50, 0.6f, 0.0f, 1, true, false, false, 0.7f},
      {"limiter: slip 1.5 forces 0.5 with no steering", 50, 1.5f, 1.5f, 0, true, false, false, 0.5f},
      {"limiter: slip 1.5 forces 0.5 against full left", 50, 1.5f, 1.5f, -1, true, false, false, 0.5f},
      {"limiter: slip -1.5 forces -0.5", 50, -1.5f, -1.5f, 1, true, false, false, -0.5f},
      {"below 5 km/h neither limiter nor curve", 3, 0.3f, 0.3f, 1, true, false, true, 1.0f},
      {"limiter then curve at 100 km/h", 100, 0.5f, 0.5f, 1, true, false, true, 0.1f},
      {"no limiter: curve 1 at a standstill", 0, 0, 0, 1, false, false, true, 1.0f},
      {"no limiter: curve 0.6 at 50 km/h", 50, 0, 0, 1, false, false, true, 0.6f},
      {"no limiter: curve 0.2 at 100 km/h", 100, 0, 0, 1, false, false, true, 0.2f},
      {"no limiter: curve 0.15 above 200 km/h", 250, 0, 0, 1, false, false, true, 0.15f},
      {"curve reads the absolute speed", -100, 0, 0, -1, false, false, true, -0.2f},
      {"nothing shapes: steering clamped only", 80, 0.9f, 0.9f, 1.6f, false, false, false, 1.0f},
  };
  // Cases without the curve set the pointer to null, which switches that stage off, so the default
  // has to be kept for the cases that follow.
  auto defaultCurve = in->steeringCurve;
  for (const SteerCase& c : cases) {
    SCOPED_TRACE(c.name);
    car->controller->speed = c.speed;
    SetSlips(c.frontSlip, c.rearSlip);
    in->steeringLimiter = c.limiter;
    in->counterSteering = c.counter;
    in->steeringCurve = c.curve ? defaultCurve : nullptr;
    Step(0, 0, c.steer);
    EXPECT_NEAR(in->steerInput, c.expected, 1e-4f);
  }
}

TEST_F(Shaping, CounterSteerWithoutAFrontAxleOrWheelCountsNoSlip) {
  // With the limiter and the curve off, the steering result is the counter-steer term alone.
  in->steeringLimiter = false;
  in->steeringCurve = nullptr;
  SetSlips(0.4f, 0.0f);
  // The front slip is still divided by two wheels: (0.4 + 0) / 2 = 0.2, times 0.5 gives 0.1.
  // Leaving the missing wheel out of the mean would give 0.2.
  car->frontAxle->rightWheelCollider.reset();
  Step(0, 0, 0);
  EXPECT_NEAR(in->steerInputCounter, 0.1f, 1e-5f) << "the missing right wheel counts as slip 0";
  EXPECT_NEAR(in->steerInput, 0.1f, 1e-5f);
}

struct PedalCase {
  const char* name;
  TransmissionType type;
  // The first two are states of the controller, the last two are options of the input component.
  bool reversing, shifting, cut, swap;
  float throttle, brake;
  float expThrottle, expBrake;
};

TEST_F(Shaping, ThrottleCutAndPedalSwapInReverse) {
  // The swap reads the record and not the values shaped so far. In the case that reverses while
  // shifting, the cut sets the throttle to 0, then the swap sets it to the record's brake, 0.9,
  // and the brake to the record's throttle, 0.3.
  const PedalCase cases[] = {
      {"no throttle while shifting", TransmissionType::Automatic, false, true, true, true, 1, 0, 0, 0},
      {"throttle while shifting when the cut is off", TransmissionType::Automatic, false, true, false, true, 1, 0, 1, 0},
      {"reversing: the pedals swap", TransmissionType::Automatic, true, false, true, true, 0.3f, 0.9f, 0.9f, 0.3f},
      {"reversing while shifting: the swap sets the throttle again", TransmissionType::Automatic, true, true, true, true,
       0.3f, 0.9f, 0.9f, 0.3f},
      {"manual gearbox: no swap", TransmissionType::Manual, true, false, true, true, 0.3f, 0.9f, 0.3f, 0.9f},
      {"semi-automatic gearbox: no swap", TransmissionType::Automatic_DNRP, true, false, true, true, 0.3f, 0.9f, 0.3f,
       0.9f},
      {"swap switched off", TransmissionType::Automatic, true, false, true, false, 0.3f, 0.9f, 0.3f, 0.9f},
      {"record values are clamped", TransmissionType::Automatic, false, false, true, true, 1.4f, -0.2f, 1, 0},
      {"the swapped values are in range too", TransmissionType::Automatic, true, false, true, true, 1.4f, -0.2f, 0, 1},
  };
  // A brake of 0.9 at a standstill would otherwise engage or hold reverse and start shifts, and
  // the pedal results would no longer depend on the flags of the case alone.
  in->autoReverse = false;
  for (const PedalCase& c : cases) {
    SCOPED_TRACE(c.name);
    car->gearbox->transmissionType = c.type;
    car->controller->reversingNow = c.reversing;
    car->controller->shiftingNow = c.shifting;
    in->cutThrottleWhenShifting = c.cut;
    in->inverseThrottleBrakeOnReverse = c.swap;
    Step(c.throttle, c.brake, 0);
    EXPECT_FLOAT_EQ(in->throttleInput, c.expThrottle);
    EXPECT_FLOAT_EQ(in->brakeInput, c.expBrake);
  }
}

struct ReverseCase {
  const char* name;
  TransmissionType type;
  bool autoReverse;
  float speed, brake;  ///< km/h; the record's brake
  bool reversing;
  // The second flag tells whether this one step started a shift. It is false when the gearbox is
  // already where it should be.
  bool expectReverse, expectShift;
};

TEST_F(Shaping, AutomaticReverseEngagesAndReleases) {
  // The cases stand on both sides of each limit: brake 0.8 engages and 0.7 does not, 0.5 km/h is
  // slow enough and 5 is not, and with the brake released -1 km/h returns to first gear while -3
  // stays in reverse.
  const ReverseCase cases[] = {
      {"brake 0.8 at 0.5 km/h engages reverse", TransmissionType::Automatic, true, 0.5f, 0.8f, false, true, true},
      {"already reversing: no second shift", TransmissionType::Automatic, true, 0.5f, 0.8f, true, true, false},
      {"brake below 0.75 at a standstill: nothing", TransmissionType::Automatic, true, 0.5f, 0.7f, false, false, false},
      {"rolling forward above 1 km/h: no reverse", TransmissionType::Automatic, true, 5.0f, 0.8f, false, false, false},
      {"released rolling back at 3 km/h: stays in reverse", TransmissionType::Automatic, true, -3.0f, 0.5f, true, true,
       false},
      {"released at -1 km/h: back to first gear", TransmissionType::Automatic, true, -1.0f, 0.5f, true, false, true},
      {"released at a standstill: back to first gear", TransmissionType::Automatic, true, 0.0f, 0.0f, true, false, true},
      {"manual gearbox: never", TransmissionType::Manual, true, 0.5f, 0.8f, false, false, false},
      {"semi-automatic gearbox: never", TransmissionType::Automatic_DNRP, true, 0.5f, 0.8f, false, false, false},
      {"switched off: never", TransmissionType::Automatic, false, 0.5f, 0.8f, false, false, false},
  };
  for (const ReverseCase& c : cases) {
    SCOPED_TRACE(c.name);
    NUVEK_Gearbox* g = car->gearbox;
    // No time passes for the gearbox between cases, so a shift started by one would still be under
    // way in the next.
    g->Reload();
    g->transmissionType = c.type;
    g->reverseGearEngaged = c.reversing;
    in->autoReverse = c.autoReverse;
    car->controller->speed = c.speed;
    // Reverse is held both in the gearbox and in the controller. No controller frame runs here to
    // bring them into line, so the test sets both alike.
    car->controller->reversingNow = c.reversing;
    Step(0, c.brake, 0);
    EXPECT_EQ(g->reverseGearEngaged, c.expectReverse);
    EXPECT_EQ(g->shiftingNow, c.expectShift);
  }
}

TEST_F(Shaping, ExternalOverrideOnlyClamps) {
  in->overrideExternalInputs = true;
  // Speed, shift and slip are chosen so that each skipped stage would show: the cut would give
  // throttle 0, and the limiter and curve together would bring the steering down to 0.1.
  car->controller->speed = 100.0f;
  car->controller->shiftingNow = true;
  SetSlips(0.5f, 0.5f);
  in->OverrideInputs(NUVEK_Inputs(1.5f, -1.0f, 2.0f, 3.0f, -0.5f, 0.5f, {}));
  in->OnFrame();
  EXPECT_FLOAT_EQ(in->throttleInput, 1.0f) << "no throttle cut";
  EXPECT_FLOAT_EQ(in->brakeInput, 0.0f);
  EXPECT_FLOAT_EQ(in->steerInput, 1.0f) << "no limiter, no curve";
  EXPECT_FLOAT_EQ(in->handbrakeInput, 1.0f);
  EXPECT_FLOAT_EQ(in->clutchInput, 0.0f);
  EXPECT_FLOAT_EQ(in->nosInput, 0.5f);
}

TEST_F(Shaping, PlayerDrivenVehicleSharesTheManagersRecord) {
  NUVEK_InputManager* m = Manager();
  m->overrideInputs = true;  // the test writes the record, not the devices
  // The value goes in through the manager's pointer and is read back from the component, with no
  // copying step in the test.
  m->GetInputs()->throttleInput = 0.6f;
  in->OnFrame();
  EXPECT_EQ(in->inputs, m->GetInputs()) << "the same record object";
  EXPECT_FLOAT_EQ(in->throttleInput, 0.6f);
}

TEST_F(Shaping, ChangeOfControlReplacesTheRecordWithAnEmptyOne) {
  NUVEK_InputManager* m = Manager();
  m->overrideInputs = true;
  m->GetInputs()->throttleInput = 0.6f;
  in->OnFrame();
  ASSERT_EQ(in->inputs, m->GetInputs());

  // The flag is written directly, with no call that could tell the input component. It has to
  // notice the change by itself in its next frame.
  car->controller->canControl = false;
  in->OnFrame();
  EXPECT_NE(in->inputs, m->GetInputs()) << "control off: a new empty record";
  EXPECT_FLOAT_EQ(in->throttleInput, 0.0f);
  // The pointer is kept so that the next frame can show that the record is replaced on a change of
  // control and not on each frame without control.
  auto emptyRecord = in->inputs;
  in->OnFrame();
  EXPECT_EQ(in->inputs, emptyRecord) << "no change of control: the record stays";

  car->controller->canControl = true;
  in->OnFrame();
  EXPECT_EQ(in->inputs, m->GetInputs()) << "control on again: the manager's record the same frame";
  EXPECT_FLOAT_EQ(in->throttleInput, 0.6f);

  // An override is kept until control changes, and then replaced as well.
  auto own = std::make_shared<NUVEK_Inputs>(0.3f, 0, 0, 0, 0, 0, engine::Vector2{});
  in->OverrideInputs(own);
  in->OnFrame();
  EXPECT_EQ(in->inputs, own);
  // Outside control counts as a change too, even though canControl stays on, and it discards the
  // caller's record.
  car->controller->externalControl = true;
  in->OnFrame();
  EXPECT_NE(in->inputs, own);
  EXPECT_FLOAT_EQ(in->throttleInput, 0.0f);
}

TEST_F(Shaping, ControllerTakesFullHandbrakeWhenControlIsOff) {
  NUVEK_InputManager* m = Manager();
  m->overrideInputs = true;
  m->GetInputs()->throttleInput = 1.0f;
  // A shift during these frames could otherwise cut the throttle to 0 and hide the value being
  // tested.
  in->cutThrottleWhenShifting = false;
  // Whole frames are needed here, as the value has to travel from the manager's record through the
  // input component to the controller.
  Frames(2);
  EXPECT_FLOAT_EQ(car->controller->throttleInput_P, 1.0f);
  car->controller->SetCanControl(false);
  Frames(2);
  // The manager's record still holds a throttle of 1.0; it no longer reaches the car. The
  // component's new record is empty, so the full handbrake checked next does not come from there.
  EXPECT_FLOAT_EQ(car->controller->throttleInput_P, 0.0f);
  EXPECT_FLOAT_EQ(car->controller->handbrakeInput_P, 1.0f) << "applyHandBrakeOnDisable is on by default";
}

TEST_F(Shaping, PresetHandsItsOwnCurveAndResetsInputs) {
  BehaviorType preset;
  preset.steeringCurve = std::make_shared<engine::Curve>(engine::Curve{{0.0f, 1.0f}, {100.0f, 0.5f}});
  preset.limitSteering = false;
  preset.counterSteering = false;
  // The preset's minimum ends up as the component's counter-steer factor, hence 0.7 in the last
  // check.
  preset.counterSteeringMinimum = 0.7f;
  // The preset is copied into the list, but the copy shares the same curve object, so the check
  // below can compare pointers.
  settings->behaviorTypes = {preset};
  settings->behaviorSelectedIndex = 0;
  settings->overrideBehavior = true;
  in->steerInput = 0.8f;
  car->controller->CheckBehavior();
  Frames(1);
  EXPECT_EQ(in->steeringCurve, settings->behaviorTypes[0].steeringCurve) << "the preset's own curve object";
  EXPECT_FALSE(in->steeringLimiter);
  EXPECT_FALSE(in->counterSteering);
  EXPECT_FLOAT_EQ(in->counterSteerFactor, 0.7f);
}

}  // namespace
