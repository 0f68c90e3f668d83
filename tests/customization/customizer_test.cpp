// The customizer's life cycle and the customization manager's suspension, camber and colour
// settings on the test sedan.
#include "CustomizationFixture.h"
#include "customization/NUVEK_VehicleUpgrade_Areas.h"
#include "engine/wheel/WheelCollider.h"
#include "vehicle/drivetrain/NUVEK_Engine.h"
#include "vehicle/framework/NUVEK_CarController.h"
#include "vehicle/wheels/NUVEK_Axle.h"
#include "vehicle/wheels/NUVEK_WheelCollider.h"

namespace {
engine::WheelCollider* Engine(NUVEK_WheelCollider* w) { return w->WheelCollider(); }
}  // namespace

// A vehicle without a stored record: applying records its own values and leaves it as it was.
TEST_F(CustomizationTest, FirstApplyRecordsTheVehiclesOwnValues) {
  Build();
  const float spring = Engine(car.wheelFL)->suspensionSpring.spring;
  const float rest = Engine(car.wheelRR)->suspensionSpring.targetPosition;
  const float travel = Engine(car.wheelFL)->suspensionDistance;
  Frame();  // first frame: Initialize, the apply routine runs at the end of it
  Frame();
  const NUVEK_CustomizationData& d = *customizer->GetLoadout()->customizationData;
  EXPECT_TRUE(d.initialized);
  EXPECT_EQ(custom->customizationData.get(), customizer->GetLoadout()->customizationData.get());
  EXPECT_FLOAT_EQ(d.suspensionSpringForceFront, spring);
  EXPECT_FLOAT_EQ(d.suspensionTargetRear, 1.0f - rest);
  EXPECT_FLOAT_EQ(d.suspensionDistanceFront, travel);
  EXPECT_TRUE(custom->customizationDataDefault->initialized);
  EXPECT_FLOAT_EQ(Engine(car.wheelFL)->suspensionSpring.spring, spring);
  EXPECT_FLOAT_EQ(Engine(car.wheelRR)->suspensionSpring.targetPosition, rest);
  EXPECT_EQ(customizer->GetLoadout()->paint, kUnsetPaint);
  EXPECT_EQ(customizer->GetLoadout()->wheel, -1);
}

// A stored record that is initialized is applied as stored; the vehicle's own values go only
// into the manager's default record, and Delete puts them back.
TEST_F(CustomizationTest, StoredSettingsAreAppliedAndDeleteRestoresTheVehicle) {
  NUVEK_CustomizationLoadout stored;
  stored.customizationData->initialized = true;
  stored.customizationData->suspensionSpringForceFront = 42000.0f;
  stored.customizationData->suspensionTargetRear = 0.8f;
  stored.customizationData->cambersFront = -3.0f;
  stored.engineLevel = 3;
  engine::PlayerPrefs::SetString(kKey, stored.ToJson());
  Build();
  const float builtTorque = car.engine->maximumTorqueAsNM;
  const float builtSpring = Engine(car.wheelFL)->suspensionSpring.spring;
  Frame();
  Frame();
  EXPECT_FLOAT_EQ(Engine(car.wheelFL)->suspensionSpring.spring, 42000.0f);
  EXPECT_FLOAT_EQ(Engine(car.wheelFR)->suspensionSpring.spring, 42000.0f);
  EXPECT_NEAR(Engine(car.wheelRL)->suspensionSpring.targetPosition, 0.2f, 1e-6f);
  EXPECT_FLOAT_EQ(car.wheelFR->camber, -3.0f);
  EXPECT_FLOAT_EQ(car.engine->maximumTorqueAsNM, NUVEK_UpgradedValue(builtTorque, 1.2f, 3));
  EXPECT_FLOAT_EQ(custom->customizationDataDefault->suspensionSpringForceFront, builtSpring);

  customizer->Delete();
  EXPECT_FLOAT_EQ(Engine(car.wheelFL)->suspensionSpring.spring, builtSpring);
  EXPECT_FLOAT_EQ(car.wheelFR->camber, 0.0f);
  EXPECT_FLOAT_EQ(car.engine->maximumTorqueAsNM, builtTorque);
  EXPECT_EQ(upgrades->EngineLevel(), 0);
}

// When the record reaches the vehicle, by the customizer's initialize method.
struct WhenCase {
  InitializeMethod method;
  bool afterBuild;  ///< applied once the creation and enable hooks have run
};
class InitializeWhen : public CustomizationTest, public ::testing::WithParamInterface<WhenCase> {};

TEST_P(InitializeWhen, TheLevelsReachTheEngine) {
  NUVEK_CustomizationLoadout stored;
  stored.engineLevel = 5;
  engine::PlayerPrefs::SetString(kKey, stored.ToJson());
  Build([&](NUVEK_Customizer& c) { c.initializeMethod = GetParam().method; });
  EXPECT_EQ(upgrades->EngineLevel() == 5, GetParam().afterBuild);
  Frame();
  Frame();
  EXPECT_EQ(upgrades->EngineLevel(), 5);
}

INSTANTIATE_TEST_SUITE_P(Methods, InitializeWhen,
                         ::testing::Values(WhenCase{InitializeMethod::AtCreation, true},
                                           WhenCase{InitializeMethod::WhenEnabled, true},
                                           WhenCase{InitializeMethod::AtFirstFrame, false},
                                           WhenCase{InitializeMethod::DelayedToPhysicsStep, false}));

TEST_F(CustomizationTest, SettersClampAndCheckTheirWheels) {
  Build([](NUVEK_Customizer& c) { c.autoSave = false; });
  Frame();
  Frame();
  NUVEK_CustomizationData& d = *customizer->GetLoadout()->customizationData;

  custom->SetFrontSuspensionsDistances(0.01f);
  EXPECT_FLOAT_EQ(Engine(car.wheelFL)->suspensionDistance, 0.05f);
  EXPECT_FLOAT_EQ(d.suspensionDistanceFront, 0.05f);
  custom->SetFrontSuspensionsDistances(0.02f);
  EXPECT_FLOAT_EQ(Engine(car.wheelFR)->suspensionDistance, 0.02f);

  custom->SetFrontSuspensionsTargetPos(1.3f);
  EXPECT_FLOAT_EQ(d.suspensionTargetFront, 1.0f);
  EXPECT_FLOAT_EQ(Engine(car.wheelFL)->suspensionSpring.targetPosition, 0.0f);
  custom->SetFrontSuspensionsTargetPos(-0.2f);
  EXPECT_FLOAT_EQ(d.suspensionTargetFront, 0.0f);
  EXPECT_FLOAT_EQ(Engine(car.wheelFR)->suspensionSpring.targetPosition, 1.0f);

  // An axle with only its left wheel: springs and dampers need both, cambers take what is there.
  car.frontAxle->rightWheelCollider.reset();
  const float spring = Engine(car.wheelFL)->suspensionSpring.spring;
  custom->SetFrontSuspensionsSpringForce(90000.0f);
  EXPECT_FLOAT_EQ(Engine(car.wheelFL)->suspensionSpring.spring, spring);
  EXPECT_NE(d.suspensionSpringForceFront, 90000.0f);
  custom->SetFrontCambers(2.0f);
  EXPECT_FLOAT_EQ(car.wheelFL->camber, 2.0f);
  EXPECT_FLOAT_EQ(d.cambersFront, 2.0f);

  // Nothing was stored: autoSave is off.
  EXPECT_FALSE(engine::PlayerPrefs::HasKey(kKey));
}

TEST_F(CustomizationTest, ManagersWithoutACustomizerSayWhatIsMissing) {
  car = BuildTestVehicle(world);
  auto* lone = world.CreateObject("Upgrades", car.root->transform())->AddComponent<NUVEK_VehicleUpgrade_UpgradeManager>();
  EXPECT_EQ(lone->Loadout(), nullptr);
  EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Error, "Customizer component couldn't found on the TestSedan!"));
  // The change itself is still made.
  const float torque = car.engine->maximumTorqueAsNM;
  lone->UpgradeEngine();
  EXPECT_EQ(lone->EngineLevel(), 1);
  EXPECT_GT(car.engine->maximumTorqueAsNM, torque);
}
