// Nitrous (boost, bottle use and refill) and the per-gear speed limiter.
#include <vector>

#include "DrivetrainFixture.h"

namespace {

// Drives the nitrous component and the per-gear speed limiter on a vehicle that the shared fixture
// builds with just the part under test. Inputs go straight into the controller's fields. A test
// then either calls the component's update by hand, to check one decision, or runs world frames,
// to check timing together with the engine and the physics steps. Results are read from the
// component's own state and from what it does to the engine: the torque multiplier for nitrous,
// the fuel cut for the limiter. The base set-up has to run before Build, and Build before any
// component pointer is used.
class NosTest : public DrivetrainTest {
 protected:
  void SetUp() override {
    DrivetrainTest::SetUp();
    Build(VehicleParts{.nos = true});
    HandDriven();
    ASSERT_NE(nos, nullptr);
    ASSERT_TRUE(nos->isActiveAndEnabled());
  }
  /// Runs frames of 0.02 s and returns the seconds spent boosting.
  float Boost(float seconds) {
    float boosted = 0.0f;
    // Adding 0.5 before the cast rounds to the nearest frame count. Without it a quotient landing
    // just under a whole number would lose a frame; 1.9 s is meant to be 95 frames.
    const int frames = static_cast<int>(seconds / 0.02f + 0.5f);
    for (int i = 0; i < frames; ++i) {
      world.Frame(0.02f);
      if (nos->nosInUse) {
        boosted += 0.02f;
        EXPECT_FLOAT_EQ(engine->multiplier, 1.5f) << "the next step's torque is boosted";
      }
    }
    return boosted;
  }
};

TEST_F(NosTest, BoostNeedsAFirmPressFullThrottleAndARunningEngine) {
  struct Case {
    float nos, throttle;
    bool running, inUse;
  };
  // An input of 0.49 on either side refuses the boost, while 0.5 on both is enough, so the
  // threshold itself counts as pressed.
  const Case cases[] = {{1.0f, 0.49f, true, false},
                        {0.49f, 1.0f, true, false},
                        {1.0f, 1.0f, false, false},
                        {0.5f, 0.5f, true, true}};
  for (const Case& c : cases) {
    engine->engineRunning = c.running;
    // Back to 1 before each call, so the multiplier checked below comes from this case alone.
    engine->multiplier = 1.0f;
    controller->nosInput_P = c.nos;
    controller->throttleInput_V = c.throttle;
    nos->UpdateNos(0.02f);
    EXPECT_EQ(nos->nosInUse, c.inUse) << "nos " << c.nos << " throttle " << c.throttle;
    EXPECT_FLOAT_EQ(engine->multiplier, c.inUse ? 1.5f : 1.0f);
  }
}

TEST_F(NosTest, FullBottleBoostsFor2Point9SecondsAndKeepsATenthInReserve) {
  controller->nosInput_P = 1.0f;
  controller->throttleInput_V = 1.0f;
  // 4 s outlasts the bottle, so the boost has to end by itself with both inputs still held. 2.9 s
  // is 145 frames, and the tolerance allows one frame either way.
  const float boosted = Boost(4.0f);
  EXPECT_NEAR(boosted, 2.9f, 0.021f);
  EXPECT_FALSE(nos->nosInUse);
  EXPECT_NEAR(nos->timer, 0.1f, 0.021f);
  // The amount is the timer as a share of the 3 s bottle: 0.1 / 3 is about 0.033.
  EXPECT_NEAR(nos->amount, 0.1f / 3.0f, 0.01f);
}

TEST_F(NosTest, ReleasedBottleWaitsTwoSecondsThenRefillsOneSecondPerSecond) {
  controller->nosInput_P = 1.0f;
  controller->throttleInput_V = 1.0f;
  EXPECT_NEAR(Boost(1.0f), 1.0f, 0.021f);
  EXPECT_NEAR(nos->timer, 2.0f, 0.021f);

  controller->nosInput_P = 0.0f;
  Boost(1.9f);
  EXPECT_NEAR(nos->timer, 2.0f, 0.021f) << "no refill during the pause";
  // 1.9 s and 0.6 s make 2.5 s since the release. Two of those are the pause, so half a second of
  // refill lifts the timer from 2.0 to 2.5.
  Boost(0.6f);
  EXPECT_NEAR(nos->timer, 2.5f, 0.05f);
  // Another full second would lead to 3.5, which shows that the timer stops at 3.
  Boost(1.0f);
  EXPECT_FLOAT_EQ(nos->timer, 3.0f) << "full, never above durationTime";
  EXPECT_FLOAT_EQ(nos->amount, 1.0f);
}

// Watches the engine's torque after every physics step: the factor over the unboosted torque.
class TorqueWatch : public engine::Component {
 public:
  // Has to be set before the first physics step, because the step uses it without a check.
  NUVEK_Engine* watched = nullptr;
  std::vector<float> factors;
  void OnPhysicsStep() override {
    const float plain = watched->NMCurve.Evaluate(watched->engineRPM) * watched->maximumTorqueAsNM * watched->fuelInput;
    // Steps without fuel or curve torque add no entry, which avoids dividing by zero. A test must
    // therefore check the number of factors too, or an empty list would pass.
    if (plain > 0.0f) factors.push_back(watched->producedTorqueAsNM / plain);
  }
};

TEST_F(NosTest, BoostHoldsForEveryPhysicsStepAtLowFrameRates) {
  // 25 frames per second: two physics steps of 0.02 s in every frame.
  auto* watch = world.CreateObject("Watch")->AddComponent<TorqueWatch>();  // after the car: sees its steps
  watch->watched = engine;
  controller->throttleInput_V = 1.0f;
  controller->throttleInput_P = 1.0f;
  controller->nosInput_P = 1.0f;
  for (int frame = 0; frame < 3; ++frame) world.Frame(0.04f);  // the first frame arms the boost
  watch->factors.clear();
  for (int frame = 0; frame < 20; ++frame) world.Frame(0.04f);
  // 20 frames of 0.04 s hold 40 steps of 0.02 s, so a full count also proves that no step was
  // skipped for lack of torque.
  ASSERT_EQ(watch->factors.size(), 40u);
  for (float f : watch->factors) EXPECT_NEAR(f, 1.5f, 1e-3f);

  controller->nosInput_P = 0.0f;
  world.Frame(0.04f);  // released in this frame's hooks: its steps still had the boost
  watch->factors.clear();
  for (int frame = 0; frame < 5; ++frame) world.Frame(0.04f);
  for (float f : watch->factors) EXPECT_NEAR(f, 1.0f, 1e-3f);
}

class LimiterTest : public DrivetrainTest {
 protected:
  void SetUp() override {
    DrivetrainTest::SetUp();
    Build(VehicleParts{.limiter = true});
    HandDriven();
    ASSERT_NE(limiter, nullptr);
  }
};

TEST_F(LimiterTest, CreationFillsOneNoLimitEntryPerGear) {
  EXPECT_EQ(limiter->limitSpeedAtGear, std::vector<float>(6, 999.0f));
  EXPECT_TRUE(limiter->isActiveAndEnabled());
}

TEST_F(LimiterTest, CutsFuelAboveTheCurrentGearsLimitInEitherDirection) {
  struct Case {
    int gear;
    float speed;
    bool limiting;
  };
  limiter->limitSpeedAtGear = {50, 80, 999, 999, 999, 999};
  // The comparison is strict: 50.0 in gear 0 passes and 50.1 is cut. 60 is over gear 0's limit but
  // fine in gear 1, so the entry has to be picked by the current gear.
  const Case cases[] = {{0, 50.1f, true}, {0, -50.1f, true}, {0, 50.0f, false}, {0, 20.0f, false},
                        {1, 60.0f, false}, {1, 80.5f, true}, {2, 300.0f, false}};
  for (const Case& c : cases) {
    gearbox->currentGear = c.gear;
    controller->speed = c.speed;
    limiter->UpdateLimiter();
    EXPECT_EQ(limiter->limitingNow, c.limiting) << "gear " << c.gear << " at " << c.speed;
    EXPECT_EQ(engine->cutFuel, c.limiting);
  }
}

TEST_F(LimiterTest, EngineGetsNoFuelWhileLimitedAndFuelAgainOnceBelow) {
  // The limiter sits after the engine, so the engine's frame step runs first each frame.
  limiter->limitSpeedAtGear[0] = 50.0f;
  controller->gearInput_V = 0.0f;
  controller->throttleInput_P = 0.5f;
  controller->speed = 60.0f;
  for (int frame = 0; frame < 20; ++frame) world.Frame(0.02f);
  EXPECT_TRUE(limiter->limitingNow);
  EXPECT_FLOAT_EQ(engine->fuelInput, 0.0f);
  controller->speed = 40.0f;
  // With the engine stepping before the limiter, a lifted cut reaches the fuel one frame later at
  // the earliest, so a single frame would not be enough.
  for (int frame = 0; frame < 3; ++frame) world.Frame(0.02f);
  EXPECT_FALSE(limiter->limitingNow);
  EXPECT_GT(engine->fuelInput, 0.4f);
}

TEST_F(LimiterTest, SwitchingTheLimiterOffMidCutGivesTheFuelBack) {
  engine->engineRevLimiter = false;  // nothing else would clear the cut
  limiter->limitSpeedAtGear[0] = 50.0f;
  controller->speed = 60.0f;
  controller->throttleInput_P = 0.5f;
  world.Frame(0.02f);
  // The cut must really be on here, otherwise the check after switching off would pass without
  // proving anything.
  ASSERT_TRUE(engine->cutFuel);
  limiter->SetEnabled(false);
  EXPECT_FALSE(engine->cutFuel);
  world.Frame(0.02f);
  EXPECT_GT(engine->fuelInput, 0.4f);
}

class LimiterWithoutGearboxTest : public DrivetrainTest {};

TEST_F(LimiterWithoutGearboxTest, LogsAndSwitchesItselfOff) {
  Build(VehicleParts{.gearbox = false, .limiter = true});
  EXPECT_TRUE(engine::Log::Contains(
      engine::LogLevel::Error,
      "Gearbox couldn't found in your vehicle. NUVEK_Limiter needs it to limit the speed per gear."));
  EXPECT_FALSE(limiter->enabled());
  world.Frame(0.02f);  // and the vehicle goes on
  EXPECT_FALSE(engine->cutFuel);
}

}  // namespace
