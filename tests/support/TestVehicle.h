#pragma once
// A complete small sedan built in code on a flat ground box, for vehicle tests.
//
//   engine::World world;                              // the clock starts at 0 in every test
//   TestVehicle car = BuildTestVehicle(world);        // rear-wheel drive, engine running
//   SettleTestVehicle(world);                         // let it sit down on its springs
//   car.Hold(1.0f, 0.0f, 0.0f, 0.0f);                 // full throttle from the next step on
//   world.RunFor(3.0f, 0.02f);                        // one physics step per 0.02 s frame
//   EXPECT_GT(car.controller->speed, 20.0f);
//
// The tree (positions in the root's frame, x right, y up, z forward):
//
//   TestSedan            Rigidbody 1400 kg, BoxCollider 1.8 × 0.5 × 4.2 m, NUVEK_CarController
//   ├─ Engine            NUVEK_Engine       (outputEvent → Clutch.ReceiveOutput)
//   ├─ Clutch            NUVEK_Clutch       (outputEvent → Gearbox.ReceiveOutput)
//   ├─ Gearbox           NUVEK_Gearbox      (outputEvent → each differential's ReceiveOutput)
//   ├─ Differential      NUVEK_Differential → rear axle (front axle for front-wheel drive)
//   ├─ DifferentialFront NUVEK_Differential → front axle (all-wheel drive only)
//   ├─ Axles             NUVEK_Axles
//   │  ├─ NUVEK_Axle_Front  steered, braked                  z = +1.3
//   │  │  ├─ WheelCollider_L  WheelCollider + NUVEK_WheelCollider, x = -0.8
//   │  │  │  └─ WheelModel_FL
//   │  │  └─ WheelCollider_R  x = +0.8 (model WheelModel_FR)
//   │  └─ NUVEK_Axle_Rear   braked, handbraked, brakeMultiplier 0.65, z = -1.3
//   ├─ Input             NUVEK_Input + TestDriver (holds the driver's inputs)
//   ├─ Stability         NUVEK_Stability (defaults: every aid on)
//   └─ AeroDynamics      NUVEK_AeroDynamics
//      └─ COM            local (0, -0.3, 0)
//   Ground               static BoxCollider 2000 × 1 × 2000 m, top at y = 0, material "Asphalt"
//
// Wheels: radius 0.33 m, suspension 0.2 m, the engine collider's default spring and friction.
// Engine, clutch and gearbox keep their own defaults (automatic gearbox, engine running).
// Driven axles are authored with isPower set. The fixture installs a NUVEK_Settings (presets not
// applied: overrideBehavior off) and a NUVEK_GroundMaterials whose entry 0 is the asphalt of the
// ground box; change them through CurrentTestVehicleAssets() before building, or install your own
// and build with installAssets off. A second sedan in the same world: ground and installAssets
// off. The clock is global: a test that builds a second world resets it before the first frame.
#include <memory>

#include "engine/core/Component.h"
#include "engine/math/Vector.h"

namespace engine {
class World;
class GameObject;
class Rigidbody;
class BoxCollider;
class PhysicsMaterial;
}  // namespace engine
class NUVEK_CarController;
class NUVEK_Engine;
class NUVEK_Clutch;
class NUVEK_Gearbox;
class NUVEK_Differential;
class NUVEK_Axles;
class NUVEK_Axle;
class NUVEK_WheelCollider;
class NUVEK_Input;
class NUVEK_Stability;
class NUVEK_AeroDynamics;
class NUVEK_Settings;
class NUVEK_GroundMaterials;

/// Writes the driver's inputs into the vehicle's input component every frame, after the input
/// component's own frame step, so the car controller reads them on the next frame.
class TestDriver : public engine::Component {
 public:
  float throttle = 0.0f;   ///< 0..1
  float brake = 0.0f;      ///< 0..1
  float steer = 0.0f;      ///< -1..1, positive turns right
  float handbrake = 0.0f;  ///< 0..1
  engine::Ref<NUVEK_Input> input;
  void OnFrame() override;
  /// Writes the inputs now (also done every frame).
  void Apply();
};

enum class TestDrive { Rear, Front, All };

struct TestVehicleOptions {
  TestDrive drive = TestDrive::Rear;
  engine::Vector3 position{0.0f, 0.6f, 0.0f};  ///< root position, m
  float headingDegrees = 0.0f;                 ///< yaw of the root
  bool ground = true;                          ///< add the ground box
  bool installAssets = true;                   ///< install fresh settings and ground assets first
};

/// The settings assets the vehicle reads, as installed by InstallTestVehicleAssets.
struct TestVehicleAssets {
  std::shared_ptr<NUVEK_Settings> settings;
  std::shared_ptr<NUVEK_GroundMaterials> grounds;
  std::shared_ptr<engine::PhysicsMaterial> asphalt;  ///< material of ground entry 0 and the ground box
};

/// Installs a fresh NUVEK_Settings (overrideBehavior off) and a NUVEK_GroundMaterials with entry 0
/// on asphalt, as the assets every vehicle component finds by name.
TestVehicleAssets InstallTestVehicleAssets();
/// The assets installed last.
TestVehicleAssets& CurrentTestVehicleAssets();

struct TestVehicle {
  engine::GameObject* root = nullptr;
  NUVEK_CarController* controller = nullptr;
  engine::Rigidbody* body = nullptr;
  engine::BoxCollider* bodyCollider = nullptr;
  NUVEK_Engine* engine = nullptr;
  NUVEK_Clutch* clutch = nullptr;
  NUVEK_Gearbox* gearbox = nullptr;
  NUVEK_Differential* differential = nullptr;       ///< the rear one (front for front-wheel drive)
  NUVEK_Differential* frontDifferential = nullptr;  ///< all-wheel drive only
  NUVEK_Axles* axles = nullptr;
  NUVEK_Axle* frontAxle = nullptr;
  NUVEK_Axle* rearAxle = nullptr;
  NUVEK_WheelCollider* wheelFL = nullptr;
  NUVEK_WheelCollider* wheelFR = nullptr;
  NUVEK_WheelCollider* wheelRL = nullptr;
  NUVEK_WheelCollider* wheelRR = nullptr;
  NUVEK_Input* input = nullptr;
  TestDriver* driver = nullptr;
  NUVEK_Stability* stability = nullptr;
  NUVEK_AeroDynamics* aero = nullptr;
  engine::GameObject* ground = nullptr;

  /// Sets the driver's inputs and passes them straight down to the car controller's player inputs
  /// and every axle, so the next physics step already uses them; the driver keeps them after.
  void Hold(float throttle, float brake, float steer, float handbrake) const;

  /// The four wheels: FL, FR, RL, RR.
  NUVEK_WheelCollider* wheel(int i) const {
    NUVEK_WheelCollider* w[4] = {wheelFL, wheelFR, wheelRL, wheelRR};
    return w[i];
  }
};

/// Builds the sedan (and the ground) in `world`; every hook of the new objects has run when it
/// returns (creation, then enable).
TestVehicle BuildTestVehicle(engine::World& world, const TestVehicleOptions& options = {});

/// Runs `seconds` of frames of 0.02 s (one physics step each) with no input, so the vehicle rests
/// on its springs before a test drives it.
void SettleTestVehicle(engine::World& world, float seconds = 1.0f);
