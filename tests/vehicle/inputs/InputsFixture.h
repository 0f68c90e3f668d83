#pragma once
// Shared set-up of the driver-input tests (every test starts on a fresh clock, log, input state,
// preference store and event hubs): the shipped action collection from resources/; the test sedan on demand, with a
// lights manager, an add-on holder with a trailer attacher, and the test driver switched off so
// that the input component's own values reach the car controller.
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Asset.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/prefs/PlayerPrefs.h"
#include "support/TestVehicle.h"
#include "vehicle/framework/NUVEK_CarController.h"
#include "vehicle/framework/NUVEK_Events.h"
#include "vehicle/inputs/NUVEK_Input.h"
#include "vehicle/inputs/NUVEK_InputActions.h"
#include "vehicle/inputs/NUVEK_InputManager.h"
#include "vehicle/lights/NUVEK_Lights.h"
#include "vehicle/framework/NUVEK_OtherAddons.h"
#include "vehicle/inputs/NUVEK_RebindSaveLoad.h"
#include "vehicle/framework/NUVEK_Settings.h"
#include "vehicle/trailer/NUVEK_TrailerAttacher.h"
#include "vehicle/trailer/NUVEK_TruckTrailer.h"

class InputsTest : public ::testing::Test {
 protected:
  InputsTest() {
    engine::Log::SetEcho(false);
    engine::Assets::SetRoots({NUVEK_SOURCE_RESOURCES});
    engine::Input::LoadAxesFromResources();
    settings = InstallTestVehicleAssets().settings.get();
    NUVEK_Events::OnNUVEKUIInformer.Subscribe(this, [this](const std::string& text) { informed.push_back(text); });
  }

  /// The sedan with lights, an add-on holder and a trailer attacher; the test driver is off.
  TestVehicle& Build(const char* name = "TestSedan", engine::Vector3 position = {0.0f, 0.6f, 0.0f}) {
    TestVehicleOptions o;
    o.installAssets = false;
    o.position = position;
    o.ground = !ground;
    cars.push_back(BuildTestVehicle(world, o));
    TestVehicle& car = cars.back();
    if (car.ground) ground = car.ground;
    car.root->name = name;
    car.driver->SetEnabled(false);
    engine::Transform* root = car.root->transform();
    lights.push_back(world.CreateObject("Lights", root)->AddComponent<NUVEK_Lights>());
    engine::GameObject* addons = world.CreateObject("OtherAddons", root);
    addons->AddComponent<NUVEK_OtherAddons>();
    attachers.push_back(world.CreateObject("TrailerAttacher", addons->transform())->AddComponent<NUVEK_TrailerAttacher>());
    return car;
  }

  /// One frame as the application runs it: input frame, device changes, input update, world frame.
  void Frame(const std::function<void(engine::InputDeviceState&)>& devices = {}, float dt = 0.02f) {
    engine::Input::BeginFrame();
    if (devices) devices(engine::Input::Devices());
    engine::Input::Update(dt);
    world.Frame(dt);
  }
  void Frames(int n, float dt = 0.02f) {
    for (int i = 0; i < n; ++i) Frame({}, dt);
  }
  NUVEK_InputManager* Manager() { return NUVEK_InputManager::Instance(); }

 public:  // tests' case tables reach these through a fixture reference
  engine::World world;
  NUVEK_Settings* settings = nullptr;
  engine::GameObject* ground = nullptr;
  std::deque<TestVehicle> cars;  ///< deque: references stay valid as cars are added
  std::vector<NUVEK_Lights*> lights;
  std::vector<NUVEK_TrailerAttacher*> attachers;
  std::vector<std::string> informed;  ///< texts raised through the informer
};
