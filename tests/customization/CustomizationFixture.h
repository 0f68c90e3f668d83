#pragma once
// The test sedan with a customizer and its managers added below the root:
//
//   TestSedan
//   └─ Customizer        NUVEK_Customizer (saveFileName "TestSedan_Loadout")
//      ├─ Upgrades       NUVEK_VehicleUpgrade_UpgradeManager (areas made on demand)
//      └─ Customization  NUVEK_VehicleUpgrade_CustomizationManager
//
// The preference store runs in memory and starts empty for each test.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "customization/NUVEK_CustomizationLoadout.h"
#include "customization/NUVEK_FuelTank.h"
#include "customization/NUVEK_Customizer.h"
#include "customization/NUVEK_VehicleUpgrade_CustomizationManager.h"
#include "customization/NUVEK_VehicleUpgrade_UpgradeManager.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/prefs/PlayerPrefs.h"
#include "support/TestVehicle.h"
#include "vehicle/framework/NUVEK_OtherAddons.h"

class CustomizationTest : public ::testing::Test {
 public:
  static constexpr const char* kKey = "TestSedan_Loadout";

  void SetUp() override {
    engine::Log::SetEcho(false);
    engine::Log::ClearCaptured();
    engine::Time::Reset();
    engine::PlayerPrefs::Close();
    engine::PlayerPrefs::DeleteAll();
  }
  void TearDown() override { engine::PlayerPrefs::DeleteAll(); }

  /// Builds the sedan, then the customizer tree; `setup` fills the customizer's fields before its
  /// hooks run. Returns once every creation and enable hook has run.
  void Build(const std::function<void(NUVEK_Customizer&)>& setup = {}) {
    car = BuildTestVehicle(world);
    world.BeginBatch();
    engine::GameObject* holder = world.CreateObject("Customizer", car.root->transform());
    customizer = holder->AddComponentWith<NUVEK_Customizer>([&](NUVEK_Customizer& c) {
      c.saveFileName = kKey;
      if (setup) setup(c);
    });
    upgrades = world.CreateObject("Upgrades", holder->transform())->AddComponent<NUVEK_VehicleUpgrade_UpgradeManager>();
    custom = world.CreateObject("Customization", holder->transform())
                 ->AddComponent<NUVEK_VehicleUpgrade_CustomizationManager>();
    world.EndBatch();
  }
  /// One frame of 0.02 s (one physics step).
  void Frame() { world.Frame(0.02f); }

  std::string Stored() const { return engine::PlayerPrefs::GetString(kKey); }

  engine::World world;
  TestVehicle car;
  NUVEK_Customizer* customizer = nullptr;
  NUVEK_VehicleUpgrade_UpgradeManager* upgrades = nullptr;
  NUVEK_VehicleUpgrade_CustomizationManager* custom = nullptr;
};

/// The test sedan with a fuel tank under its other add-ons, sized before the first frame.
class TankTest : public CustomizationTest {
 public:
  void SetUp() override {
    CustomizationTest::SetUp();
    car = BuildTestVehicle(world);
    engine::GameObject* addons = world.CreateObject("OtherAddons", car.root->transform());
    addons->AddComponent<NUVEK_OtherAddons>();
    tank = world.CreateObject("FuelTank", addons->transform())->AddComponent<NUVEK_FuelTank>();
    Frame();  // the tank takes its size before its first frame
  }
  NUVEK_FuelTank* tank = nullptr;
};
