// The performance upgrades: levels 0 to 5 of each area against the interpolation, the limits of
// the level, restore, and areas whose driven component is missing.
#include "CustomizationFixture.h"
#include "customization/NUVEK_VehicleUpgrade_Areas.h"
#include "vehicle/drivetrain/NUVEK_Differential.h"
#include "vehicle/drivetrain/NUVEK_Engine.h"
#include "vehicle/framework/NUVEK_CarController.h"
#include "vehicle/wheels/NUVEK_Axle.h"
#include "vehicle/wheels/NUVEK_Stability.h"
#include "engine/physics/Rigidbody.h"

TEST(UpgradeFormula, LevelsInterpolateFromTheBuiltValue) {
  // Engine, brake, handling with efficiency 1.2: 1.00, 1.04 ... 1.20 times the built value.
  const float factors[] = {1.00f, 1.04f, 1.08f, 1.12f, 1.16f, 1.20f};
  for (int level = 0; level <= 5; ++level) EXPECT_NEAR(NUVEK_UpgradedValue(400.0f, 1.2f, level), 400.0f * factors[level], 1e-3f);
  EXPECT_NEAR(NUVEK_UpgradedValue(400.0f, 1.2f, 1), 416.0f, 1e-3f);
  EXPECT_NEAR(NUVEK_UpgradedValue(400.0f, 1.2f, 3), 448.0f, 1e-3f);
  EXPECT_NEAR(NUVEK_UpgradedValue(400.0f, 1.2f, 5), 480.0f, 1e-3f);
  // The final drive falls: 1.000, 0.984 ... 0.920 times built; 0.6 at most; not at all at 1.
  const float ratios[] = {1.000f, 0.984f, 0.968f, 0.952f, 0.936f, 0.920f};
  for (int level = 0; level <= 5; ++level) EXPECT_NEAR(NUVEK_UpgradedRatio(4.0f, 1.2f, level), 4.0f * ratios[level], 1e-4f);
  EXPECT_NEAR(NUVEK_UpgradedRatio(4.0f, 1.2f, 1), 3.936f, 1e-4f);
  EXPECT_NEAR(NUVEK_UpgradedRatio(4.0f, 3.0f, 5), 2.4f, 1e-4f);
  EXPECT_NEAR(NUVEK_UpgradedRatio(4.0f, 1.0f, 5), 4.0f, 1e-4f);
  EXPECT_NEAR(NUVEK_UpgradedRatio(4.0f, 0.5f, 3), 4.0f, 1e-4f);
}

// Each area raised one level at a time on the sedan: the driven number follows the formula from
// the vehicle's built value, the record follows the level, and restore puts the vehicle back.
TEST_F(CustomizationTest, EveryAreaOverLevelsZeroToFive) {
  Build([](NUVEK_Customizer& c) { c.autoSave = false; });
  Frame();
  struct Area {
    const char* name;
    std::function<void()> upgrade;
    std::function<float()> driven;
    std::function<int()> recorded;
    bool ratio;
  };
  const float torque = car.engine->maximumTorqueAsNM, brake = car.frontAxle->maxBrakeTorque;
  const float helper = car.stability->tractionHelperStrength, drive = car.differential->finalDriveRatio;
  NUVEK_CustomizationLoadout* record = customizer->GetLoadout();
  Area areas[] = {
      {"engine", [&] { upgrades->UpgradeEngine(); }, [&] { return car.engine->maximumTorqueAsNM; },
       [&] { return record->engineLevel; }, false},
      {"brake", [&] { upgrades->UpgradeBrake(); }, [&] { return car.rearAxle->maxBrakeTorque; },
       [&] { return record->brakeLevel; }, false},
      {"handling", [&] { upgrades->UpgradeHandling(); }, [&] { return car.stability->tractionHelperStrength; },
       [&] { return record->handlingLevel; }, false},
      {"speed", [&] { upgrades->UpgradeSpeed(); }, [&] { return car.differential->finalDriveRatio; },
       [&] { return record->speedLevel; }, true},
  };
  const float built[] = {torque, brake, helper, drive};
  for (int a = 0; a < 4; ++a) {
    for (int level = 1; level <= 6; ++level) {
      areas[a].upgrade();
      const int expected = level > 5 ? 5 : level;
      const float want = areas[a].ratio ? NUVEK_UpgradedRatio(built[a], 1.2f, expected)
                                        : NUVEK_UpgradedValue(built[a], 1.2f, expected);
      EXPECT_NEAR(areas[a].driven(), want, 1e-4f * built[a]) << areas[a].name << " level " << level;
      EXPECT_EQ(areas[a].recorded(), expected) << areas[a].name;
    }
  }
  EXPECT_FLOAT_EQ(car.frontAxle->maxBrakeTorque, car.rearAxle->maxBrakeTorque);

  upgrades->Restore();
  EXPECT_FLOAT_EQ(car.engine->maximumTorqueAsNM, torque);
  EXPECT_FLOAT_EQ(car.frontAxle->maxBrakeTorque, brake);
  EXPECT_FLOAT_EQ(car.rearAxle->maxBrakeTorque, brake);
  EXPECT_FLOAT_EQ(car.stability->tractionHelperStrength, helper);
  EXPECT_FLOAT_EQ(car.differential->finalDriveRatio, drive);
  EXPECT_EQ(upgrades->EngineLevel() + upgrades->BrakeLevel() + upgrades->HandlingLevel() + upgrades->SpeedLevel(), 0);
  EXPECT_EQ(record->engineLevel, 5);  // restore records nothing
}

TEST_F(CustomizationTest, LevelLimitsAndWhatIsStored) {
  Build();  // autoSave on
  Frame();
  Frame();
  engine::PlayerPrefs::DeleteKey(kKey);

  upgrades->UpgradeEngineWithoutSave(5);
  EXPECT_EQ(upgrades->EngineLevel(), 0);
  upgrades->UpgradeEngineWithoutSave(3);
  EXPECT_EQ(upgrades->EngineLevel(), 3);
  EXPECT_FALSE(engine::PlayerPrefs::HasKey(kKey));  // without recording

  upgrades->UpgradeSpeedWithoutSave(4);
  upgrades->UpgradeSpeed();
  EXPECT_EQ(upgrades->SpeedLevel(), 5);
  EXPECT_TRUE(engine::PlayerPrefs::HasKey(kKey));
  engine::PlayerPrefs::DeleteKey(kKey);
  upgrades->UpgradeSpeed();  // at level 5: nothing happens, nothing is stored
  EXPECT_EQ(upgrades->SpeedLevel(), 5);
  EXPECT_FALSE(engine::PlayerPrefs::HasKey(kKey));
}

TEST_F(CustomizationTest, AStoredLevelAboveFiveIsNotApplied) {
  NUVEK_CustomizationLoadout stored;
  stored.engineLevel = 7;
  stored.brakeLevel = 2;
  engine::PlayerPrefs::SetString(kKey, stored.ToJson());
  Build();
  const float torque = car.engine->maximumTorqueAsNM;
  Frame();
  EXPECT_EQ(upgrades->EngineLevel(), 0);
  EXPECT_FLOAT_EQ(car.engine->maximumTorqueAsNM, torque);
  EXPECT_EQ(upgrades->BrakeLevel(), 2);
}

TEST_F(CustomizationTest, AVehicleWithoutADifferentialLosesOnlyTheSpeedUpgrade) {
  Build([](NUVEK_Customizer& c) { c.autoSave = false; });
  world.Destroy(car.differential->gameObject());
  Frame();
  car.controller->SetDifferential(nullptr);
  upgrades->Initialize();
  upgrades->UpgradeSpeed();
  upgrades->UpgradeEngine();
  int said = 0;
  for (const auto& e : engine::Log::Captured())
    said += e.text.find("Differential couldn't found in the vehicle. NUVEK_VehicleUpgrade_Speed") != std::string::npos;
  EXPECT_EQ(said, 1);
  EXPECT_FALSE(upgrades->Speed()->enabled());
  EXPECT_EQ(upgrades->EngineLevel(), 1);
}

// A full-pedal stop from 100 km/h on the test sedan's asphalt with ABS: a better brake never
// stops longer than the brake as built (the ABS was tuned with the built brake; more torque used
// to lock the wheels deeper in every release cycle and lengthened the stop at each level).
TEST_F(CustomizationTest, ABetterBrakeNeverStopsLongerWithABS) {
  float metres[6] = {};
  for (int level = 0; level <= 5; ++level) {
    SCOPED_TRACE(level);
    engine::Time::Reset();
    engine::World w;
    TestVehicle v = BuildTestVehicle(w);
    engine::GameObject* holder = w.CreateObject("Customizer", v.root->transform());
    holder->AddComponentWith<NUVEK_Customizer>([](NUVEK_Customizer& c) { c.saveFileName = kKey; });
    auto* m = w.CreateObject("Upgrades", holder->transform())->AddComponent<NUVEK_VehicleUpgrade_UpgradeManager>();
    for (int i = 0; i < 50; ++i) w.Frame(0.02f);  // settled, customizer applied
    for (int i = 0; i < level; ++i) m->UpgradeBrake();
    ASSERT_TRUE(v.stability->ABS);
    v.body->SetVelocity(v.root->transform()->forward() * (100.0f / 3.6f));
    const engine::Vector3 start = v.root->transform()->position();
    v.Hold(0.0f, 1.0f, 0.0f, 0.0f);
    for (int i = 0; i < 600 && v.body->velocity().magnitude() > 0.05f; ++i) w.Frame(0.02f);
    metres[level] = (v.root->transform()->position() - start).magnitude();
    RecordProperty("stop_m_level" + std::to_string(level), std::to_string(metres[level]));
    EXPECT_LE(metres[level], metres[0] + 0.05f) << "level " << level << " against as built";
  }
  EXPECT_GT(metres[0], 25.0f);
  EXPECT_LT(metres[0], 80.0f);
}
