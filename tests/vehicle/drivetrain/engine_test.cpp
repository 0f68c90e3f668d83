// The engine: idle control, speed integration, rev limiter, turbo, torque feedback, start-up.
#include "DrivetrainFixture.h"

namespace {

// Tests the engine against a controller that is switched off, so throttle, clutch, gear and wheel
// speed keep the values each test writes. Some tests call a single stage such as UpdateFuel() or
// UpdateTorque() directly, which leaves hand-set fields alone; others run frames and check how the
// speed develops. Engine fields persist from one table row to the next, so loops set again
// whatever the stage under test changes. The vehicle has to be built before HandDriven(), which
// works on the controller created there.
class EngineTest : public DrivetrainTest {
 protected:
  void SetUp() override {
    DrivetrainTest::SetUp();
    Build();
    HandDriven();
  }
};

TEST_F(EngineTest, NewEngineHasTheDocumentedDefaultsAndRestsAtIdle) {
  EXPECT_TRUE(engine->engineRunning);
  EXPECT_FLOAT_EQ(engine->minEngineRPM, 750.0f);
  EXPECT_FLOAT_EQ(engine->maxEngineRPM, 7000.0f);
  EXPECT_FLOAT_EQ(engine->maximumTorqueAsNM, 300.0f);
  EXPECT_FLOAT_EQ(engine->NMCurve.Evaluate(4500.0f), 1.0f);
  // The curve is flat outside its keys and does not extrapolate; 9000 RPM likewise gives the last
  // key's 0.85.
  EXPECT_FLOAT_EQ(engine->NMCurve.Evaluate(100.0f), 0.8f) << "below the first key the end value holds";
  EXPECT_FLOAT_EQ(engine->NMCurve.Evaluate(9000.0f), 0.85f);
  // Enabling reloaded it: a running engine starts at idle speed.
  EXPECT_FLOAT_EQ(engine->engineRPM, 750.0f);
  EXPECT_FLOAT_EQ(engine->wantedEngineRPMRaw, 750.0f);
}

TEST_F(EngineTest, ReloadPutsARunningEngineAtIdleAndAStoppedOneAtZero) {
  engine->engineRPM = 5000.0f;
  // These fields are set away from their rest values so that the reset done by disabling becomes
  // visible.
  engine->cutFuel = engine->turboBlowOut = true;
  engine->producedTorqueAsNM = 100.0f;
  engine->SetEnabled(false);  // disabling reloads too
  EXPECT_FLOAT_EQ(engine->engineRPM, 750.0f);
  EXPECT_FALSE(engine->cutFuel);
  EXPECT_FALSE(engine->turboBlowOut);
  EXPECT_FLOAT_EQ(engine->producedTorqueAsNM, 0.0f);
  // The stop has to come before enabling, since the reload picks the starting speed from
  // engineRunning.
  engine->StopEngine();
  engine->SetEnabled(true);
  EXPECT_FLOAT_EQ(engine->engineRPM, 0.0f);
  EXPECT_FLOAT_EQ(engine->wantedEngineRPMRaw, 0.0f);
}

TEST_F(EngineTest, IdleFuelFallsLinearlyToZeroAtAThirdOverIdleSpeed) {
  struct Case {
    float rpm, throttle;
    bool running;
    float idle, fuel;
  };
  // Idle input is 1 − rpm / 1000, held at 0 or above, where 1000 is 4/3 of the 750 RPM idle speed.
  // It is added to the throttle and the sum is capped at 1: at 500 RPM, 0.5 + 0.3 gives 0.8, while
  // 0.5 + 0.8 gives 1. A stopped engine gets neither.
  const Case cases[] = {
      {0.0f, 0.0f, true, 1.0f, 1.0f},     {500.0f, 0.0f, true, 0.5f, 0.5f},  {1000.0f, 0.0f, true, 0.0f, 0.0f},
      {1200.0f, 0.0f, true, 0.0f, 0.0f},  {500.0f, 0.3f, true, 0.5f, 0.8f},  {500.0f, 0.8f, true, 0.5f, 1.0f},
      {3000.0f, 0.6f, true, 0.0f, 0.6f},  {500.0f, 1.0f, false, 0.0f, 0.0f}, {7000.0f, 1.0f, true, 0.0f, 0.0f},
  };
  for (const Case& c : cases) {
    engine->engineRunning = c.running;
    engine->engineRPM = c.rpm;
    // Clearing the cut keeps one row from affecting the next. The 7000 RPM row still expects no
    // fuel at full throttle, because that speed is past the limiter.
    engine->cutFuel = false;
    controller->throttleInput_P = c.throttle;
    engine->UpdateFuel();
    EXPECT_NEAR(engine->idleInput, c.idle, 1e-5f) << "rpm " << c.rpm << " throttle " << c.throttle;
    EXPECT_NEAR(engine->fuelInput, c.fuel, 1e-5f) << "rpm " << c.rpm << " throttle " << c.throttle;
  }
  engine->engineRunning = true;
  engine->engineRPM = 3000.0f;
  engine->cutFuel = true;
  engine->UpdateFuel();
  EXPECT_FLOAT_EQ(engine->fuelInput, 0.0f) << "a fuel cut wins over the throttle";
}

TEST_F(EngineTest, StoppedEngineWithClutchPressedSpinsDownBy1400RpmPerSecondToZero) {
  engine->engineRunning = false;
  engine->engineRPM = engine->wantedEngineRPMRaw = 3000.0f;
  controller->clutchInput_V = 1.0f;
  controller->throttleInput_P = 1.0f;  // ignored: the engine is off
  Run(1.0f);
  EXPECT_FLOAT_EQ(engine->fuelInput, 0.0f);
  // 3000 − 1400 × 1 s = 1600. One 0.02 s step takes off 28 RPM, so the tolerance allows for about
  // one step of difference.
  EXPECT_NEAR(engine->wantedEngineRPMRaw, 1600.0f, 30.0f);
  EXPECT_LT(engine->engineRPM, 3000.0f);
  // Another 1.5 s would take off 2100 RPM, more than the 1600 left, so this run reaches the floor
  // at 0.
  Run(1.5f);
  EXPECT_FLOAT_EQ(engine->wantedEngineRPMRaw, 0.0f) << "stops at 0, never below";
  // engineRPM trails wantedEngineRPMRaw, so it needs more time to come to rest after the wanted
  // speed is already 0.
  Run(1.0f);
  EXPECT_NEAR(engine->engineRPM, 0.0f, 1.0f);
  EXPECT_GE(engine->engineRPM, 0.0f);
}

TEST_F(EngineTest, SpeedFollowsTheWheelsWithClutchEngagedAndIdlesWhenPressed) {
  // Engaged in gear: d(wanted)/dt = 5 × (wheels − wanted) − 1400, which settles 280 RPM under
  // the wheels' 3000. Pressed: the wheels have no pull and the idle control holds about 800.
  struct Case {
    float clutch, gear, expected;
  };
  // The third row has the clutch closed but the gear input at 0, which cuts the wheels off just as
  // a pressed clutch does. At 2720 RPM the idle input is 0, so there the wheels alone balance the
  // loss; near 800 RPM it is about 0.2 and does that job.
  for (const Case c : {Case{0.0f, 1.0f, 2720.0f}, Case{1.0f, 1.0f, 800.0f}, Case{0.0f, 0.0f, 800.0f}}) {
    // Speed, wanted speed and engineVelocity are reset together so that a row does not start with
    // motion left over from the row before.
    engine->engineRPM = engine->wantedEngineRPMRaw = 1500.0f;
    engine->engineVelocity = 0.0f;
    controller->clutchInput_V = c.clutch;
    controller->gearInput_V = c.gear;
    // With the controller off this stays at 3000 whatever the engine does, so the engine has a
    // fixed speed to settle against.
    controller->tractionWheelRPM2EngineRPM = 3000.0f;
    controller->throttleInput_P = 0.0f;
    Run(4.0f);
    EXPECT_NEAR(engine->engineRPM, c.expected, 40.0f) << "clutch " << c.clutch << " gear " << c.gear;
  }
}

TEST_F(EngineTest, RevLimiterCutsFuelAt6825AndRestoresItBelow) {
  controller->gearInput_V = 0.0f;  // neutral: free revving
  controller->throttleInput_P = 1.0f;
  bool sawCut = false, sawRestoredAfterCut = false;
  float highest = 0.0f;
  // 300 frames are 6 s, time to rev up from idle and then bounce on the limiter. The cut comes at
  // 0.975 × 7000 = 6825 RPM.
  for (int frame = 0; frame < 300; ++frame) {
    world.Frame(0.02f);
    highest = std::max(highest, engine->engineRPM);
    // The step sets the cut from its speed; the frame's fuel follows it.
    EXPECT_EQ(engine->cutFuel, engine->engineRPM >= 0.975f * 7000.0f) << "frame " << frame;
    EXPECT_FLOAT_EQ(engine->fuelInput, engine->cutFuel ? 0.0f : 1.0f) << "frame " << frame;
    if (engine->cutFuel) sawCut = true;
    else if (sawCut) sawRestoredAfterCut = true;
  }
  EXPECT_TRUE(sawCut);
  EXPECT_TRUE(sawRestoredAfterCut);
  EXPECT_GE(highest, 6825.0f);
  // The speed may overshoot the cut-off a little, but must stay under the engine maximum.
  EXPECT_LT(highest, 7000.0f);
}

TEST_F(EngineTest, TurboBoostsFromHalfToFullSpeedAndBlowsOffWhenTheThrottleCloses) {
  engine->turboCharged = true;
  engine->fuelInput = 1.0f;
  // 3000 RPM is under half of 7000, which is 3500, so there is no boost yet and the torque is the
  // plain curve value times 300.
  engine->engineRPM = 3000.0f;
  engine->UpdateTurbo();
  engine->UpdateTorque();
  EXPECT_FLOAT_EQ(engine->turboChargePsi, 0.0f);
  EXPECT_NEAR(engine->producedTorqueAsNM, engine->NMCurve.Evaluate(3000.0f) * 300.0f, 1e-3f);

  engine->engineRPM = 7000.0f;
  // The turbo stage has to run before the torque stage for the new boost to count. Here 0.85 × 300
  // × 1.75 = 446.25 N·m.
  engine->UpdateTurbo();
  engine->UpdateTorque();
  EXPECT_FLOAT_EQ(engine->turboChargePsi, 12.0f);
  EXPECT_NEAR(engine->producedTorqueAsNM, 0.85f * 300.0f * 1.75f, 1e-3f);
  EXPECT_FALSE(engine->turboBlowOut);

  engine->fuelInput = 0.0f;  // throttle closed: boost falls
  engine->UpdateTurbo();
  EXPECT_TRUE(engine->turboBlowOut);
  // The flag marks a drop in boost since the previous call. Fuel is still 0 here, so the boost is
  // unchanged and the flag clears.
  engine->UpdateTurbo();
  EXPECT_FALSE(engine->turboBlowOut) << "boost no longer falling";

  engine->fuelInput = 1.0f;
  // Brings the boost back up first, so that stopping the engine makes it drop from a real value
  // and shows that this drop does not raise the blow-out flag.
  engine->UpdateTurbo();
  engine->engineRunning = false;
  engine->UpdateTurbo();
  EXPECT_FLOAT_EQ(engine->turboChargePsi, 0.0f);
  EXPECT_FALSE(engine->turboBlowOut);
}

TEST_F(EngineTest, TorqueFeedbackCutsTorqueWhenTheWheelsOverrunTheEngine) {
  struct Case {
    float wheels, engineRPM, factor;
  };
  // The factor is 1 − (wheels − engine) / 3500, held between 0 and 1. Wheels at 3250 against an
  // engine at 1500 differ by 1750, which gives 0.5; a difference of 7500 stops at 0, and wheels
  // slower than the engine leave the torque whole.
  const Case cases[] = {{5000.0f, 1500.0f, 0.0f}, {9000.0f, 1500.0f, 0.0f}, {3250.0f, 1500.0f, 0.5f},
                        {1500.0f, 1500.0f, 1.0f}, {0.0f, 4000.0f, 1.0f}};
  for (const Case& c : cases) {
    controller->tractionWheelRPM2EngineRPM = c.wheels;
    engine->engineRPM = c.engineRPM;
    // The feedback scales this field in place, so it must be refilled or the factors would
    // multiply up across rows.
    engine->producedTorqueAsNM = 200.0f;
    engine->ApplyTorqueFeedback();
    EXPECT_NEAR(engine->producedTorqueAsNM, 200.0f * c.factor, 1e-3f) << "wheels " << c.wheels;
  }
}

TEST_F(EngineTest, MultiplyRaisesOnlyTheNextTorqueComputation) {
  engine->engineRPM = 4500.0f;
  engine->fuelInput = 1.0f;
  engine->Multiply(1.5f);
  engine->UpdateTorque();
  EXPECT_FLOAT_EQ(engine->producedTorqueAsNM, 450.0f);
  // The curve is 1 at 4500 RPM, so the first result is 300 × 1.5 = 450. That computation uses the
  // factor up, and this one is back at 300.
  engine->UpdateTorque();
  EXPECT_FLOAT_EQ(engine->producedTorqueAsNM, 300.0f);
}

TEST_F(EngineTest, StartEngineTakesOneSecondAndIsIgnoredWhileStartingOrRunning) {
  engine->StartEngine();
  EXPECT_FALSE(engine->engineStarting) << "already running: nothing happens";

  engine->StopEngine();
  engine->StartEngine();
  EXPECT_TRUE(engine->engineStarting);
  EXPECT_FALSE(engine->engineRunning);
  Run(0.5f);
  // 0.9 s have passed after the next run and 1.05 s after the last one. If this press restarted
  // the wait, the engine would not be running before 1.5 s and the final checks would fail.
  engine->StartEngine();  // a second press while starting changes nothing
  Run(0.4f);
  EXPECT_TRUE(engine->engineStarting);
  EXPECT_FALSE(engine->engineRunning);
  Run(0.15f);
  EXPECT_TRUE(engine->engineRunning);
  EXPECT_FALSE(engine->engineStarting);
}

TEST_F(EngineTest, OverriddenEngineKeepsTheGivenSpeedAndStillPushesTorque) {
  engine->overrideEngineRPM = true;
  engine->OverrideRPM(4500.0f);
  engine->fuelInput = 1.0f;
  // With the throttle closed at 4500 RPM a normal fuel step would give 0, so fuel still at 1
  // afterwards proves the step did not run.
  controller->throttleInput_P = 0.0f;
  Run(0.2f);
  EXPECT_FLOAT_EQ(engine->engineRPM, 4500.0f);
  EXPECT_FLOAT_EQ(engine->fuelInput, 1.0f) << "the fuel step is skipped";
  EXPECT_FLOAT_EQ(engine->producedTorqueAsNM, 300.0f);
  EXPECT_FLOAT_EQ(clutch->receivedTorqueAsNM, 300.0f);
}

}  // namespace
