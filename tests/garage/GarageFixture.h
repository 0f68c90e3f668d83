#pragma once
// A vehicle list made in code for the progress and spawner tests: `count` small templates, each a
// car controller with a QOB_Player ("Player_Car<i>") and lights, priced 0, 1000, 2000, ...
// The preference store runs in memory and starts empty; the settings asset has its defaults.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Asset.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/prefs/PlayerPrefs.h"
#include "garage/QOB_Player.h"
#include "garage/QOB_PlayerVehicles.h"
#include "garage/QOB_Settings.h"
#include "vehicle/framework/NUVEK_CarController.h"
#include "vehicle/lights/NUVEK_Lights.h"

class GarageTest : public ::testing::Test {
 public:
  void SetUp() override {
    engine::Log::SetEcho(false);
    engine::Log::ClearCaptured();
    engine::Time::Reset();
    engine::PlayerPrefs::Close();
    settings = std::make_shared<QOB_Settings>();
    engine::Assets::Add(typeid(QOB_Settings), "QOB_Settings", settings);
    list = std::make_shared<QOB_PlayerVehicles>();
    engine::Assets::Add(typeid(QOB_PlayerVehicles), "QOB_PlayerVehicles", list);
  }

  /// Fills the list with `count` templates.
  void MakeVehicles(int count) {
    for (int i = 0; i < count; ++i) {
      auto t = engine::Template::Create("Car" + std::to_string(i));
      auto* car = t->root->AddComponent<NUVEK_CarController>();
      t->root->AddComponent<QOB_Player>()->vehicleSaveName = "Player_Car" + std::to_string(i);
      t->AddObject("Lights")->AddComponent<NUVEK_Lights>();
      templates.push_back(t);
      PlayerVehicle record;
      record.vehicle = engine::Ref<NUVEK_CarController>(car);
      record.price = 1000 * i;
      list->playerVehicles.push_back(record);
    }
  }

  /// Whether the log holds an entry containing `text`.
  static bool Logged(const std::string& text) {
    for (const auto& e : engine::Log::Captured())
      if (e.text.find(text) != std::string::npos) return true;
    return false;
  }

  std::shared_ptr<QOB_Settings> settings;
  std::shared_ptr<QOB_PlayerVehicles> list;
  std::vector<std::shared_ptr<engine::Template>> templates;
};
