// The driving screen's needle and the settings widgets' edge cases.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "interface/NUVEK_UI_Settings.h"
#include "vehicle/addons/NUVEK_UIManager.h"

using namespace engine;

TEST(DrivingScreen, NeedleStands98DegreesBelowRestAt4000Rpm) {
  World world;
  GameObject* needle = world.CreateObject("Needle");
  needle->transform()->SetLocalEulerAngles({0, 0, 122.5f});
  NUVEK_UIManager::SpeedOMeter meter;
  meter.needle = Ref<GameObject>(needle);
  meter.Operate(4000.0f);
  EXPECT_NEAR(meter.defRotation, 122.5f, 1e-3f);  // read from the needle on first use
  EXPECT_NEAR(meter.currentRotation, 122.5f - 98.0f, 1e-3f);
  EXPECT_NEAR(needle->transform()->localEulerAngles().z, 24.5f, 1e-2f);
  meter.Operate(0.0f);  // back at rest, the rest angle kept
  EXPECT_NEAR(needle->transform()->localEulerAngles().z, 122.5f, 1e-2f);
}

TEST(SettingsWidgets, GearboxWithoutAPlayerVehicleChangesNothing) {
  World world;
  auto* gearbox = world.CreateObject("Widgets")->AddComponent<NUVEK_UI_SetGearbox>();
  gearbox->GetGearbox(2);
  EXPECT_FALSE(gearbox->currentCarController);
}
