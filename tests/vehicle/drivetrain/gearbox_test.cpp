// The clutch and the gearbox: clutch positions, automatic shifting at the RPM thresholds, the
// post-shift wait, reverse, neutral and the drive/neutral/reverse/park selector, torque through
// the gears.
#include "DrivetrainFixture.h"

namespace {

// Tests the clutch and then the gearbox, with the controller switched off so that speed, RPM and
// inputs stay as each test writes them. The clutch tests keep the engine and gearbox running
// around the clutch; the gearbox tests switch engine and clutch off, so the received torque they
// set is not overwritten. A shift spreads over several frames, so tests request or provoke it, run
// the world and then read gear and torque. Gear indices start at 0, and table rows that shift call
// Reload() to return to first gear.
class ClutchTest : public DrivetrainTest {
 protected:
  void SetUp() override {
    DrivetrainTest::SetUp();
    Build();
    HandDriven();
  }
};

TEST_F(ClutchTest, AutomaticTargetFollowsEngineSpeedThrottleRoadSpeedShiftsAndHandbrake) {
  struct Case {
    const char* what;
    float rpm, throttle, speed;
    bool shifting;
    float handbrake, raw;
  };
  // A raw value of 1 is an open clutch and 0 a closed one. Closing needs the engine above 1000
  // RPM, and either some throttle or more than 10 km/h in either direction. The limits are strict:
  // exactly 1000 RPM or 10 km/h stays open. A shift or a handbrake above about 0.7 opens the
  // clutch whatever the rest says.
  const Case cases[] = {
      {"throttle above engage speed", 1500, 0.1f, 0, false, 0, 0},
      {"rolling forward, no throttle", 1500, 0, 10.5f, false, 0, 0},
      {"rolling backward, no throttle", 1500, 0, -10.5f, false, 0, 0},
      {"slow, no throttle", 1500, 0.05f, 10, false, 0, 1},
      {"engine at engage speed", 1000, 1, 50, false, 0, 1},
      {"shifting", 3000, 1, 50, true, 0, 1},
      {"handbrake pulled", 3000, 1, 50, false, 0.75f, 1},
      {"handbrake touched", 3000, 1, 50, false, 0.7f, 0},
  };
  for (const Case& c : cases) {
    controller->engineRPM = c.rpm;
    controller->throttleInput_V = c.throttle;
    controller->speed = c.speed;
    controller->shiftingNow = c.shifting;
    controller->handbrakeInput_V = c.handbrake;
    clutch->UpdateInput(0.02f);
    // The raw target changes at once, so one call per row is enough; the smoothed clutchInput
    // would still carry the earlier rows.
    EXPECT_FLOAT_EQ(clutch->clutchInputRaw, c.raw) << c.what;
  }
}

TEST_F(ClutchTest, EngagesSmoothlyThenSnapsAndOpensAtOnceNearStall) {
  controller->engineRPM = 3000.0f;
  controller->throttleInput_V = 1.0f;
  // The clutch starts open at 1, so after a single frame it must be on its way but not yet closed.
  Run(0.02f);
  EXPECT_GT(clutch->clutchInput, 0.0f);
  EXPECT_LT(clutch->clutchInput, 1.0f) << "smoothed over 4 × clutchInertia";
  Run(2.0f);
  EXPECT_FLOAT_EQ(clutch->clutchInput, 0.0f) << "snaps fully engaged below 0.05";

  controller->engineRPM = 499.0f;  // under half the engage speed
  // Near stall the usual smoothing is too slow, so a single step takes the clutch almost fully
  // open; after the next frame it is exactly 1.
  clutch->UpdateInput(0.02f);
  EXPECT_GT(clutch->clutchInput, 0.95f);
  Run(0.02f);
  EXPECT_FLOAT_EQ(clutch->clutchInput, 1.0f);
}

TEST_F(ClutchTest, ManualClutchFollowsTheDriverAndPassesItsShareOfTorque) {
  clutch->automaticClutch = false;
  controller->clutchInput_P = 0.25f;
  // The pedal value is approached gradually too, so the run gives it time to arrive.
  Run(3.0f);
  EXPECT_NEAR(clutch->clutchInput, 0.25f, 1e-3f);
  // Set after the run because the engine is still enabled and pushes its own torque into this
  // field during frames. A quarter-pressed pedal passes 1 − 0.25 of it: 200 × 0.75 = 150 N·m. The
  // 0.001 tolerance on the pedal becomes 0.2 N·m here.
  clutch->receivedTorqueAsNM = 200.0f;
  clutch->PushOutput();
  EXPECT_NEAR(clutch->producedTorqueAsNM, 150.0f, 0.2f);
  EXPECT_NEAR(gearbox->receivedTorqueAsNM, 150.0f, 0.2f);
}

TEST_F(ClutchTest, ReloadOpensTheClutch) {
  // Closed clutch and leftover torque are the opposite of the reset state, so the reload done by
  // disabling has something to change.
  clutch->clutchInput = clutch->clutchInputRaw = 0.0f;
  clutch->producedTorqueAsNM = 99.0f;
  clutch->SetEnabled(false);
  EXPECT_FLOAT_EQ(clutch->clutchInput, 1.0f);
  EXPECT_FLOAT_EQ(clutch->clutchInputRaw, 1.0f);
  EXPECT_FLOAT_EQ(clutch->producedTorqueAsNM, 0.0f);
}

class GearboxTest : public DrivetrainTest {
 protected:
  // Lets a derived fixture choose another vehicle. The override takes effect because SetUp() is
  // called after the whole object has been constructed.
  virtual VehicleParts Parts() const { return {}; }
  void SetUp() override {
    DrivetrainTest::SetUp();
    Build(Parts());
    HandDriven();
    clutch->SetEnabled(false);  // the tests hand the gearbox its torque directly
    engine->SetEnabled(false);
    // The gears' target speeds derive from this value; with the controller off it stays as set.
    controller->maximumSpeed = 180.0f;
  }
  /// Road state the automatic logic reads.
  void Drive(float speed, float rpm) {
    // Both speeds are set alike because an up-shift also compares wheel speed with body speed; a
    // test of that comparison sets them separately.
    controller->speed = controller->wheelRPM2Speed = speed;
    controller->engineRPM = rpm;
  }
};

TEST_F(GearboxTest, TargetSpeedsSplitTheTopSpeedOverTheGears) {
  // Rebuilt by hand because no frame has run since maximumSpeed was set. The six targets are 24
  // km/h apart and the last one, 144, is 0.8 of the 180 km/h maximum.
  gearbox->RebuildTargetSpeeds();
  const std::vector<float> expected{24, 48, 72, 96, 120, 144};
  ASSERT_EQ(gearbox->targetSpeeds.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(gearbox->targetSpeeds[i], expected[i], 1e-3f) << i;
}

TEST_F(GearboxTest, ShiftsUpAtShiftUpRpmOnceTheGearsTargetSpeedIsReached) {
  struct Case {
    float speed, rpm;
    int gearAfter;
  };
  // First gear's target is 24 km/h and shiftUpRPM 5500.
  for (const Case c : {Case{30, 5500, 1}, Case{30, 5499, 0}, Case{23.9f, 6000, 0}}) {
    gearbox->Reload();
    Drive(c.speed, c.rpm);
    Run(0.3f);
    EXPECT_EQ(gearbox->currentGear, c.gearAfter) << c.speed << " km/h at " << c.rpm << " RPM";
  }
  gearbox->Reload();
  // Speed and RPM would both allow the shift here, so the wheel speed is the one thing holding
  // first gear.
  controller->speed = 30.0f;
  controller->wheelRPM2Speed = 10.0f;  // wheels spinning slower than the body moves: no up-shift
  controller->engineRPM = 6000.0f;
  Run(0.3f);
  EXPECT_EQ(gearbox->currentGear, 0);
}

TEST_F(GearboxTest, ShiftsDownBelowShiftDownRpmToTheGearSuitedToTheSpeed) {
  // Index 2 is third gear; the second argument selects reverse.
  gearbox->OverrideGear(2, false);
  // The suitable gear is the first whose target lies above the speed. With targets 24, 48 and 72,
  // 50 km/h gives index 2 and 40 km/h gives index 1.
  Drive(50.0f, 2500.0f);
  Run(0.5f);
  EXPECT_EQ(gearbox->currentGear, 2) << "50 km/h suits third gear: no shift";
  EXPECT_FALSE(gearbox->shiftingNow);

  Drive(40.0f, 2500.0f);
  // After 0.1 s the shift is under way, and the next 0.2 s let it finish.
  Run(0.1f);
  EXPECT_TRUE(gearbox->shiftingNow);
  Run(0.2f);
  EXPECT_EQ(gearbox->currentGear, 1);

  gearbox->Reload();
  gearbox->OverrideGear(3, false);
  // 40 km/h would suit index 1, so the RPM alone keeps the gearbox in index 3.
  Drive(40.0f, 2751.0f);
  Run(0.5f);
  EXPECT_EQ(gearbox->currentGear, 3) << "above shiftDownRPM nothing happens";
}

TEST_F(GearboxTest, AboveEveryTargetSpeedTheTopGearSuits) {
  gearbox->OverrideGear(5, false);
  // 160 km/h is above the last target of 144, so no gear's target exceeds it and the choice falls
  // to the last index. The low RPM would allow a down-shift, which makes the wrong choice visible.
  Drive(160.0f, 1000.0f);  // e.g. clutch opened by the handbrake at speed
  gearbox->RebuildTargetSpeeds();
  EXPECT_EQ(gearbox->EligibleGear(), 5);
  Run(0.5f);
  EXPECT_EQ(gearbox->currentGear, 5);
}

TEST_F(GearboxTest, AfterAShiftTheNextWaitsForThePostShiftTimerUnlessItIsOff) {
  struct Case {
    bool timer;
    float secondShiftBy;  // s after the first shift ended
  };
  for (const Case c : {Case{true, 1.05f}, Case{false, 0.1f}}) {
    gearbox->Reload();
    gearbox->dontShiftTimer = c.timer;
    // 60 km/h is past 24 and 48 but under 72, so the gearbox shifts twice and then stays at index
    // 2.
    Drive(60.0f, 6000.0f);  // past the targets of first and second gear
    // Long enough for the first shift to finish, and short enough that a second one cannot have
    // landed even without the timer.
    Run(0.25f);
    ASSERT_EQ(gearbox->currentGear, 1);
    if (c.timer) {
      Run(0.85f);
      EXPECT_EQ(gearbox->currentGear, 1);
      EXPECT_FALSE(gearbox->shiftingNow) << "waits until lastTimeShifted is down to 0.02";
    }
    // Brings the time since the first check to secondShiftBy plus 0.25 s for the shift itself.
    // With the timer, 0.85 s of that have already run, leaving 1.05 + 0.25 − 0.85 = 0.45 s;
    // without it the run is 0.35 s.
    Run(c.secondShiftBy + 0.25f - (c.timer ? 0.85f : 0.0f));
    EXPECT_EQ(gearbox->currentGear, 2) << "timer " << c.timer;
  }
}

TEST_F(GearboxTest, NoTorquePassesDuringAShift) {
  gearbox->transmissionType = TransmissionType::Manual;
  gearbox->receivedTorqueAsNM = 100.0f;
  Run(0.1f);
  // 100 N·m × the first ratio of 4.35 = 435; after the shift the second ratio of 2.5 gives 250.
  EXPECT_NEAR(gearbox->producedTorqueAsNM, 435.0f, 1e-3f);
  EXPECT_NEAR(differentials[0]->receivedNM, 435.0f, 1e-3f);
  gearbox->ShiftUp();
  EXPECT_TRUE(gearbox->shiftingNow);
  // Nine frames cover 0.18 s, which is still inside the shift. The received torque stays at 100
  // throughout, so the zero comes from gearInput.
  for (int frame = 0; frame < 9; ++frame) {
    world.Frame(0.02f);
    EXPECT_FLOAT_EQ(gearbox->producedTorqueAsNM, 0.0f) << "frame " << frame;
    EXPECT_FLOAT_EQ(gearbox->gearInput, 0.0f);
  }
  Run(0.1f);
  EXPECT_FALSE(gearbox->shiftingNow);
  EXPECT_EQ(gearbox->currentGear, 1);
  EXPECT_NEAR(gearbox->producedTorqueAsNM, 250.0f, 1e-3f);
  // About 0.28 s have passed since ShiftUp(), so a value above 0.8 means that the countdown began
  // near the end of the shift and not at its start.
  EXPECT_GT(gearbox->lastTimeShifted, 0.8f) << "the post-shift wait counts down from 1";
  EXPECT_LT(gearbox->lastTimeShifted, 1.0f);
}

TEST_F(GearboxTest, ShiftDownFromFirstGearEngagesReverseOnlyWhenSlow) {
  gearbox->transmissionType = TransmissionType::Manual;
  gearbox->receivedTorqueAsNM = 100.0f;
  // 15 km/h is slow enough for reverse; the last part of the test repeats the request at 25 km/h,
  // which is not.
  controller->speed = 15.0f;
  gearbox->ShiftDown();
  EXPECT_TRUE(gearbox->reverseGearEngaged);
  EXPECT_TRUE(gearbox->shiftingNow);
  Run(0.3f);
  EXPECT_TRUE(gearbox->reverseGearEngaged);
  EXPECT_FALSE(gearbox->neutralGearEngaged);
  // Reverse is a flag beside currentGear, so the index stays 0 and the first ratio applies with
  // its sign turned.
  EXPECT_EQ(gearbox->currentGear, 0);
  EXPECT_NEAR(gearbox->producedTorqueAsNM, -435.0f, 1e-3f) << "reverse turns the torque round";

  // In reverse an up-shift just clears the flag and does not raise the index, so it ends in first
  // and not second gear.
  gearbox->ShiftUp();  // out of reverse into first
  Run(0.3f);
  EXPECT_FALSE(gearbox->reverseGearEngaged);
  EXPECT_EQ(gearbox->currentGear, 0);

  gearbox->ShiftToN();
  controller->speed = 25.0f;
  // The refused request still takes off the neutral flag that ShiftToN() had set, so the gearbox
  // does not remain in neutral.
  gearbox->ShiftDown();
  EXPECT_FALSE(gearbox->reverseGearEngaged);
  EXPECT_FALSE(gearbox->neutralGearEngaged);
  EXPECT_FALSE(gearbox->shiftingNow) << "too fast for reverse: nothing engaged";
}

TEST_F(GearboxTest, NeutralIsImmediateAndPassesNoTorque) {
  gearbox->transmissionType = TransmissionType::Manual;
  // Starting from index 3 shows that neutral also returns the gear index to 0.
  gearbox->OverrideGear(3, false);
  gearbox->receivedTorqueAsNM = 100.0f;
  gearbox->ShiftToN();
  EXPECT_EQ(gearbox->currentGear, 0);
  EXPECT_TRUE(gearbox->neutralGearEngaged);
  EXPECT_FALSE(gearbox->shiftingNow);
  Run(0.1f);
  EXPECT_FLOAT_EQ(gearbox->gearInput, 0.0f);
  EXPECT_FLOAT_EQ(gearbox->producedTorqueAsNM, 0.0f);
  EXPECT_FLOAT_EQ(differentials[0]->receivedNM, 0.0f);
}

TEST_F(GearboxTest, SelectorPositionsSetTheGearFlagsAndTheTorque) {
  struct Case {
    SemiAutomaticDNRPGear selector;
    bool reverse, neutral, park, drive;
    float gearInput, torque;
  };
  // In reverse gearInput is still 1, so the negative torque comes from the reverse flag. Park sets
  // the neutral flag as well, and driveGearEngaged is true for both D and R.
  const Case cases[] = {
      {SemiAutomaticDNRPGear::D, false, false, false, true, 1.0f, 435.0f},
      {SemiAutomaticDNRPGear::N, false, true, false, false, 0.0f, 0.0f},
      {SemiAutomaticDNRPGear::R, true, false, false, true, 1.0f, -435.0f},
      {SemiAutomaticDNRPGear::P, false, true, true, false, 0.0f, 0.0f},
  };
  gearbox->transmissionType = TransmissionType::Automatic_DNRP;
  gearbox->receivedTorqueAsNM = 100.0f;
  // Standing still at 800 RPM gives the automatic logic no reason to shift, so the first ratio
  // holds in every row.
  Drive(0.0f, 800.0f);
  for (const Case& c : cases) {
    gearbox->automaticGearSelector = c.selector;
    // The selector is read during the frames. There is no reload between rows, so flags left by
    // the previous position must be cleared by the gearbox itself.
    Run(0.1f);
    const std::string at = "selector " + engine::EnumName(c.selector);
    EXPECT_EQ(gearbox->reverseGearEngaged, c.reverse) << at;
    EXPECT_EQ(gearbox->neutralGearEngaged, c.neutral) << at;
    EXPECT_EQ(gearbox->parkGearEngaged, c.park) << at;
    EXPECT_EQ(gearbox->driveGearEngaged, c.drive) << at;
    EXPECT_NEAR(gearbox->producedTorqueAsNM, c.torque, 1e-3f) << at;
    EXPECT_FLOAT_EQ(gearbox->gearInput, c.gearInput) << at;
  }
}

TEST_F(GearboxTest, SelectorModeShiftsOnlyInDriveAndKeepsNeutralThroughTheShift) {
  gearbox->transmissionType = TransmissionType::Automatic_DNRP;
  gearbox->automaticGearSelector = SemiAutomaticDNRPGear::N;
  // The selector is in N here, so both this request and the reverse request below must be turned
  // down without starting a shift.
  gearbox->ShiftUp();
  EXPECT_FALSE(gearbox->shiftingNow) << "up and down need the selector in D";
  gearbox->ShiftReverse();
  EXPECT_FALSE(gearbox->shiftingNow) << "reverse needs the selector in R";

  gearbox->automaticGearSelector = SemiAutomaticDNRPGear::D;
  gearbox->receivedTorqueAsNM = 100.0f;
  Drive(30.0f, 6000.0f);
  // 30 km/h at 6000 RPM meets the up-shift conditions, and three frames are enough to catch the
  // shift in progress.
  Run(0.06f);
  ASSERT_TRUE(gearbox->shiftingNow);
  EXPECT_TRUE(gearbox->neutralGearEngaged);
  EXPECT_FLOAT_EQ(gearbox->producedTorqueAsNM, 0.0f);
  Run(0.3f);
  EXPECT_EQ(gearbox->currentGear, 1);
  // Full second-gear torque shows that the neutral state of the shift has ended: 100 × 2.5 = 250.
  EXPECT_NEAR(gearbox->producedTorqueAsNM, 250.0f, 1e-3f);
}

// Four-wheel drive: two differentials listen to the gearbox.
class TwoDifferentialGearboxTest : public GearboxTest {
 protected:
  // Members not named keep their defaults, so engine, clutch and gearbox are still built.
  VehicleParts Parts() const override { return VehicleParts{.differentials = 2}; }
};

TEST_F(TwoDifferentialGearboxTest, TorqueIsSplitOverTheDifferentialsNamedInTheData) {
  gearbox->transmissionType = TransmissionType::Manual;
  gearbox->receivedTorqueAsNM = 100.0f;
  Run(0.1f);
  // The gearbox keeps the whole 100 × 4.35 = 435 N·m in its own field, while each of the two
  // listeners is handed half, 217.5.
  EXPECT_NEAR(gearbox->producedTorqueAsNM, 435.0f, 1e-3f);
  EXPECT_NEAR(differentials[0]->receivedNM, 217.5f, 1e-3f);
  EXPECT_NEAR(differentials[1]->receivedNM, 217.5f, 1e-3f);
}

TEST_F(GearboxTest, GearboxWithoutListenersMovesNoTorqueAndDoesNotFail) {
  gearbox->outputEvent.calls.clear();
  gearbox->transmissionType = TransmissionType::Manual;
  gearbox->receivedTorqueAsNM = 100.0f;
  // Pushes may already have been counted before the listeners were cleared, so the test compares
  // with this count and not with 0.
  const int before = differentials[0]->calls;
  Run(0.1f);
  EXPECT_FLOAT_EQ(gearbox->output.NM, 0.0f);
  EXPECT_EQ(differentials[0]->calls, before);
}

TEST_F(GearboxTest, InitGearsUsesThePresetsAndZerosForOtherCounts) {
  gearbox->InitGears(5);
  EXPECT_EQ(gearbox->gearRatios, (std::vector<float>{4.23f, 2.52f, 1.66f, 1.22f, 1.0f}));
  gearbox->InitGears(8);
  EXPECT_EQ(gearbox->gearRatios, (std::vector<float>{4.6f, 2.5f, 1.86f, 1.43f, 1.23f, 1.05f, 0.9f, 0.72f}));
  // Nine gears have no preset, so the list gets the requested length but every ratio is 0 and has
  // to be filled in.
  gearbox->InitGears(9);
  EXPECT_EQ(gearbox->gearRatios, std::vector<float>(9, 0.0f));
}

TEST_F(GearboxTest, GearRpmsDivideTheEngineMaximumByEachRatio) {
  const std::vector<float>& rpms = gearbox->GearRPMs();
  ASSERT_EQ(rpms.size(), 6u);
  // 7000 / 4.35 is about 1609 RPM. The last ratio is below 1, so its result, about 8235, is above
  // the engine maximum.
  EXPECT_NEAR(rpms[0], 7000.0f / 4.35f, 1e-2f);
  EXPECT_NEAR(rpms[5], 7000.0f / 0.85f, 1e-2f);
}

TEST_F(GearboxTest, OverrideGearOutsideTheRatiosIsBroughtIntoRangeWithAWarning) {
  // Index 9 is brought down to 5, the last of six ratios, while the reverse argument is still
  // applied.
  gearbox->OverrideGear(9, true);
  EXPECT_EQ(gearbox->currentGear, 5);
  EXPECT_TRUE(gearbox->reverseGearEngaged);
  EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Warning, "outside gearRatios"));
}

TEST_F(GearboxTest, ReloadStopsAShiftAndReturnsToFirstGear) {
  gearbox->OverrideGear(3, false);
  gearbox->ShiftUp();
  ASSERT_TRUE(gearbox->shiftingNow);
  // Disabling in the middle of the shift must end its routine as well as reset the fields.
  gearbox->SetEnabled(false);
  gearbox->SetEnabled(true);
  EXPECT_FALSE(gearbox->shiftingNow);
  EXPECT_EQ(gearbox->currentGear, 0);
  EXPECT_FALSE(gearbox->neutralGearEngaged);
  // 800 RPM keeps the automatic logic from shifting up, so a gear other than first after 0.5 s
  // could come just from the old shift still running.
  controller->engineRPM = 800.0f;
  Run(0.5f);
  EXPECT_EQ(gearbox->currentGear, 0) << "the interrupted shift never lands";
}

}  // namespace
