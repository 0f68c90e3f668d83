// The whole chain with the car controller running: torque flows engine -> clutch -> gearbox ->
// differentials through the data-wired listeners and the controller republishes each stage.
#include "DrivetrainFixture.h"

namespace {

class ChainTest : public DrivetrainTest {};

TEST_F(ChainTest, TorqueFlowsThroughEveryStageAndIsPublished) {
  Build();
  // No wheels on this vehicle, so hold the engine at peak torque and the clutch closed from outside.
  engine->overrideEngineRPM = true;
  engine->OverrideRPM(4500.0f);
  engine->fuelInput = 1.0f;
  clutch->overrideClutch = true;
  clutch->OverrideInput(0.0f);
  gearbox->transmissionType = TransmissionType::Manual;
  Run(0.2f);
  EXPECT_FLOAT_EQ(clutch->receivedTorqueAsNM, 300.0f);
  EXPECT_FLOAT_EQ(clutch->producedTorqueAsNM, 300.0f);
  EXPECT_FLOAT_EQ(gearbox->receivedTorqueAsNM, 300.0f);
  EXPECT_NEAR(differentials[0]->receivedNM, 300.0f * 4.35f, 1e-2f);

  EXPECT_FLOAT_EQ(controller->engineRPM, 4500.0f);
  EXPECT_FLOAT_EQ(controller->producedEngineTorque, 300.0f);
  EXPECT_NEAR(controller->producedGearboxTorque, 1305.0f, 1e-2f);
  EXPECT_FLOAT_EQ(controller->clutchInput_V, 0.0f);
  EXPECT_FLOAT_EQ(controller->gearInput_V, 1.0f);
  EXPECT_FLOAT_EQ(controller->currentGearRatio, 4.35f);
  EXPECT_FLOAT_EQ(controller->lastGearRatio, 0.85f);

  gearbox->ShiftReverse();
  Run(0.4f);
  EXPECT_EQ(controller->direction, -1);
  EXPECT_TRUE(controller->reversingNow);
  EXPECT_NEAR(differentials[0]->receivedNM, -1305.0f, 1e-2f);
}

TEST_F(ChainTest, EngineWithoutListenersMovesNoTorque) {
  Build();
  engine->outputEvent.calls.clear();
  engine->overrideEngineRPM = true;
  engine->OverrideRPM(4500.0f);
  engine->fuelInput = 1.0f;
  Run(0.2f);
  EXPECT_FLOAT_EQ(engine->producedTorqueAsNM, 300.0f);
  EXPECT_FLOAT_EQ(clutch->receivedTorqueAsNM, 0.0f);
  EXPECT_FLOAT_EQ(differentials[0]->receivedNM, 0.0f);
}

TEST_F(ChainTest, ControllerStartEngineIsImmediateWhileTheEngineStartTakesASecond) {
  Build();
  controller->KillEngine();
  world.Frame(0.02f);
  EXPECT_FALSE(controller->engineRunning);
  controller->StartEngine();
  world.Frame(0.02f);
  EXPECT_TRUE(controller->engineRunning);

  controller->KillEngine();
  engine->StartEngine();
  world.Frame(0.02f);
  EXPECT_TRUE(controller->engineStarting);
  EXPECT_FALSE(controller->engineRunning);
  Run(1.0f);
  world.Frame(0.02f);  // the controller publishes in its frame step, before the routine resumes
  EXPECT_TRUE(controller->engineRunning);
  EXPECT_FALSE(controller->engineStarting);
}

}  // namespace
