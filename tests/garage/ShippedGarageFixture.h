#pragma once
// The shipped garage scene, headless: the real vehicle list, the five vehicles on the turntable,
// the canvas with its buttons, tapped through GarageKit. The store runs in memory and starts empty.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/scenarios/GarageKit.h"
#include "customization/NUVEK_Customizer.h"
#include "customization/NUVEK_VehicleUpgrade_PaintManager.h"
#include "engine/audio/AudioDevice.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/prefs/PlayerPrefs.h"
#include "garage/QOB_SceneManager.h"
#include "support/ShippedResources.h"
#include "vehicle/framework/NUVEK_CarController.h"

class ShippedGarageTest : public ::testing::Test {
 public:
  static constexpr float kFrame = 1.0f / 60.0f;

  void SetUp() override {
    engine::Log::SetEcho(false);
    engine::Log::ClearCaptured();
    engine::Time::Reset();
    engine::PlayerPrefs::Close();
    engine::Input::Reset();
    UseShippedResources();
    engine::AudioDevice::Init(engine::AudioOutputMode::Null());
    world = std::make_unique<engine::World>();
    world->SetBuildList({"Garage", "Test Track", "Test Track Night", "Harbour"});
    ASSERT_TRUE(world->LoadScene("Garage"));
    kit = std::make_unique<GarageKit>(*world, [this] { Step(); }, [this] { return time; });
    Step();
    garage = kit->manager();
    ASSERT_NE(garage, nullptr);
  }
  void TearDown() override {
    kit.reset();
    world.reset();
  }

  /// One frame as the game runs it, with the kit's finger played after the input frame starts.
  void Step() {
    engine::Input::BeginFrame();
    kit->finger().Advance(time);
    engine::Input::Update(kFrame);
    world->Frame(kFrame);
    time += kFrame;
  }
  void Tap(const std::string& path) { ASSERT_TRUE(kit->Tap(path)) << kit->error(); }

  NUVEK_CarController* shown() const { return kit->shownVehicle(); }
  NUVEK_VehicleUpgrade_PaintManager* paint() const {
    NUVEK_Customizer* c = shown() ? shown()->Customizer() : nullptr;
    return c ? c->PaintManager() : nullptr;
  }
  /// Whether the log holds an entry containing `text`.
  static bool Logged(const std::string& text) {
    for (const auto& e : engine::Log::Captured())
      if (e.text.find(text) != std::string::npos) return true;
    return false;
  }

  std::unique_ptr<engine::World> world;
  std::unique_ptr<GarageKit> kit;
  QOB_SceneManager* garage = nullptr;
  double time = 0.0;  ///< s, the finger's clock
};
