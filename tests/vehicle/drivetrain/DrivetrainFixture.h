#pragma once
// A small vehicle built in code for the drive-train tests: a root with a rigid body (no gravity,
// at rest) and the car controller, and children carrying the engine, clutch, gearbox, add-on
// holder (nitrous, limiter) and one or more differential stand-ins, wired engine -> clutch ->
// gearbox -> stand-ins through the data callbacks the way vehicle data wires them.
//
// Two ways to drive it:
//  - live: the controller runs its frame steps and publishes the state from the components;
//  - by hand (HandDriven()): the controller is switched off after set-up, so its published state
//    (speed, RPMs, inputs) stays exactly what the test writes, and each stage reacts to that.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/CallbackList.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/physics/Rigidbody.h"
#include "vehicle/framework/NUVEK_CarController.h"
#include "vehicle/drivetrain/NUVEK_Clutch.h"
#include "vehicle/drivetrain/NUVEK_Engine.h"
#include "vehicle/drivetrain/NUVEK_Gearbox.h"
#include "vehicle/drivetrain/NUVEK_Limiter.h"
#include "vehicle/drivetrain/NUVEK_Nos.h"
#include "vehicle/framework/NUVEK_OtherAddons.h"
#include "vehicle/drivetrain/NUVEK_Output.h"

/// Stands in for a differential: keeps the last torque the gearbox handed it.
class DrivetrainProbe : public engine::Component {
 public:
  float receivedNM = 0.0f;  ///< N·m last received
  int calls = 0;            ///< pushes received
  void ReceiveOutput(NUVEK_Output* output) {
    receivedNM = output->NM;
    ++calls;
  }
};
inline const bool drivetrainProbeRegistered =
    engine::TypeRegistry::RegisterComponent<DrivetrainProbe>("DrivetrainProbe") &&
    engine::MethodRegistry::Register("DrivetrainProbe", "ReceiveOutput", &DrivetrainProbe::ReceiveOutput);

/// What the test vehicle carries besides the controller.
struct VehicleParts {
  bool engine = true;
  bool clutch = true;
  bool gearbox = true;
  bool nos = false;
  bool limiter = false;
  int differentials = 1;  ///< stand-ins listening to the gearbox
};

class DrivetrainTest : public ::testing::Test {
 protected:
  void SetUp() override { engine::Log::SetEcho(false); }

  /// Builds the vehicle inactive, wires it, then activates it (creation and enable hooks run).
  void Build(const VehicleParts& parts = {}) {
    root = world.CreateObject("TestCar");
    root->SetActive(false);
    root->AddComponent<engine::Rigidbody>()->useGravity = false;
    controller = root->AddComponent<NUVEK_CarController>();
    controller->ineffectiveBehavior = true;  // no handling preset: the tests set every field
    if (parts.engine) engine = Child("Engine")->AddComponent<NUVEK_Engine>();
    if (parts.clutch) clutch = Child("Clutch")->AddComponent<NUVEK_Clutch>();
    if (parts.gearbox) gearbox = Child("Gearbox")->AddComponent<NUVEK_Gearbox>();
    for (int i = 0; i < parts.differentials; ++i)
      differentials.push_back(Child("Differential" + std::to_string(i))->AddComponent<DrivetrainProbe>());
    if (parts.nos || parts.limiter) {
      engine::GameObject* holder = Child("Addons");
      holder->AddComponent<NUVEK_OtherAddons>();
      if (parts.nos) nos = Child("Nos", holder)->AddComponent<NUVEK_Nos>();
      if (parts.limiter) limiter = Child("Limiter", holder)->AddComponent<NUVEK_Limiter>();
    }
    if (engine && clutch) Wire(engine->outputEvent, clutch, "NUVEK_Clutch");
    if (clutch && gearbox) Wire(clutch->outputEvent, gearbox, "NUVEK_Gearbox");
    if (gearbox)
      for (DrivetrainProbe* d : differentials) Wire(gearbox->outputEvent, d, "DrivetrainProbe");
    root->SetActive(true);
  }

  /// Switches the controller off: its published state becomes the test's to write.
  void HandDriven() {
    controller->SetEnabled(false);
    controller->clutchInput_V = 0.0f;
    controller->gearInput_V = 1.0f;
  }

  /// Runs whole frames of dt seconds (one physics step of 0.02 s per frame at the default dt).
  void Run(float seconds, float dt = 0.02f) { world.RunFor(seconds, dt); }

  engine::World world;
  engine::GameObject* root = nullptr;
  NUVEK_CarController* controller = nullptr;
  NUVEK_Engine* engine = nullptr;
  NUVEK_Clutch* clutch = nullptr;
  NUVEK_Gearbox* gearbox = nullptr;
  NUVEK_Nos* nos = nullptr;
  NUVEK_Limiter* limiter = nullptr;
  std::vector<DrivetrainProbe*> differentials;

 private:
  engine::GameObject* Child(const std::string& name, engine::GameObject* parent = nullptr) {
    return world.CreateObject(name, (parent ? parent : root)->transform());
  }
  static void Wire(NUVEK_Event_Output& event, engine::Component* target, const char* type) {
    event.calls.push_back(engine::PersistentCall{engine::Ref<engine::GameObject>(target->gameObject()), type,
                                                 "ReceiveOutput"});
  }
};
